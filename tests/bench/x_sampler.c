/* x_sampler: watches a few pixels of the X display in a tight loop (XGetImage of each) and prints
 * every change, for the benchmarks that count what reaches the screen.
 *   x_sampler SECONDS X Y [X Y ...]
 * Output: one line per change of any watched pixel, "MICROSECONDS R G B [R G B ...]", the time from
 * the sampler's start; then "samples N" (how many rounds were taken) on standard error. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_POINTS 8

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0 || (argc - 2) / 2 > MAX_POINTS) {
    fprintf(stderr, "usage: x_sampler SECONDS X Y [X Y ...] (at most %d points)\n", MAX_POINTS);
    return 2;
  }
  const double seconds = atof(argv[1]);
  const int n = (argc - 2) / 2;
  int xs[MAX_POINTS], ys[MAX_POINTS];
  unsigned long last[MAX_POINTS], now[MAX_POINTS];
  for (int i = 0; i < n; ++i) {
    xs[i] = atoi(argv[2 + 2 * i]);
    ys[i] = atoi(argv[3 + 2 * i]);
    last[i] = ~0ul;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_sampler: cannot open the display\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  const double start = Now();
  long rounds = 0;
  while (Now() - start < seconds) {
    int changed = 0;
    for (int i = 0; i < n; ++i) {
      XImage* image = XGetImage(d, root, xs[i], ys[i], 1, 1, AllPlanes, ZPixmap);
      now[i] = image ? XGetPixel(image, 0, 0) : 0;
      if (image) XDestroyImage(image);
      changed |= now[i] != last[i];
    }
    ++rounds;
    if (!changed) continue;
    printf("%.0f", (Now() - start) * 1e6);
    for (int i = 0; i < n; ++i) {
      printf(" %lu %lu %lu", (now[i] >> 16) & 255, (now[i] >> 8) & 255, now[i] & 255);
      last[i] = now[i];
    }
    printf("\n");
  }
  fflush(stdout);
  fprintf(stderr, "samples %ld\n", rounds);
  XCloseDisplay(d);
  return 0;
}
