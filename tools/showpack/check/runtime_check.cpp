/*
 * Runs each item's own preparation the way the saver would at start, and gathers what would make
 * it refuse. A SaverCheck puts the show's items in the registry's list and hooks the message boxes
 * for as long as it lives. For each item, in list order, the caller runs Mend, which repairs or
 * reports the picture bytes, and then Prepare, which needs those bytes in place.
 * RecodeIfArithmetic does its work apart from the check, and its result is handed to Mend.
 * Failures are stored rather than thrown, so that ThrowProblems can list them together at the end.
 */
#include "tools/showpack/check/runtime_check.h"

#include <string.h>

#include "framework/exceptions.h"
#include "show/picture_item.h"
#include "show/registry.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/prepare/jpeg_recode.h"
#include "tools/showpack/scr/embedded_sources.h"

namespace {

std::string g_lastMessage;  // the message box the preparation showed (on the checking thread)

// The answer is IDOK, so the preparation carries on as if someone had closed the box, and no
// window stops the tool.
int RecordMessage(const char* text, UINT) {
  g_lastMessage = text;
  return IDOK;
}

// A 1 x 1 24-bit BMP.
std::vector<BYTE> StandInPicture() {
  // 58 bytes are a 14-byte file header, a 40-byte info header and one row of 4 bytes. What is not
  // set below stays zero, the black pixel included.
  std::vector<BYTE> b(58, 0);
  // BMP numbers are little-endian: 58 at offset 2 becomes the bytes 3A 00 00 00.
  auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  // In order: the file's size, where the pixels start (14 + 40 = 54), the info header's size, the
  // width and the height.
  put32(2, 58), put32(10, 54), put32(14, 40), put32(18, 1), put32(22, 1);
  b[26] = 1, b[28] = 24;
  // A row is padded to a multiple of four bytes, so the single 3-byte pixel takes 4.
  put32(34, 4);
  return b;
}

void Replace(DataBlock& block, const std::vector<BYTE>& bytes) {
  block.Free();
  memcpy(block.Allocate((DWORD)bytes.size()), bytes.data(), bytes.size());
}

}  // namespace

// There are three outcomes: found is false and the bytes are untouched; found without recoded,
// where why has the reason and the old bytes stay; or both true, with the new bytes in the block.
// It uses no state of SaverCheck, which is what lets a worker call it.
ArithmeticRecode RecodeIfArithmetic(PictureItem& picture) {
  ArithmeticRecode r;
  if (!IsArithmeticJpeg(picture.imageData.data(), picture.imageData.size())) return r;
  r.found = true;
  // Taken now, since Replace drops the old bytes and their size with them.
  r.before = picture.imageData.size();
  std::vector<BYTE> recoded;
  if (!RecodeWithHuffman(picture.imageData.data(), picture.imageData.size(), recoded, r.why)) return r;
  r.recoded = true;
  r.after = recoded.size();
  Replace(picture.imageData, recoded);
  return r;
}

SaverCheck::SaverCheck(ShowDescription& show) : show_(show) {
  ItemList& list = GetItemRegistry()->GetItemList();
  for (int i = 0; i < show.items.GetSize(); ++i) {
    // The list only borrows the items: they still belong to the show, which must outlive the
    // check.
    list.Add(show.items.ItemAt(i));
    show.items.ItemAt(i)->index = i;
  }
  previous_ = SetMessageBoxHook(RecordMessage);
}

// The items leave the registry's list again without being deleted.
SaverCheck::~SaverCheck() {
  SetMessageBoxHook(previous_);
  GetItemRegistry()->GetItemList().RemoveAll();
}

// A problem of item i of the show.
Problem SaverCheck::ItemProblem(int i, Severity severity, const std::string& field, const std::string& message) const {
  // The show and its items are read at the time of the call, so a problem carries the item's name
  // and kind as they are now.
  const ShowItem& item = *show_.items.ItemAt(i);
  ItemContext context;
  context.showIndex = i;
  context.kindName = KindName(item);
  context.location = i < (int)show_.locations.size() ? show_.locations[i] : "";
  context.itemName = TextToUtf8(item.name.text);
  Problem p = context.MakeProblem(severity, field, message);
  p.file = show_.file;
  return p;
}

// Must run before Prepare(i), which would otherwise meet an empty or unreadable picture. An error
// found here does not stop the pass; it waits in mendProblems_.
void SaverCheck::Mend(int i, const ArithmeticRecode& found) {
  ShowItem* item = show_.items.ItemAt(i);
  if (item->typeId != kPictureItem) return;
  PictureItem& picture = *static_cast<PictureItem*>(item);
  if (picture.IsText()) return;
  const bool snapshot = picture.origin == kOriginDesktop || picture.origin == kOriginWallpaper;
  if (snapshot && picture.imageData.empty() && !picture.NothingUsesIt()) {
    // The saver shows a snapshot at the size of the picture it replaces: without a size of its
    // own, the snapshot is shown at the screen's size.
    const bool sized = picture.fitToScreen || picture.displayWidth || picture.displayHeight;
    // Version 4.01 itself is refused here, while 4.02 goes on and gets fitToScreen. A picture
    // with, say, a displayWidth of 800 passes in either version.
    if (!sized && !(show_.version > 4.01f)) {  // the record stores sizes above 4.01 only
      mendProblems_.push_back(ItemProblem(i, Severity::kError, "file",
                                          "a snapshot picture without a file is shown at the screen's size, which a "
                                          "show of version " + FormatVersion(show_.version) +
                                              " cannot store; give a file of the size to show it at, or choose a newer "
                                              "\"version\""));
      return;
    }
    if (!sized) picture.fitToScreen = 1;
    // The bytes go to two places: the block, which Prepare reads, and the item's source, which
    // still has them after the block is freed or refilled.
    Replace(picture.imageData, StandInPicture());
    EmbeddedSource standIn;
    SetEmbeddedBytes(standIn, StandInPicture());
    show_.sources[item] = standIn;
    show_.form.records.erase(i);
    notes.push_back(ItemProblem(i, Severity::kNote, "",
                                std::string("a ") + (picture.origin == kOriginDesktop ? "desktop" : "wallpaper") +
                                    " snapshot without a file: build stores a 1 x 1 stand-in picture, which the "
                                    "saver replaces with the snapshot when it first shows the picture" +
                                    (sized ? "" : ", shown at the screen's size (\"fitToScreen\")")));
  }
  // The re-encoding is already done or has failed; from here on only its outcome is told, as an
  // error or a note.
  if (!found.found) return;
  auto src = show_.sources.find(item);
  const std::string file = src == show_.sources.end() ? "its picture" : "\"" + src->second.path + "\"";
  if (!found.recoded) {
    mendProblems_.push_back(ItemProblem(i, Severity::kError, "file",
                                        file + " is an arithmetic-coded JPEG, which the saver cannot show, and "
                                               "re-encoding it failed: " + found.why));
    return;
  }
  notes.push_back(ItemProblem(i, Severity::kNote, "",
                              file + " is an arithmetic-coded JPEG, which the saver cannot show: build stores it "
                                     "re-encoded with Huffman coding, every pixel the same (" +
                                  std::to_string(found.before) + " -> " + std::to_string(found.after) + " bytes)"));
  show_.form.records.erase(i);  // the stored size changes
}

void SaverCheck::Prepare(int i) {
  ShowItem* item = show_.items.ItemAt(i);
  // Cleared for each item, or a refusal without a message would be reported with an earlier item's
  // text.
  g_lastMessage.clear();
  // Stays FALSE when the preparation throws, so an exception counts as a refusal.
  BOOL prepared = FALSE;
  // Rendering a text raises its font's quality in place (showpack.exe renders with the system's
  // fonts): what is stored stays the author's font.
  PictureItem* picture = item->typeId == kPictureItem ? static_cast<PictureItem*>(item) : nullptr;
  const LOGFONTA font = picture ? picture->font : LOGFONTA();
  try {
    prepared = item->Prepare();
  } catch (const CException&) {
    g_lastMessage = "out of memory";
  }
  if (picture) picture->font = font;
  // The font is back by now whether or not the preparation worked. A message shown by an item that
  // still prepares is dropped.
  if (prepared) return;
  std::string said = g_lastMessage;
  // The box's text becomes one trimmed line: "\nCannot\nload\n" ends as "Cannot load". When it is
  // all blanks, the first erase empties it, and in the second npos + 1 wraps to 0, which is
  // harmless on an empty string.
  for (char& c : said)
    if (c == '\n' || c == '\r') c = ' ';
  said.erase(0, said.find_first_not_of(' '));
  said.erase(said.find_last_not_of(' ') + 1);
  prepareProblems_.push_back(ItemProblem(
      i, Severity::kError, "",
      "the saver would refuse to start with this item" +
          (said.empty() ? std::string(item->typeId == kPictureItem ? ": its picture does not decode" : "")
                        : ": it would say \"" + AnsiToUtf8(said) + "\"")));
}

void SaverCheck::ThrowProblems() const {
  if (!HasProblems()) return;
  // Problems from mending come first, then those from preparing, each group in the order the items
  // were checked. An item that failed both ways is listed twice.
  std::vector<Problem> problems = mendProblems_;
  problems.insert(problems.end(), prepareProblems_.begin(), prepareProblems_.end());
  FailWith(kExitInvalidShow, problems);
}
