// showpack's library API: what a description, a build, a dump and a photo show report comes back
// as values (file, item, field, message, severity), and a build through it is the command's build.
#ifdef SS_WITH_SHOWPACK
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>

#include "showpack_fixture.h"
#include "tools/showpack/api/showpack.h"

namespace showpack_test {
namespace {

// The pointer leads into r.problems, so the Result must outlive it; a temporary Result would leave
// it dangling. With several problems of one severity the first in the list wins, and null means
// there is none, so callers assert on it before reading fields.
const Problem* Find(const showpack::Result& r, Severity severity) {
  for (const Problem& p : r.problems)
    if (p.severity == severity) return &p;
  return nullptr;
}

TEST_F(ShowpackTest, ADescriptionsProblemsAreValuesNamingFileItemAndField) {
  // The text holds two mistakes and one oddity: a misspelt key at the top level, a misspelt effect
  // inside a loop, and a negative delay. The first load must report just the mistakes; the delay
  // is looked at once they are mended.
  const std::string text =
      "{\"version\": 4.5, \"items\": [{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"},"
      " {\"kind\": \"loop\", \"items\": [{\"kind\": \"show\", \"picture\": \"P\", \"effect\": \"WipDown\"}]},"
      " {\"kind\": \"delay\", \"duration\": -5}], \"verison\": 1}";
  std::unique_ptr<showpack::Show> show;
  const showpack::Result r = showpack::LoadDescriptionText(text, "my.json", dir, showpack::LoadSettings(), show);
  EXPECT_EQ(r.exitCode, kExitInvalidShow);
  EXPECT_EQ(show, nullptr);
  // Two, not three: the delay of -5 is not reported while the description has errors. The
  // top-level key comes first in the list although it stands last in the text.
  ASSERT_EQ(r.problems.size(), 2u) << r.ErrorReport();
  const Problem& top = r.problems[0];
  EXPECT_EQ(top.severity, Severity::kError);
  EXPECT_EQ(top.file, "my.json");
  EXPECT_EQ(top.item, "");
  EXPECT_EQ(top.field, "verison");
  const Problem& effect = r.problems[1];
  EXPECT_EQ(effect.item, "items[1].items[0]");
  // The two positions count differently. The path follows the nesting of the JSON, while the
  // number runs through the flat list from 0: picture 0, loop 1, the show inside it 2.
  EXPECT_EQ(effect.itemText, "item 2 (show, at items[1].items[0])");
  EXPECT_EQ(effect.field, "effect");
  EXPECT_EQ(effect.message.find("unknown effect \"WipDown\"; did you mean \"WipeDown\"?"), 0u) << effect.message;
  EXPECT_EQ(effect.Line(), "my.json: item 2 (show, at items[1].items[0]): field \"effect\": " + effect.message);
  // the command line prints the same lines
  const std::string path = Write("my.json", text);
  // Line() begins with the file name handed to the loader, "my.json" above and path here, so the
  // search is for Text().
  EXPECT_NE(Showpack({"validate", path}).err.find(effect.Text()), std::string::npos);

  // Mended, the unusual delay is a warning; strict makes it an error.
  std::string good = text;
  // The lengths must fit the text exactly: "WipDown" has 7 characters, and the comma, space,
  // quoted key, colon and value have 14. Any other count would leave broken JSON, and the load
  // would fail for another reason.
  good.replace(good.find("WipDown"), 7, "WipeDown");
  good.replace(good.find(", \"verison\": 1"), 14, "");
  const showpack::Result loaded = showpack::LoadDescriptionText(good, "", dir, showpack::LoadSettings(), show);
  ASSERT_TRUE(loaded.ok()) << loaded.ErrorReport();
  ASSERT_NE(show, nullptr);
  // The description has four items but the show counts five: a loop takes one more place after its
  // contents. That is why the delay below is item 4 and not 3, though its path is items[2].
  EXPECT_EQ(show->ItemCount(), 5);
  const Problem* warning = Find(loaded, Severity::kWarning);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->item, "items[2]");
  EXPECT_EQ(warning->field, "duration");
  EXPECT_EQ(warning->file, "");
  EXPECT_EQ(warning->Line().find("item 4 (delay, at items[2])"), 0u) << "a text without a file names none";
  showpack::LoadSettings strict;
  strict.strict = true;
  const showpack::Result refused = showpack::LoadDescriptionText(good, "", dir, strict, show);
  EXPECT_EQ(refused.exitCode, kExitInvalidShow);
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(refused.problems[0].severity, Severity::kError);
  EXPECT_EQ(refused.problems[0].field, "duration");
}

// A build validates the show as it writes it and leaves it as it was read: the same Show builds
// again into the same bytes, validates, and gives the same payload, its media and pictures intact.
TEST_F(ShowpackTest, AShowBuildsValidatesAndBuildsAgainTheSame) {
  // This picture is stored re-encoded, so it would show whether a build alters the Show's own
  // copy: the second build would then start from other data and its bytes could differ.
  WriteBytes(dir + "arith.jpg", ArithmeticJpeg(24, 16));
  const std::string path = Write("again.json",
                                 "{\"items\": [{\"kind\": \"picture\", \"name\": \"A\", \"file\": \"arith.jpg\"},"
                                 " {\"kind\": \"picture\", \"name\": \"B\", \"file\": \"photo.bmp\"},"
                                 " {\"kind\": \"media\", \"name\": \"R\", \"file\": \"sound.wav\"},"
                                 " {\"kind\": \"play\", \"media\": \"R\"},"
                                 " {\"kind\": \"show\", \"picture\": \"A\"}, {\"kind\": \"show\", \"picture\": \"B\"}]}");
  std::unique_ptr<showpack::Show> show;
  ASSERT_TRUE(showpack::LoadDescription(path, showpack::LoadSettings(), show).ok());
  showpack::Built built;
  const showpack::Result first = showpack::Build(*show, runtime, dir + "first.scr", built);
  ASSERT_TRUE(first.ok()) << first.ErrorReport();
  const showpack::Result second = showpack::Build(*show, runtime, dir + "second.scr", built);
  ASSERT_TRUE(second.ok()) << second.ErrorReport();
  EXPECT_EQ(ReadBytes(dir + "first.scr"), ReadBytes(dir + "second.scr"));
  const showpack::Result checked = showpack::Validate(*show, nullptr, false);
  ASSERT_TRUE(checked.ok()) << checked.ErrorReport();
  PayloadFile payload;
  const showpack::Result made = showpack::ShowPayload(*show, payload);
  ASSERT_TRUE(made.ok()) << made.ErrorReport();
  EXPECT_EQ(payload.Start(), 0u);
  // In the built file the payload begins at byte 520192, while the payload file holds it from byte
  // 0, so the front of the .scr is cut off before the two are compared.
  EXPECT_EQ(ReadBytes(payload.Path()), ReadBytes(dir + "first.scr").substr(520192));
}

// One description and one runtime go through both ways of building, and the two files must match
// byte for byte. The note about the picture must also reach the command's output word for word.
TEST_F(ShowpackTest, ABuildThroughTheLibraryIsTheCommandsBuild) {
  WriteBytes(dir + "arith.jpg", ArithmeticJpeg(24, 16));
  const std::string path = Write("show.json",
                                 "{\"items\": [{\"kind\": \"picture\", \"name\": \"A\", \"file\": \"arith.jpg\"},"
                                 " {\"kind\": \"show\", \"picture\": \"A\"}, {\"kind\": \"delay\", \"duration\": 10}]}");
  std::unique_ptr<showpack::Show> show;
  ASSERT_TRUE(showpack::LoadDescription(path, showpack::LoadSettings(), show).ok());
  showpack::Built built;
  const showpack::Result r = showpack::Build(*show, runtime, dir + "api.scr", built);
  ASSERT_TRUE(r.ok()) << r.ErrorReport();
  EXPECT_EQ(built.items, 3);
  EXPECT_EQ(built.target, dir + "api.scr");
  const Problem* note = Find(r, Severity::kNote);
  ASSERT_NE(note, nullptr) << "the arithmetic-coded JPEG is stored re-encoded";
  EXPECT_EQ(note->item, "items[0]");
  EXPECT_EQ(note->file, path);
  // The command reads the description again from path, with no Show of the library's still alive.
  // The note stays valid, since it points into r and not into the show.
  show.reset();
  RunResult cli = Showpack({"build", path, "-o", dir + "cli.scr", "--runtime", runtime});
  ASSERT_EQ(cli.code, 0) << cli.err;
  EXPECT_EQ(ReadBytes(dir + "api.scr"), ReadBytes(dir + "cli.scr"));
  EXPECT_NE(cli.out.find("showpack: note: " + note->Line() + "\n"), std::string::npos) << cli.out;
  // Only the first ten characters are compared, as the two builds have different targets, api.scr
  // and cli.scr.
  EXPECT_NE(cli.out.find("showpack: " + showpack::Describe(built).substr(0, 10)), std::string::npos);

  // A runtime that is not one stops the build before anything is written.
  ASSERT_TRUE(showpack::LoadDescription(path, showpack::LoadSettings(), show).ok());
  // The picture serves as a file that exists but is no runtime, so the refusal comes from its
  // content and not from a missing file.
  const showpack::Result noRuntime = showpack::Build(*show, dir + "photo.bmp", dir + "none.scr", built);
  EXPECT_EQ(noRuntime.exitCode, kExitRuntime);
  EXPECT_FALSE(Exists(dir + "none.scr"));

  showpack::Dumped dumped;
  const showpack::Result d = showpack::Dump(dir + "api.scr", dir + "dumped", dumped);
  ASSERT_TRUE(d.ok()) << d.ErrorReport();
  EXPECT_EQ(dumped.items, 3);
  EXPECT_EQ(dumped.description, dir + "dumped/show.json");
  // Dumping a file that holds no show is an I/O failure here, not an invalid show.
  EXPECT_EQ(showpack::Dump(dir + "photo.bmp", dir + "x", dumped).exitCode, kExitIo);
}

// A build that another thread stops (the studio stopping) ends before its next item, names why, and
// leaves the target as it was and no temporary file beside it; the same show then builds whole.
TEST_F(ShowpackTest, AStoppedBuildLeavesTheTargetAsItWas) {
  const std::string path = Write("stopped.json",
                                 "{\"items\": [{\"kind\": \"picture\", \"name\": \"B\", \"file\": \"photo.bmp\"},"
                                 " {\"kind\": \"show\", \"picture\": \"B\"}]}");
  std::unique_ptr<showpack::Show> show;
  ASSERT_TRUE(showpack::LoadDescription(path, showpack::LoadSettings(), show).ok());
  // The target gets a folder of its own, so that the count of entries below sees nothing but the
  // target and whatever the build left beside it.
  mkdir((dir + "out").c_str(), 0755);
  const std::string target = dir + "out/stopped.scr";
  Write("out/stopped.scr", "the build before");
  // The flag is set before the build starts, so the stop does not depend on timing and the test
  // needs no second thread.
  std::atomic<bool> cancel{true};
  showpack::Built built;
  const showpack::Result r = showpack::Build(*show, runtime, target, built, nullptr, &cancel);
  EXPECT_EQ(r.exitCode, kExitStopped);
  EXPECT_NE(r.ErrorReport().find("stopped"), std::string::npos) << r.ErrorReport();
  EXPECT_EQ(ReadBytes(target), "the build before");
  DIR* d = opendir((dir + "out").c_str());
  ASSERT_NE(d, nullptr);
  // Names that begin with a dot are not counted, which leaves out the folder's own "." and ".."
  // entries.
  int entries = 0;
  while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
  closedir(d);
  EXPECT_EQ(entries, 1) << "a temporary file is left beside the target";
  // The same flag is passed again, now false: a flag that is present but not set must not stop the
  // build, and the stopped attempt must have left the Show usable.
  cancel = false;
  const showpack::Result whole = showpack::Build(*show, runtime, target, built, nullptr, &cancel);
  ASSERT_TRUE(whole.ok()) << whole.ErrorReport();
  EXPECT_EQ(ReadBytes(target).size(), 520192u + built.showBytes);
}

// A photo show built at once is read from its text: its messages name no description file.
TEST_F(ShowpackTest, APhotoBuildNamesNoDescriptionFile) {
  mkdir((dir + "photos").c_str(), 0755);
  WriteBytes(dir + "photos/a.jpg", ArithmeticJpeg(24, 16));
  PhotoShowOptions options;
  options.inputs = {dir + "photos"};
  showpack::PhotoShow made;
  ASSERT_TRUE(showpack::MakePhotoShow(options, "", made).ok());
  ASSERT_EQ(made.scan.photos.size(), 1u);
  EXPECT_NE(made.text.find("\"kind\": \"picture\""), std::string::npos);
  // An input that does not exist is listed in scan.skipped with its reason, and with no photo
  // found the call fails. The exact comparison also shows that made holds just this scan's skipped
  // inputs.
  options.inputs = {dir + "nothing-here"};
  const showpack::Result none = showpack::MakePhotoShow(options, "", made);
  EXPECT_EQ(none.exitCode, kExitInvalidShow);
  EXPECT_EQ(made.scan.skipped, std::vector<std::string>{dir + "nothing-here: not found"});

  // The command gets a folder in place of a description. Its note must go straight from "note: "
  // to the item, where a build from a description puts the file's path first, and no description
  // may be written beside the target.
  RunResult r = Showpack({"build", dir + "photos", "-o", dir + "p.scr", "--runtime", runtime});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("showpack: note: item 0 \"a.jpg\" (picture, at items[0]): "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(".show.json"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(dir + "p.scr.show.json"));
}

}  // namespace
}  // namespace showpack_test
#endif
