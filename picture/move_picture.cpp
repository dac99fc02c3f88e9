/*
 * Computes the rectangles of one move step by plain integer arithmetic, without touching the
 * screen.
 */
#include "picture/move_picture.h"

static int Min(int a, int b) { return a < b ? a : b; }
static int Max(int a, int b) { return a > b ? a : b; }

MovePlan PlanMove(POINT p, POINT q, SIZE size) {
  MovePlan plan;
  const int dx = q.x - p.x, dy = q.y - p.y;
  plan.origin = POINT{Min(p.x, q.x), Min(p.y, q.y)};
  const int ax = Max(-dx, 0), ay = Max(-dy, 0);
  plan.from = RECT{ax, ay, ax + size.cx, ay + size.cy};
  plan.to = RECT{ax + dx, ay + dy, ax + dx + size.cx, ay + dy + size.cy};
  const RECT& a = plan.from;
  const RECT& b = plan.to;
  plan.both = RECT{Max(a.left, b.left), Max(a.top, b.top), Min(a.right, b.right), Min(a.bottom, b.bottom)};
  plan.overlap = plan.both.left < plan.both.right && plan.both.top < plan.both.bottom;
  plan.all = RECT{Min(a.left, b.left), Min(a.top, b.top), Max(a.right, b.right), Max(a.bottom, b.bottom)};
  const RECT& u = plan.all;
  const RECT& i = plan.both;
  // The uncovered corners depend on the direction. A 100 by 50 picture going from (10, 20) to (13,
  // 18) has from {0, 2, 100, 52} and to {3, 0, 103, 50}, which leaves {0, 0, 3, 2} and {100, 50,
  // 103, 52}.
  if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0)) {
    plan.corner[0] = RECT{u.left, u.top, i.left, i.top};
    plan.corner[1] = RECT{i.right, i.bottom, u.right, u.bottom};
  } else {
    plan.corner[0] = RECT{u.left, i.bottom, i.left, u.bottom};
    plan.corner[1] = RECT{i.right, u.top, u.right, i.top};
  }
  return plan;
}
