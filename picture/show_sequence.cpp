// ShowPicture over a drawing surface: one showing of a picture, at once (plain, tiled, stretched) or
// through a transition, and the snapshot a desktop or wallpaper picture takes over at its first
// showing.
#include <memory>

#include "framework/msgbox.h"
#include "picture/display_sequence.h"
#include "picture/display_surface.h"
#include "picture/show_picture.h"
#include "show/picture_item.h"
#include "show/scene.h"

namespace {

const char kConversionFailed[] = "Image conversion failed, skipping this image";

typedef std::unique_ptr<PictureSurface> Image;

// The drawing at once of effects 0 (plain: the picture over the background at the rectangle, or at
// the position), 1 (tiled over the screen) and 2 (stretched over it), composed in work and put onto
// target in one transfer.
void DrawDirect(DisplaySurface& surface, PictureSurface* target, PictureSurface* work, PictureSurface* picture,
                int effect, const RECT& R, COLORREF background, bool given, POINT position) {
  const int W = RectWidth(R), H = RectHeight(R);
  if (effect == 0) {
    surface.Fill(work, RECT{0, 0, W, H}, background);
    surface.Copy(work, 0, 0, W, H, picture, 0, 0);
    const POINT at = given ? POINT{R.left, R.top} : position;
    surface.Copy(target, at.x, at.y, W, H, work, 0, 0);
    return;
  }
  const SIZE S = surface.ScreenSize();
  const RECT screen = {0, 0, S.cx, S.cy};
  surface.Fill(work, screen, background);
  if (effect == 2) {
    surface.Stretch(work, screen, picture, W, H);
  } else if (W > 0 && H > 0) {
    for (int c = 0; c <= S.cx / W; ++c)
      for (int r = 0; r <= S.cy / H; ++r) surface.Copy(work, c * W, r * H, W, H, picture, 0, 0);
  }
  surface.Copy(target, 0, 0, S.cx, S.cy, work, 0, 0);
}

}  // namespace

BOOL ShowPicture(DisplaySurface& surface, PictureSurface* target, PictureItem& pic, SceneContext& scene,
                 const RECT* given, const CString* text) {
  const SIZE S = surface.ScreenSize();
  PlacementProperty& place = pic.currentPlacement;

  SIZE D = {pic.decodedWidth, pic.decodedHeight};
  const int E = ResolveEffect(place);
  const SIZE T = DisplaySize(pic, S);
  const bool isText = pic.IsText();
  const bool transparentText = isText && !pic.opaqueText;
  // An opaque text's pixels are released by each showing: render them before taking their size.
  if (isText && pic.opaqueText) surface.RenderText(pic, text);
  if (isText) D = surface.TextSize(pic);
  ShowPlan plan = PlanShow(given, T, D, E, place.currentX, place.currentY, S);
  const RECT& R = plan.rect;

  if (transparentText && E == 0) {
    surface.CopyText(target, pic, given ? R.left : place.currentX, given ? R.top : place.currentY);
    pic.shown = 1;
    return TRUE;
  }

  Image work;
  if (pic.origin == kOriginOwnData) {
    const bool wholeScreen = E == 1 || E == 2;
    work.reset(surface.MakeImage(wholeScreen ? S.cx : RectWidth(R), wholeScreen ? S.cy : RectHeight(R)));
  } else if (pic.origin == kOriginDesktop || pic.origin == kOriginWallpaper) {
    surface.TakeSnapshot(pic);
    pic.origin = kOriginOwnData;
    work.reset(surface.MakeImage(S.cx, S.cy));
  } else {
    work.reset(surface.MakeImage(0, 0));  // an origin of no kind composes nothing
  }

  // Where a transparent text's letters go: the given rectangle (a typed prefix, a moving picture's new
  // place) when there is one, else the picture's position.
  const POINT lettersAt = given ? POINT{R.left, R.top} : POINT{place.currentX, place.currentY};
  Image picture;
  if (transparentText) {
    // Nothing of a picture off the screen can be composed, and nothing of it would be seen.
    if (!RectHasArea(R)) {
      pic.shown = 1;
      return TRUE;
    }
    // The fades are not clipped; they compose the area at the picture's position, where they draw.
    RECT area = R;
    if (IsFadeEffect(E) && !given)
      area = RECT{R.left + place.currentX, R.top + place.currentY, R.right + place.currentX, R.bottom + place.currentY};
    picture.reset(surface.ComposeText(target, pic, lettersAt, area));
  } else if (isText) {
    picture.reset(surface.TextImage(pic, T, &D));
  } else {
    picture.reset(surface.PictureImage(pic, T, &D));
  }
  if (!picture) {
    AfxMessageBox(kConversionFailed, MB_OK);
    return FALSE;
  }

  const COLORREF background = pic.colour.useScreenColour == 1 ? scene.GetFillColour() : pic.colour.colour;
  if (IsDirectEffect(E)) {
    DrawDirect(surface, target, work.get(), picture.get(), E, R, background, given != nullptr,
               POINT{place.currentX, place.currentY});
  } else if (RectHasArea(R)) {
    EffectRun run;
    run.target = target;
    run.work = work.get();
    run.picture = picture.get();
    run.effect = E;
    run.rect = R;
    run.background = background;
    run.speed = 1100 - place.effectSpeed;
    if (transparentText) {
      run.at = IsFadeEffect(E) ? lettersAt : POINT{R.left, R.top};
      surface.RunEffect(run, scene);
    } else {
      run.at = POINT{place.currentX, place.currentY};
      run.source = IsFadeEffect(E) ? POINT{0, 0} : plan.offset;
      surface.RunEffect(run, scene);
      place.currentX = run.at.x;
      place.currentY = run.at.y;
    }
  }
  pic.shown = 1;
  return TRUE;
}
