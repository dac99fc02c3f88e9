// RgbImage: the pixels of one picture item — the decoded or rendered picture and a scaled copy —
// and the conversions into bitmaps for the screen. Buffers are 24-bit RGB, rows top to bottom,
// no padding.
#pragma once
#include "framework/cstring.h"
#include "framework/object.h"
#include "framework/wintypes.h"
#include "kit/kit_bitmap.h"
#include "kit/kit_error.h"
#include "kit/kit_readers.h"

// The refusal shown when a picture file is of a kind the show cannot display.
extern const char kUnsupportedImageMessage[];

class RgbImage : public CObject {
 public:
  RgbImage() = default;
  ~RgbImage() override { Release(false); }
  RgbImage(const RgbImage&) = delete;
  RgbImage& operator=(const RgbImage&) = delete;

  // Replaces the picture by the decoded file bytes; false (and no picture) when they do not decode.
  bool Decode(const void* data, DWORD length);
  // The picture size of the file bytes, without keeping any pixels (every buffer is released);
  // ProbePicture, with the unsupported-format message on the calling thread.
  bool ProbeSize(const void* data, DWORD length, SIZE* size);
  // Stores (w, h) as the scaled size, then replaces the scaled copy by the picture resampled to
  // w x h. False without a picture or for a size the kit refuses (0 included); the picture stays.
  bool Resize(int w, int h);
  // A new bitmap compatible with dc of the picture (useUnscaled) or of the scaled copy; null when
  // that buffer does not exist. Buffers are kept; the caller deletes the bitmap.
  HBITMAP ToBitmap(HDC dc, bool useUnscaled);
  // Decodes, resizes when w or h is not 0, and returns the bitmap; *decodedSize is the picture's
  // own size. No buffer is held afterwards. Null on any failure.
  HBITMAP LoadBitmap(HDC dc, const void* data, DWORD length, SIZE* decodedSize, int w, int h);
  // LoadBitmap on the picture already held (a rendered text); releases every buffer.
  HBITMAP RescaleBitmap(HDC dc, SIZE* decodedSize, int w, int h);
  // Replaces the picture by the pixels of a bitmap that no device context has selected.
  bool FromBitmap(HBITMAP bitmap, HDC dc);
  // Frees the scaled copy (and its size) and, unless keepPicture, the picture (and its size).
  void Release(bool keepPicture);
  SIZE GetSize() const { return SIZE{width, height}; }

  // Windows only. Draws the picture with its top-left corner at (x, y); pixels of the key colour
  // leave dc unchanged. Keeps the buffers.
  bool DrawTransparent(HDC dc, int x, int y, COLORREF key);
  // Windows only. Draws the picture transparently (key transparentKey) at (x, y) over a copy of the
  // screen-sized area of dc and returns the rectangle (left, top)-(right, bottom) of that copy as a
  // new bitmap, or null. Keeps the buffers.
  HBITMAP ComposeTransparent(HDC dc, int x, int y, int left, int top, int right, int bottom);
  // Windows only. Renders text into a new picture: font (its quality byte is ORed with 3 and stays
  // so), on backColour when opaqueText, else on transparentKey (TransparentTextKey), with textAlign
  // as the DrawText format. The picture is 2 % wider than the measured text. False for a text that
  // measures 0 wide or when a GDI object cannot be made. An 8-bit text is drawn with the ANSI text
  // functions, a UTF-16 text with the wide ones (the same font, its face name read in the ANSI code
  // page), so that every character shows whatever the system's code page.
  bool RenderText(LOGFONTA& font, COLORREF textColour, COLORREF backColour, BOOL opaqueText, int textAlign,
                  const CString& text);

  int width = 0, height = 0;              // the picture; 0 when there is none
  int scaledWidth = 0, scaledHeight = 0;  // the size last asked of Resize
  BYTE* picture = nullptr;
  BYTE* scaled = nullptr;
  COLORREF transparentKey = 0;            // the background of the last text rendered transparent
};

// The background of a transparent text, which drawing leaves out: the window colour, unless the
// letters are of that very colour (white text on a white window would vanish), then its opposite.
COLORREF TransparentTextKey(COLORREF window, COLORREF text);

// Decodes a picture file into a new kit buffer (free with KitFree/GlobalFree) and its size: the
// bytes data[0 .. length) when data is given, else the named file. Kinds the show cannot display
// bring the unsupported-format message box and null; a recognised file that does not decode gives
// null silently, as does a source that cannot be opened.
BYTE* DecodeToRgb(const char* fileName, SIZE* size, const void* data, DWORD length);

// What a whole decode of the file bytes finds, learnt without keeping the picture (a JPEG is decoded
// into one row, other kinds into the kit's buffer, freed at once) and without any message: it may
// run on any thread. Decoded exactly when DecodeToRgb would return pixels; *size is then set.
enum ProbeOutcome { kProbeDecoded = 0, kProbeUndecodable = 1, kProbeRefused = 2 };
ProbeOutcome ProbePicture(const void* data, DWORD length, SIZE* size);
// ProbePicture of a file as a show stores it (each byte lowered by addend), read where it lies into
// the window (KitScanStoredJpeg): a JPEG is checked so; for any other kind, or when its first bytes
// cannot be read, *handled is false, as it needs the plain bytes.
ProbeOutcome ProbeStoredPicture(const KitStoredFile& file, BYTE addend, BYTE* window, size_t windowSize, SIZE* size,
                                bool* handled);
// The message of a picture that does not decode, naming its file and the kit's reason.
CString UndecodableMessage(const CString& fileName, KitError error);

// Windows only. The extent of a text of one or more lines in dc's font: (0, 0, W, H x lines) with W
// the widest line and H the height of "W". False when W is 0.
bool MeasureText(HDC dc, const CString& text, RECT* rect);

// The line rule of MeasureText with the measuring left to `extent` (the length characters of text
// from first in, their size out). Lines end at each line feed, a carriage return before it not
// counted; the last line runs to the end of the text (or to a zero character).
typedef bool (*TextExtentFn)(void* context, const CString& text, size_t first, int length, SIZE* size);
bool MeasureTextLines(const CString& text, TextExtentFn extent, void* context, RECT* rect);
