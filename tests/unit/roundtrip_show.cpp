/*
 * Builds one fixed show in memory whose fields mostly hold distinctive values, so that a field
 * lost or swapped between writing and reading shows up. Helpers fill the placement and colour
 * blocks that several items share. Items are created and filled first, then added to the list with
 * sources ahead of their users, and linked last in both directions.
 */
#include "roundtrip_show.h"

#include <string.h>

#include "show/control_items.h"
#include "show/display_items.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "kit_fixtures.h"

std::vector<uint8_t> RoundTripPicture() {
  BmpSpec spec;
  spec.w = 4;
  spec.h = 3;
  // Twelve values, one for each pixel of the 4 x 3 picture.
  spec.values.assign(12, 0x336699);
  return EncodeBmp(spec);
}

// Numbers the listed fields upwards from seed + 1, so no two are equal: seed 10 gives startX 11
// and saveBackground 29. The callers' seeds lie 30 apart and 19 fields are numbered, so the items'
// ranges do not overlap either. Flags get such numbers too, for example freePath 26, and not just
// 0 or 1.
static void SetPlacement(PlacementProperty& p, int seed) {
  int32_t* fields[] = {&p.startX, &p.startY, &p.endX, &p.endY, &p.stopX, &p.stopY, &p.stepX, &p.stepY,
                       &p.stopXTest, &p.stopYTest, &p.stopWhenBoth, &p.moveSpeed, &p.lineDelay,
                       &p.effectId, &p.effectSpeed, &p.freePath, &p.lineByLine,
                       &p.repaintFromScreen, &p.saveBackground};
  int k = seed;
  for (int32_t* f : fields) *f = ++k;
  p.horizontal = 0;
  p.startXMode = kModeRandom;
  p.startYMode = kModeCentre;
  p.endXMode = kModeStored;
  p.endYMode = kModeCentre;
}

static void SetColour(ColourProperty& c, COLORREF colour) {
  c.colour = colour;
  c.rasterMode = 3;
  c.randomColour = 1;
  c.useScreenColour = 0;
}

// One item of every kind, users linked the way the loader links them.
void MakeRoundTripShow(ItemList& items) {
  auto* image = new PictureItem;
  image->name.text = "photo";
  image->tag = 7;
  image->origin = kOriginWallpaper;
  image->displayWidth = 320;
  image->displayHeight = 200;
  image->fitToScreen = 1;
  image->keepAspect = 1;
  image->fileName = "photo.jpg";
  std::vector<uint8_t> bmp = RoundTripPicture();
  memcpy(image->imageData.Allocate((DWORD)bmp.size()), bmp.data(), bmp.size());
  auto* text = new PictureItem;
  // This source kind makes the item a text picture: it carries text, colours and a font, and no
  // image data.
  text->sourceKind = 1;
  text->opaqueText = 0;
  text->textColour = 0x123456;
  text->backColour = 0x654321;
  text->textAlign = 2;
  text->text = "Two\r\nlines";
  // A negative height in a LOGFONT asks for a character height, not a cell height, so this also
  // carries a signed value through the round trip.
  text->font.lfHeight = -40;
  text->font.lfItalic = 1;
  strcpy(text->font.lfFaceName, "Arial");
  auto* show = new ShowPictureItem;
  SetPlacement(show->display.placement, 10);
  SetColour(show->display.colour, 0xFF00FF);
  auto* move = new MovePictureItem;
  SetPlacement(move->display.placement, 40);
  auto* hide = new HidePictureItem;
  hide->disabled = 1;
  auto* delay = new DelayItem;
  delay->delay.duration = 2500;
  delay->delay.randomDuration = 1;
  auto* fill = new FillScreenItem;
  SetColour(fill->colour, 0x00FF00);
  auto* start = new LoopStartItem;
  auto* end = new LoopEndItem;
  end->loop.passes = 3;
  end->loop.forever = 1;
  auto* line = new LineItem;
  SetPlacement(line->placement, 70);
  SetColour(line->colour, 0x0000FF);
  line->penStyle = 2;
  line->penWidth = 0;
  auto* media = new MediaItem;
  media->fileName = "tune.mp3";
  media->mediaType = kMediaMp3;
  // Exactly three bytes; the string's terminator is not part of the data.
  memcpy(media->data.Allocate(3), "ID3", 3);
  auto* play = new PlayMediaItem;
  play->media.playback.passes = 4;
  play->media.playback.waitUntilDone = 1;
  play->media.playback.repeat = 1;
  play->media.playback.videoX = 30;
  play->media.playback.videoY = 40;
  auto* stop = new StopMediaItem;
  auto* note = new NoteItem;
  note->text = "a note";
  auto* link = new LinkItem;
  link->linkKey = kLinkKeyF12;
  link->url = "https://example.org/";
  auto* clear = new LinkItem;
  clear->clearLink = 1;
  // The order here is the list order, not the order of creation above. Both pictures precede the
  // items that show them, and the media item precedes its play and stop items.
  ShowItem* all[] = {image, text, start, show, move, hide, delay, fill, end, line, media, play, stop, note, link, clear};
  for (ShowItem* item : all) items.Add(item);
  // A link has two halves, the source's list of users and the user's pointer to its source, and
  // both must be set. The casts give the braced list a single element type, which the loop needs.
  for (ShowItem* user : {(ShowItem*)show, (ShowItem*)move, (ShowItem*)hide}) {
    image->AddUser(user);
    user->SetSource(image);
  }
  text->AddUser(show);  // read later: the show item ends with the text picture
  // Must follow the loop above: the last SetSource decides, and in the other order the show item
  // would end with the photo.
  show->SetSource(text);
  for (ShowItem* user : {(ShowItem*)play, (ShowItem*)stop}) {
    media->AddUser(user);
    user->SetSource(media);
  }
}

