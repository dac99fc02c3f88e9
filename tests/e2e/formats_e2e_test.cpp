// Loading shows under Wine: a picture of every format and a text picture load together; a picture
// without data loads only while it and every item using it are disabled.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "show/display_items.h"
#include "show/picture_item.h"
#include "show/writer.h"
#include "tests/e2e/probe_win32.h"
#include "tests/e2e/scr_runner_win32.h"

namespace {

// A file that cannot be opened gives the same empty vector as an empty file, so the caller's check
// for emptiness covers both. The last fread may fill only part of the buffer, and just the n bytes
// it returned are appended.
std::vector<BYTE> ReadPictureFile(const char* ext) {
  std::string path = std::string(SS_E2E_PICTURES) + "/picture." + ext;
  std::vector<BYTE> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  BYTE buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

// Called by the runner as its onWindow callback. Each pass moves to a new point, (100, 100), then
// (115, 110) and so on, so that every move is a real change of position. It stops once the window
// is gone, or after 20 passes, about 6 seconds.
void EndByMouse(HWND, void*) {
  for (int i = 0; i < 20 && FindWindowOfClass("SS4.3"); ++i) {
    Sleep(300);
    SendMouseMove(100 + 15 * i, 100 + 10 * i);
  }
}

RunResult RunShow(ItemList& items) {
  std::string scr = WriteScr(BuildPayload(items, 4.5f));
  EXPECT_FALSE(scr.empty());
  RunOptions options;
  options.onWindow = &EndByMouse;
  return RunScr(scr, "/s", options);
}

TEST(Formats, APictureOfEveryFormatAndATextLoadTogether) {
  ItemList items;
  for (const char* ext : {"bmp", "jpg", "png", "pcx", "tga"}) {
    std::vector<BYTE> file = ReadPictureFile(ext);
    // ASSERT leaves the test at once, so an unreadable picture is reported by its extension before
    // an empty buffer gets into the show.
    ASSERT_FALSE(file.empty()) << ext;
    auto* picture = new PictureItem;
    memcpy(picture->imageData.Allocate((DWORD)file.size()), file.data(), file.size());
    picture->fileName = (std::string("picture.") + ext).c_str();
    items.Add(picture);
  }
  auto* text = new PictureItem;
  text->sourceKind = 1;
  text->text = "Every\r\nformat";
  items.Add(text);
  RunResult r = RunShow(items);
  EXPECT_TRUE(r.HasLine("load: ok"));
  EXPECT_EQ(r.CountPrefix("msgbox: "), 0);
  EXPECT_TRUE(r.sawWindow);
  EXPECT_FALSE(r.timedOut);
}

TEST(Formats, APictureWithoutDataLoadsOnlyWhileNothingEnabledUsesIt) {
  for (bool userEnabled : {false, true}) {
    ItemList items;
    auto* picture = new PictureItem;  // no image data
    picture->disabled = 1;
    auto* first = new ShowPictureItem;
    first->disabled = 1;
    auto* second = new ShowPictureItem;
    // The first user stays disabled in both passes, so this one alone decides whether the load
    // succeeds.
    second->disabled = userEnabled ? 0 : 1;
    items.Add(picture);
    items.Add(first);
    items.Add(second);
    // The link is made in both directions: the picture lists its user, and the user points at its
    // source.
    for (ShowPictureItem* user : {first, second}) {
      picture->AddUser(user);
      user->SetSource(picture);
    }
    RunResult r = RunShow(items);
    EXPECT_FALSE(r.timedOut);
    if (userEnabled) {
      EXPECT_TRUE(r.HasLine("load: failed"));
      EXPECT_TRUE(r.HasLine("msgbox: You have to choose the image."));
      EXPECT_FALSE(r.sawWindow);
    } else {
      EXPECT_TRUE(r.HasLine("load: ok"));
      EXPECT_EQ(r.CountPrefix("msgbox: "), 0);
    }
  }
}

}  // namespace
