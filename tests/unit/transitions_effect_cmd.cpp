// showpack effect: frames and the final picture on disk, the listing, and refused arguments.
// Needs the effect command linked into unit_tests (SS_WITH_SHOWPACK_EFFECT, with libgif).
#ifdef SS_WITH_SHOWPACK_EFFECT
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "tools/showpack/cli/effect_cmd.h"

namespace {

// Runs the effect command inside the test process through its argv entry point and judges it by
// exit status, captured stdout and the files it leaves. Image is the common currency: packed 8-bit
// RGB rows with no padding, so pixel (x, y) starts at byte (y * w + x) * 3. Write turns such
// pictures into input files and Read brings the command's PNGs back for comparison. The fixture
// gives each test its own directory, removed afterwards.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

// The format is set between the two libpng calls: it makes the library convert to RGB, and
// PNG_IMAGE_SIZE depends on it. If the header cannot be read, out stays untouched.
bool Read(const std::string& path, Image& out) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  out.w = (int)img.width, out.h = (int)img.height;
  out.rgb.resize(PNG_IMAGE_SIZE(img));
  return png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Returns void because ASSERT_TRUE needs that; a failure leaves only this helper, and the calling
// test goes on.
void Write(const std::string& path, const Image& in) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = in.w, img.height = in.h;
  img.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, in.rgb.data(), 0, nullptr));
}

// Takes args by value so that argv points at writable strings that live until the command returns.
// args[0] is the word "effect", not a program name.
int Showpack(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  return RunEffectCommand((int)argv.size(), argv.data());
}

class EffectCommand : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/effect_cmd_XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable array. A failure here skips the test
    // body, but TearDown still runs.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST_F(EffectCommand, WipeRightBetweenTwoFilesWritesAFramePerWait) {
  Image from, to;
  from.w = to.w = 5, from.h = to.h = 3;
  from.rgb.assign(45, 200);
  // The largest value is 44 * 5 = 220, so no byte wraps and all 45 differ.
  for (int i = 0; i < 45; ++i) to.rgb.push_back((unsigned char)(i * 5));
  Write(dir + "/from.png", from);
  Write(dir + "/to.png", to);
  const std::string out = dir + "/out";
  ASSERT_EQ(Showpack({"effect", "40", "--from", dir + "/from.png", "--to", dir + "/to.png", "--gif", "-o", out}), 0);
  Image first, last, final;
  ASSERT_TRUE(Read(out + "/frame_00000.png", first));
  ASSERT_TRUE(Read(out + "/frame_00004.png", last));
  EXPECT_NE(access((out + "/frame_00005.png").c_str(), F_OK), 0);  // five columns, five waits
  ASSERT_TRUE(Read(out + "/frame_00004.png", last));
  ASSERT_TRUE(Read(out + "/final.png", final));
  EXPECT_EQ(first.w, 5);
  EXPECT_EQ(first.rgb[0], to.rgb[0]);        // column 0 is new after the first frame
  EXPECT_EQ(first.rgb[3], 200);              // column 1 still old
  // Byte 15 is column 0 of row 1 (new value 75), so the first frame must hold more than the top
  // row.
  EXPECT_EQ(first.rgb[5 * 3 + 0], to.rgb[15]);
  EXPECT_EQ(final.rgb, to.rgb);
  EXPECT_EQ(last.rgb, to.rgb);
  FILE* gif = fopen((out + "/effect.gif").c_str(), "rb");
  ASSERT_NE(gif, nullptr);
  // Six bytes are read; the seventh stays zero and ends the string for EXPECT_STREQ.
  char magic[7] = {};
  EXPECT_EQ(fread(magic, 1, 6, gif), 6u);
  fclose(gif);
  EXPECT_STREQ(magic, "GIF89a");
}

TEST_F(EffectCommand, GeneratedPicturesAtAGivenSize) {
  const std::string out = dir + "/o";
  // by name, in any case, as the effect list spells it
  ASSERT_EQ(Showpack({"effect", "columnsfromcentre", "--size", "7x2", "--speed", "300", "-o", out}), 0);
  Image final;
  ASSERT_TRUE(Read(out + "/final.png", final));
  EXPECT_EQ(final.w, 7);
  EXPECT_EQ(final.h, 2);
  // Width 7 gives 7 / 2 + 1 = 4 waits; the closing full copy follows the last one and adds no
  // frame.
  EXPECT_EQ(access((out + "/frame_00003.png").c_str(), F_OK), 0);  // frames k = 0..3
  EXPECT_NE(access((out + "/frame_00004.png").c_str(), F_OK), 0);
}

TEST_F(EffectCommand, ListAndRefusals) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Showpack({"effect", "--list"}), 0);
  const std::string list = testing::internal::GetCapturedStdout();
  EXPECT_EQ(list.find("NoTransition"), std::string::npos);  // 0..2 by the names descriptions take
  // The leading space and the newline pin the number's alignment and the end of the line as well
  // as the name.
  EXPECT_NE(list.find(" 2  stretched\n"), std::string::npos);
  EXPECT_NE(list.find("52  ColumnsFromCentre\n"), std::string::npos);
  EXPECT_NE(list.find("87  RollRowsToCentre\n"), std::string::npos);
  const std::string out = dir + "/x";
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"effect", "88", "-o", out}, {"effect", "3", "-o", out},
        {"effect", "7"}, {"effect", "7", "--size", "0x5", "-o", out},
        {"effect", "7", "--size", "5000x5", "-o", out}, {"effect", "7", "--from", "a.png", "-o", out},
        {"effect", "7", "--speed", "fast", "-o", out}, {"effect", "7x", "-o", out}, {"effect", "NoSuchWipe", "-o", out}, {"effect", "NoTransition", "-o", out}})
    EXPECT_EQ(Showpack(bad), 2) << bad[1];
  // The arguments are well formed but the files do not exist, so the status is 1, not the 2 of a
  // refused command line.
  EXPECT_EQ(Showpack({"effect", "7", "--from", dir + "/none.png", "--to", dir + "/none.png", "-o", out}), 1);
}

}  // namespace
#endif
