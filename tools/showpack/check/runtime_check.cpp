#include "tools/showpack/check/runtime_check.h"

#include <string.h>

#include <memory>

#include "framework/exceptions.h"
#include "framework/msgbox.h"
#include "show/picture_item.h"
#include "show/registry.h"
#include "tools/showpack/scr/embedded_sources.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/prepare/jpeg_recode.h"
#include "tools/showpack/description/names.h"

namespace {

std::string g_lastMessage;  // the message box the preparation showed

int RecordMessage(const char* text, UINT) {
  g_lastMessage = text;
  return IDOK;
}

// The items stand in the registry's list while they prepare (a loop end finds its start there),
// and leave it again without being deleted.
class Borrowed {
 public:
  explicit Borrowed(ItemList& items) : list_(GetItemRegistry()->GetItemList()) {
    for (int i = 0; i < items.GetSize(); ++i) list_.Add(items.ItemAt(i));
  }
  ~Borrowed() { list_.RemoveAll(); }

 private:
  ItemList& list_;
};

// A 1 x 1 24-bit BMP.
std::vector<BYTE> StandInPicture() {
  std::vector<BYTE> b(58, 0);
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put32(2, 58), put32(10, 54), put32(14, 40), put32(18, 1), put32(22, 1);
  b[26] = 1, b[28] = 24;
  put32(34, 4);
  return b;
}

// A problem of item i of the show.
Problem ItemProblem(const ShowDescription& show, int i, Severity severity, const std::string& field,
                    const std::string& message) {
  const ShowItem& item = *show.items.ItemAt(i);
  ItemContext context;
  context.showIndex = i;
  context.kindName = KindName(item);
  context.location = i < (int)show.locations.size() ? show.locations[i] : "";
  context.itemName = TextToUtf8(item.name.text);
  Problem p = context.MakeProblem(severity, field, message);
  p.file = show.file;
  return p;
}

void Replace(DataBlock& block, const std::vector<BYTE>& bytes) {
  block.Free();
  memcpy(block.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
}

// A picture's whole file in its item, as the saver holds it: from the bytes a step before set, or
// from the file.
void LoadPicture(PictureItem& picture, const EmbeddedSource& src) {
  BYTE* bytes = picture.imageData.Allocate((DWORD)src.size);
  if (src.bytes) {
    src.bytes->ReadAt(0, bytes, (DWORD)src.size);
    return;
  }
  FILE* f = OpenForReading(src.path);
  if (!f) Fail(kExitInvalidShow, src.path + ": cannot be read");
  uint64_t done = 0;
  while (done < src.size) {
    const size_t want = (size_t)(src.size - done < (1u << 24) ? src.size - done : (1u << 24));
    const size_t got = fread(bytes + done, 1, want, f);
    if (got == 0) break;
    done += got;
  }
  const bool longer = fgetc(f) != EOF;
  fclose(f);
  if (done != src.size || longer) Fail(kExitInvalidShow, src.path + ": changed while the show was being built");
}

}  // namespace

void CheckAsTheRuntimeLoads(ShowDescription& show, std::vector<Problem>& notes) {
  std::vector<Problem> problems;
  // One picture's file in memory at a time: each is read for its checks and let go again, so that
  // the build's memory does not grow with the show (what is mended stays in its source).
  struct Loaded {
    Loaded(ShowDescription& show, ShowItem* item, PictureItem& picture) : picture(picture) {
      auto found = show.sources.find(item);
      if (found == show.sources.end()) return;
      LoadPicture(picture, found->second);
      fromSource = true;
    }
    ~Loaded() {
      if (fromSource) picture.imageData.Free();
    }
    PictureItem& picture;
    bool fromSource = false;
  };
  for (int i = 0; i < show.items.GetSize(); ++i) {
    ShowItem* item = show.items.ItemAt(i);
    if (item->typeId != kPictureItem) continue;
    PictureItem& picture = *static_cast<PictureItem*>(item);
    if (picture.IsText()) continue;
    Loaded loaded(show, item, picture);
    const bool snapshot = picture.origin == kOriginDesktop || picture.origin == kOriginWallpaper;
    if (snapshot && picture.imageData.empty() && !picture.NothingUsesIt()) {
      // The saver shows a snapshot at the size of the picture it replaces: without a size of its
      // own, the snapshot is shown at the screen's size.
      const bool sized = picture.fitToScreen || picture.displayWidth || picture.displayHeight;
      if (!sized && !(show.version > 4.01f)) {  // the record stores sizes above 4.01 only
        problems.push_back(ItemProblem(show, i, Severity::kError, "file",
                                       "a snapshot picture without a file is shown at the screen's size, which a show "
                                       "of version " + FormatVersion(show.version) +
                                           " cannot store; give a file of the size to show it at, or choose a newer "
                                           "\"version\""));
        continue;
      }
      if (!sized) picture.fitToScreen = 1;
      Replace(picture.imageData, StandInPicture());
      EmbeddedSource standIn;
      SetEmbeddedBytes(standIn, StandInPicture());
      show.sources[item] = standIn;
      show.form.records.erase(i);
      notes.push_back(ItemProblem(show, i, Severity::kNote, "",
                                  std::string("a ") + (picture.origin == kOriginDesktop ? "desktop" : "wallpaper") +
                                      " snapshot without a file: build stores a 1 x 1 stand-in picture, which the "
                                      "saver replaces with the snapshot when it first shows the picture" +
                                      (sized ? "" : ", shown at the screen's size (\"fitToScreen\")")));
    }
    // A picture that nothing enabled uses is never decoded by the saver: it stays as it is.
    if (!picture.NothingUsesIt() && IsArithmeticJpeg(picture.imageData.data(), picture.imageData.size())) {
      std::vector<BYTE> recoded;
      std::string why;
      auto src = show.sources.find(item);
      const std::string file = src == show.sources.end() ? "its picture" : "\"" + src->second.path + "\"";
      if (!RecodeWithHuffman(picture.imageData.data(), picture.imageData.size(), recoded, why)) {
        problems.push_back(ItemProblem(show, i, Severity::kError, "file",
                                       file + " is an arithmetic-coded JPEG, which the saver cannot show, and "
                                              "re-encoding it failed: " + why));
        continue;
      }
      notes.push_back(ItemProblem(show, i, Severity::kNote, "",
                                  file + " is an arithmetic-coded JPEG, which the saver cannot show: build stores it "
                                         "re-encoded with Huffman coding, every pixel the same (" +
                                      std::to_string(picture.imageData.size()) + " -> " + std::to_string(recoded.size()) +
                                      " bytes)"));
      Replace(picture.imageData, recoded);
      SetEmbeddedBytes(show.sources[item], recoded);
      show.form.records.erase(i);  // the stored size changes
    }
  }

  MessageBoxHook previous = SetMessageBoxHook(RecordMessage);
  {
    Borrowed borrowed(show.items);
    for (int i = 0; i < show.items.GetSize(); ++i) {
      ShowItem* item = show.items.ItemAt(i);
      item->index = i;
      g_lastMessage.clear();
      BOOL prepared = FALSE;
      try {
        PictureItem* picture = item->typeId == kPictureItem ? static_cast<PictureItem*>(item) : nullptr;
        std::unique_ptr<Loaded> loaded(picture && !picture->IsText() ? new Loaded(show, item, *picture) : nullptr);
        // Rendering a text raises its font's quality in place (showpack.exe renders with the
        // system's fonts): what is stored stays the author's font.
        const LOGFONTA font = picture ? picture->font : LOGFONTA();
        prepared = item->Prepare();
        if (picture) picture->font = font;
      } catch (const CException&) {
        g_lastMessage = "out of memory";
      }
      if (prepared) continue;
      std::string said = g_lastMessage;
      for (char& c : said)
        if (c == '\n' || c == '\r') c = ' ';
      said.erase(0, said.find_first_not_of(' '));
      said.erase(said.find_last_not_of(' ') + 1);
      problems.push_back(ItemProblem(
          show, i, Severity::kError, "",
          "the saver would refuse to start with this item" +
              (said.empty() ? std::string(item->typeId == kPictureItem ? ": its picture does not decode" : "")
                            : ": it would say \"" + AnsiToUtf8(said) + "\"")));
    }
  }
  SetMessageBoxHook(previous);
  if (!problems.empty()) FailWith(kExitInvalidShow, problems);
}
