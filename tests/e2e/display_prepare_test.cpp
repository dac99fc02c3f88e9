// The whole runtime under Wine: the pictures of a show are prepared while it loads — an image is
// probed, a text rendered — and a picture that cannot be prepared fails the load with its message.
#include <windows.h>

#include <string.h>

#include <gtest/gtest.h>

#include "tests/common/test_bmp.h"

#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

// A 24-bit BMP file of w x h in one colour.
std::vector<BYTE> SolidBmp(int w, int h) {
  return MakeBmp(w, h, [](int, int) { return RGB(0x40, 0x40, 0x40); });
}

// A show of one picture (set up by the caller) and one item that shows it.
std::vector<BYTE> OnePictureShow(void (*setUp)(PictureItem&)) {
  ItemList items;
  PictureItem* pic = new PictureItem;
  setUp(*pic);
  ShowPictureItem* show = new ShowPictureItem;
  items.Add(pic);
  items.Add(show);
  pic->AddUser(show);
  show->SetSource(pic);
  return BuildPayload(items, 4.5f);
}

void Image(PictureItem& pic, const std::vector<BYTE>& bytes) {
  memcpy(pic.imageData.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
  pic.fileName = "picture";
}

TEST(DisplayPrepare, ImagesAndTextsThatCanBePreparedLoadWithoutAMessage) {
  void (*cases[])(PictureItem&) = {
      [](PictureItem& p) { Image(p, SolidBmp(33, 21)); },
      [](PictureItem& p) {
        p.sourceKind = 1;
        p.text = "Hello\r\nworld";
      },
  };
  for (auto setUp : cases) {
    RunResult r = RunScr(WriteScr(OnePictureShow(setUp)), "/s");
    EXPECT_TRUE(r.HasLine("load: ok"));
    EXPECT_EQ(r.CountPrefix("msgbox: "), 0);
  }
}

TEST(DisplayPrepare, APictureThatCannotBePreparedFailsTheLoadWithItsMessage) {
  struct Case {
    void (*setUp)(PictureItem&);
    const char* line;
  } cases[] = {
      {[](PictureItem& p) {
         static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                                   "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
         Image(p, std::vector<BYTE>(gif, gif + sizeof gif - 1));
       },
       "msgbox: This image format is not supported or image date is corrupted"},
      {[](PictureItem&) {}, "msgbox: You have to choose the image."},
      {[](PictureItem& p) {
         std::vector<BYTE> bmp = SolidBmp(33, 21);
         bmp.resize(bmp.size() / 2);  // a file the reader takes up and cannot finish
         Image(p, bmp);
       },
       "The picture is damaged and cannot be shown."},
      {[](PictureItem& p) {
         p.sourceKind = 1;
         p.text = "\r\n";  // every line measures 0 wide
       },
       "text bitmap cannot be made."},
  };
  for (const Case& c : cases) {
    RunResult r = RunScr(WriteScr(OnePictureShow(c.setUp)), "/s");
    EXPECT_TRUE(r.HasLine("load: failed")) << c.line;
    EXPECT_TRUE(r.HasLine(c.line)) << c.line;
    EXPECT_EQ(r.CountPrefix("msgbox: "), 1) << c.line;
    EXPECT_FALSE(r.sawWindow);
  }
}

}  // namespace
