// showpack streams embedded files: build reads them piece by piece through the scrambler and dump
// writes them out of the .scr piece by piece. Pieces must join into exactly the file at every size
// around the piece boundaries, a file that changes under the build must fail it, and bytes made in
// memory must be written in place of the file's.
#ifdef SS_WITH_SHOWPACK
#include <nlohmann/json.hpp>

#include "framework/exceptions.h"
#include "show/loader.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/registry.h"
#include "show/writer.h"
#include "showpack_fixture.h"
#include "tools/showpack/description/description.h"
#include "tools/showpack/scr/dump.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/io/errors.h"

namespace showpack_test {
namespace {

// A WAV head, then bytes that differ from piece to piece so that a misplaced piece shows.
std::string Recording(size_t n, unsigned seed) {
  std::string b = Riff("WAVE").substr(0, 12);
  b.resize(std::max(n, b.size()));
  for (size_t i = 12; i < b.size(); ++i) b[i] = (char)((i * 2654435761u + seed) >> 13);
  b.resize(n);
  return b;
}

// The payload of a built .scr read the way the runtime reads it: whole, from memory.
void ReadPayloadInMemory(const std::string& scr, ItemList& items) {
  const std::string payload = ReadBytes(scr).substr(520192);
  CMemReadFile file(payload.data(), payload.size());
  CArchive ar(&file, CArchive::load);
  ar.ReadDword();
  CString signature;
  ar.ReadCString(signature);
  float version;
  ar.Transfer(version);
  ReadItems(ar, items);
}

std::string Bytes(const DataBlock& block) {
  std::string b(block.size(), '\0');
  block.ReadAt(0, (BYTE*)&b[0], block.size());
  return b;
}

// Sizes around the build's 4 KiB and 64 KiB pieces; each file is one media item.
TEST_F(ShowpackTest, FilesOfEverySizeAroundThePiecesSurviveBuildAndDump) {
  const size_t sizes[] = {12, 4095, 4096, 4097, 65535, 65536, 65537, 300001};
  nlohmann::json items = nlohmann::json::array();
  for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
    const std::string name = "rec" + std::to_string(i) + ".wav";
    WriteBytes(dir + name, Recording(sizes[i], (unsigned)i));
    items.push_back({{"kind", "media"}, {"name", "M" + std::to_string(i)}, {"file", name}, {"type", "wav"}});
  }
  items.push_back({{"kind", "picture"}, {"name", "P"}, {"file", "photo.bmp"}});
  const std::string json = Write("show.json", nlohmann::json{{"items", items}}.dump());
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);

  ItemRegistry registry;
  ItemList back;
  ReadPayloadInMemory(dir + "a.scr", back);
  ASSERT_EQ(back.GetSize(), 9);
  for (size_t i = 0; i < 8; ++i) {
    const DataBlock& data = static_cast<MediaItem*>(back.ItemAt((int)i))->data;
    EXPECT_EQ(std::string((const char*)data.data(), data.size()), Recording(sizes[i], (unsigned)i)) << sizes[i];
  }
  RunResult dumped = Showpack({"dump", dir + "a.scr", "-o", dir + "out"});
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  for (size_t i = 0; i < 8; ++i) {
    const std::string name = "rec" + std::to_string(i) + ".wav";
    EXPECT_EQ(ReadBytes(dir + "out/" + name), ReadBytes(dir + name)) << sizes[i];
  }
  EXPECT_EQ(ReadBytes(dir + "out/photo.bmp"), ReadBytes(dir + "photo.bmp"));
}

// Checked, then changed before it is written: the build must not embed what was not checked.
TEST_F(ShowpackTest, AFileThatChangesAfterTheChecksFailsTheBuild) {
  const std::string original = Recording(100000, 1);
  for (const std::string& changed : {original.substr(0, 70000), original + "more"}) {
    WriteBytes(dir + "rec.wav", original);
    const std::string json = Write("show.json", "{\"items\": [{\"kind\": \"media\", \"file\": \"rec.wav\"}]}");
    ItemRegistry registry;
    ShowDescription show;
    ReadDescription(json, show);
    WriteBytes(dir + "rec.wav", changed);
    AttachEmbeddedFiles(show);
    std::vector<BYTE> payload;
    CMemWriteFile file(payload);
    CArchive ar(&file, CArchive::store);
    try {
      WriteShow(ar, show.items, show.version);
      ADD_FAILURE() << "a file of " << changed.size() << " bytes was embedded as " << original.size();
    } catch (const ShowpackError& e) {
      EXPECT_EQ(e.exitCode, kExitInvalidShow);
      EXPECT_NE(e.message.find("rec.wav: changed while the show was being built"), std::string::npos) << e.message;
    }
  }
}

// Bytes prepared in memory take the place of the file's, with their own size.
TEST_F(ShowpackTest, BytesMadeInMemoryAreWrittenInsteadOfTheFile) {
  const std::string json = Write("show.json", "{\"items\": [{\"kind\": \"picture\", \"name\": \"P\", \"file\": \"photo.bmp\"}]}");
  ItemRegistry registry;
  ShowDescription show;
  ReadDescription(json, show);
  ASSERT_EQ(show.sources.size(), 1u);
  const std::string prepared = Bmp(7, 5);
  SetEmbeddedBytes(show.sources.begin()->second, std::vector<unsigned char>(prepared.begin(), prepared.end()));
  AttachEmbeddedFiles(show);
  std::vector<BYTE> payload = BuildPayload(show.items, show.version);
  ItemList back;
  CMemReadFile file(payload.data(), payload.size());
  CArchive ar(&file, CArchive::load);
  ar.ReadDword();
  CString signature;
  ar.ReadCString(signature);
  float version;
  ar.Transfer(version);
  ReadItems(ar, back);
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(Bytes(static_cast<PictureItem*>(back.ItemAt(0))->imageData), prepared);
}

// Dump reads the files from the .scr only when it writes them: a .scr cut short meanwhile is an
// error, not a short file.
TEST_F(ShowpackTest, AScrThatShrinksWhileItIsDumpedFailsTheDump) {
  WriteBytes(dir + "rec.wav", Recording(200000, 2));
  const std::string json = Write("show.json", "{\"items\": [{\"kind\": \"media\", \"file\": \"rec.wav\"}]}");
  ASSERT_EQ(Showpack({"build", json, "-o", dir + "a.scr", "--runtime", runtime}).code, 0);
  ItemRegistry registry;
  ScrShow show;
  ReadScr(dir + "a.scr", show);
  ASSERT_EQ(truncate((dir + "a.scr").c_str(), 520192 + 1000), 0);
  try {
    DumpShow(show, dir + "out");
    ADD_FAILURE() << "dumped a file that is no longer there";
  } catch (const ShowpackError& e) {
    EXPECT_EQ(e.exitCode, kExitIo);
    EXPECT_NE(e.message.find("a.scr: changed while it was read"), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace showpack_test
#endif
