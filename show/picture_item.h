// PictureItem (type id 0): an embedded image file, a text rendered with a font, or a snapshot of the
// desktop or wallpaper. Shown only through the display items that use it (its user list).
#pragma once
#include "show/data_block.h"
#include "show/item.h"
#include "show/properties.h"

class RgbImage;
struct PictureSurface;  // a memory DC with its bitmap (Windows drawing code)

enum PictureOrigin { kOriginOwnData = 1, kOriginDesktop = 2, kOriginWallpaper = 3 };

class PictureItem : public ShowItem {
 public:
  PictureItem();
  ~PictureItem() override;

  // stored fields
  int32_t sourceKind = 0;  // 1: text picture
  int32_t opaqueText = 1;
  int32_t origin = kOriginOwnData;
  int32_t displayWidth = 0, displayHeight = 0;
  int32_t fitToScreen = 0;
  int32_t keepAspect = 0;
  COLORREF textColour;
  COLORREF backColour;
  int32_t textAlign = 0;
  CString text;
  LOGFONTA font;
  DataBlock imageData;  // its size is the stored imageSize
  CString fileName;

  // run-time state
  ItemLinkList users;
  int32_t decodedWidth = 0, decodedHeight = 0;
  RgbImage* image = nullptr;  // the picture holder
  int32_t shown = 0;
  int32_t probed = 0;  // 0, or 1 + the ProbeOutcome PrepareAhead found for imageData
  int32_t probeError = 0;  // the KitError of an undecodable probe
  PlacementProperty currentPlacement, previousPlacement, savedPlacement;
  ColourProperty colour;
  PictureSurface* savedBackground = nullptr;
  PictureSurface* screenCopy = nullptr;

  bool IsText() const { return sourceKind == 1; }
  DWORD imageSize() const { return imageData.size(); }

  void CopyFrom(const ShowItem& other) override;
  void Transfer(CArchive& ar) override;
  BOOL Prepare() override;
  bool CanPrepareAhead() override;
  void PrepareAhead() override;  // decodes imageData once to learn whether and at what size it decodes
  BOOL Play(CDC*, int*, SceneContext*) override { return FALSE; }
  ShowItem* CreateNew() const override { return new PictureItem; }
  void AddUser(ShowItem* item) override { users.Append(item); }
  bool HasUserList() const override { return true; }
  ItemLinkList* Users() override { return &users; }

  // The picture's own preparation once the users rule says it is needed: render a text, probe an
  // image's size, or report a picture without data.
  BOOL PreparePicture();
};

// The defaults of a new text picture's font: height -11, "MS Sans Serif".
LOGFONTA DefaultPictureFont();
// The system colours of window text and windows (fixed stand-ins in the native build).
COLORREF DefaultTextColour();
COLORREF DefaultBackColour();
RgbImage* NewPictureImage();  // the picture holder made with every picture
void DeletePictureImage(RgbImage* image);
// Releases the drawing objects a picture keeps between plays (Windows drawing code).
void ReleasePictureSurface(PictureSurface* surface);
