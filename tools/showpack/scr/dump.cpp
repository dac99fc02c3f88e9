#include "tools/showpack/scr/dump.h"
#include "tools/showpack/prepare/picture_prepare.h"

#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "framework/exceptions.h"
#include "framework/work_pool.h"
#include "kit/kit_kind.h"
#include "show/control_items.h"
#include "show/loader.h"
#include "show/media_items.h"
#include "show/picture_item.h"
#include "show/show_version.h"
#include "show/signature.h"
#include "show/writer.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/scr/scr_blocks.h"
#include "tools/showpack/description/stored_form.h"

void ReadScr(const std::string& path, ScrShow& show) {
  uint64_t size = 0;
  if (!RegularFileSize(path, size)) Fail(kExitIo, path + ": not found");
  if (size <= kPayloadOffset)
    Fail(kExitIo, path + ": holds no show (" + std::to_string(size) + " bytes; a show starts at byte 520,192)");
  FILE* f = OpenForReading(path);
  if (!f || !SeekTo(f, kPayloadOffset)) {
    if (f) fclose(f);
    Fail(kExitIo, path + ": cannot be read");
  }
  StdioFile file(f, size - kPayloadOffset);
  FormWatcher watcher(size - kPayloadOffset);
  show.path = path;
  show.blocks = std::make_shared<ScrBlockLocator>(path, kPayloadOffset, size - kPayloadOffset);
  ScopedBlockLocator located(show.blocks.get());
  std::string problem;
  uint64_t end = 0;
  try {
    CArchive ar(&file, CArchive::load, 1 << 16);
    show.form.reserved = ar.ReadDword();
    CString signature;
    const uint64_t signatureAt = size - kPayloadOffset - ar.Remaining();
    ar.ReadCString(signature);
    const uint64_t signatureEnd = size - kPayloadOffset - ar.Remaining();
    if (signature != CString(SHOW_SIGNATURE_TEXT)) {
      problem = "is not a show made by showpack (the payload's signature differs)";
    } else {
      float version;
      ar.Transfer(version);
      show.version = version;
      SetShowVersion(version);
      if ((double)version > kNewestShowVersionBound)  // as the runtime tests it: NaN passes
        problem = "has show version " + FormatVersion(version) + ", which the runtime does not read";
      else
        ReadItems(ar, show.items, &watcher);
      end = size - kPayloadOffset - ar.Remaining();
    }
    if (problem.empty()) {
      for (int i = 0; i < show.items.GetSize(); ++i) show.items.ItemAt(i)->index = i;
      watcher.Collect(f, kPayloadOffset, show.form);
      // The signature in one of the longer string forms: kept as its bytes (the text is the same).
      const uint64_t shortForm = 1 + strlen(SHOW_SIGNATURE_TEXT);
      if (signatureEnd - signatureAt != shortForm) {
        show.form.signature.resize((size_t)(signatureEnd - signatureAt));
        if (!SeekTo(f, kPayloadOffset + signatureAt) ||
            fread(show.form.signature.data(), 1, show.form.signature.size(), f) != show.form.signature.size())
          throw CFileException(0);
      }
      show.form.trailer.resize((size_t)(size - kPayloadOffset - end));
      if (!SeekTo(f, kPayloadOffset + end) ||
          fread(show.form.trailer.data(), 1, show.form.trailer.size(), f) != show.form.trailer.size())
        throw CFileException(0);
    }
  } catch (const CArchiveException& e) {
    problem = e.m_cause == CArchiveException::endOfFile ? "is damaged: the show ends early"
              : e.m_cause == CArchiveException::badClass ? "is damaged: an item of unknown kind"
              : e.m_cause == CArchiveException::badIndex ? "is damaged: a user list names no item"
                                                        : "is damaged";
  } catch (const CFileException&) {
    problem = "cannot be read";
  } catch (const CMemoryException&) {
    problem = "needs more memory than there is to read";
  } catch (const ShowpackError&) {
    fclose(f);
    throw;
  }
  show.payloadBytes = end;
  fclose(f);
  if (!problem.empty()) Fail(kExitIo, path + ": " + problem);
  for (int i = 0; i < show.items.GetSize(); ++i) show.items.ItemAt(i)->index = i;
}

namespace {

// A file name that every file system takes, from a stored name (which may carry a path).
std::string SafeFileName(const std::string& stored) {
  std::string out = PortableFileName(BaseName(stored));
  while (!out.empty() && (out[0] == '.' || out[0] == ' ')) out.erase(0, 1);  // nothing hidden, no ".."
  // A name fits every file system in 240 bytes; the end (with the extension) is kept, cut between
  // two characters.
  if (out.size() > 240) {
    size_t from = out.size() - 240;
    while (from < out.size() && ((unsigned char)out[from] & 0xC0) == 0x80) ++from;
    out = out.substr(from);
  }
  return out;
}

// The block may still lie in the .scr: of a JPEG only its head is read, up to its first scan, so
// that a dump reads each picture's bytes once, when it writes them out.
bool BuildWouldChange(const DataBlock& block) {
  const DWORD size = block.size();
  std::vector<BYTE> bytes(std::min<DWORD>(size, 8));
  block.ReadAt(0, bytes.data(), (DWORD)bytes.size());
  const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8;
  const bool png = bytes.size() == 8 && bytes[0] == 0x89 && memcmp(&bytes[1], "PNG", 3) == 0;
  if (!jpeg && !png) return false;
  for (DWORD want = jpeg ? 1u << 16 : size;; want = want > size / 4 ? size : want * 4) {
    const DWORD had = (DWORD)bytes.size(), n = std::min(want, size);
    bytes.resize(n);
    block.ReadAt(had, bytes.data() + had, n - had);
    if (n == size || JpegHeadLength(bytes.data(), n) < n) return DefaultPreparationChanges(bytes.data(), n);
  }
}

const char* ExtensionOf(const ShowItem& item) {
  if (item.typeId == kMediaItem) {
    static const char* const kExt[] = {"wav", "avi", "mp3", "bin", "mid"};
    const int32_t t = static_cast<const MediaItem&>(item).mediaType;
    return t >= 0 && t <= 4 ? kExt[t] : "bin";
  }
  const PictureItem& p = static_cast<const PictureItem&>(item);
  BYTE head[kKitKindProbeBytes];
  const DWORD n = std::min<DWORD>(p.imageData.size(), sizeof head);
  p.imageData.ReadAt(0, head, n);
  KitSource* src = KitOpenMemory(head, n);
  const ImageKind kind = src ? KitGuessKind(src) : ImageKindUnknown;
  KitCloseSource(src);
  switch (kind) {
    case ImageKindBmp: return "bmp";
    case ImageKindJpeg: return "jpg";
    case ImageKindPng: return "png";
    case ImageKindPcx: return "pcx";
    case ImageKindWbmp:
    case ImageKindTga: return "tga";
    default: return "bin";
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

class Dumper {
 public:
  Dumper(ScrShow& show, const std::string& dir) : show_(show), items_(show.items), dir_(dir) {}
  Json Run();
  // The embedded files that Run named, written on the workers; the first error in the show's order
  // is thrown.
  void WriteFiles();

 private:
  void NameSources();
  void MatchLoops();
  Json Range(int first, int last);  // items first .. last-1
  Json Item(int i);
  std::string WriteFile(const ShowItem& item, const DataBlock& data, const CString& storedName);
  std::string WriteBytes(const std::string& base, const BYTE* bytes, size_t size);  // a unique name in the folder
  std::string UniqueName(const std::string& base);

  ScrShow& show_;
  ItemList& items_;
  std::string dir_;
  std::map<const ShowItem*, std::string> ref_;  // how others refer to a picture or media
  std::set<const ShowItem*> needsId_;
  std::map<int, int> loopEnd_;  // nested loops: start index -> end index
  std::set<std::string> usedFiles_{"show.json"};
  struct FileJob {
    const DataBlock* data;
    std::string path;
    bool failed = false;
    ShowpackError error{kExitOk, ""};
  };
  std::vector<FileJob> files_;  // in the show's order
};

void Dumper::NameSources() {
  std::map<std::string, int> count;
  for (int i = 0; i < items_.GetSize(); ++i)
    if (items_.ItemAt(i)->HasUserList()) ++count[TextToUtf8(items_.ItemAt(i)->name.text)];
  // A unique, non-empty name is the reference; otherwise an id made from kind and position, and a
  // name that looks like such an id gets one too (an id is looked up before a name).
  std::set<std::string> ids;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < items_.GetSize(); ++i) {
      const ShowItem* it = items_.ItemAt(i);
      if (!it->HasUserList() || needsId_.count(it)) continue;
      const std::string name = TextToUtf8(it->name.text);
      if (name.empty() || count[name] > 1 || ids.count(name) ||
          name.compare(0, 8, "picture-") == 0 || name.compare(0, 6, "media-") == 0 ||
          name.compare(0, 5, "text-") == 0) {
        const std::string id = std::string(KindName(*it)) + "-" + std::to_string(i);
        needsId_.insert(it);
        ids.insert(id);
        ref_[it] = id;
      } else {
        ref_[it] = name;
      }
    }
}

// Pairs a loop end with the nearest open start before it (as the runtime does); a pair whose
// markers agree in name, tag and disabled is written as one nested loop.
void Dumper::MatchLoops() {
  std::vector<int> open;
  for (int i = 0; i < items_.GetSize(); ++i) {
    const int t = items_.ItemAt(i)->typeId;
    if (t == kLoopStartItem) {
      open.push_back(i);
    } else if (t == kLoopEndItem && !open.empty()) {
      const int s = open.back();
      open.pop_back();
      const ShowItem* a = items_.ItemAt(s);
      const ShowItem* b = items_.ItemAt(i);
      const bool raw = show_.form.records.count(s) || show_.form.records.count(i);  // one object has one "raw"
      if (a->name.text == b->name.text && a->tag == b->tag && a->disabled == b->disabled && !raw) loopEnd_[s] = i;
    }
  }
}

std::string Dumper::WriteFile(const ShowItem& item, const DataBlock& data, const CString& storedName) {
  std::string base = SafeFileName(TextToUtf8(storedName));
  if (base.empty()) base = std::string(KindName(item)) + "-" + std::to_string(item.index) + "." + ExtensionOf(item);
  const std::string name = UniqueName(base);
  files_.push_back(FileJob{&data, dir_ + name});
  return name;
}

void Dumper::WriteFiles() {
  struct Task {
    static void Run(void* scr, void* job) {
      FileJob& j = *static_cast<FileJob*>(job);
      try {
        WriteBlockFile(*j.data, j.path, *static_cast<const std::string*>(scr));
      } catch (const ShowpackError& e) {
        j.failed = true, j.error = e;
      } catch (const std::bad_alloc&) {
        j.failed = true, j.error = {kExitIo, "out of memory"};
      } catch (const CException&) {
        j.failed = true, j.error = {kExitIo, j.path + ": write failed"};
      }
    }
  };
  // Files of their own: their writes go on at once, as their reads of the .scr do.
  WorkPool pool(Task::Run, &show_.path, WorkPool::ProcessorWorkers());
  for (FileJob& j : files_) pool.Add(&j);
  for (size_t i = 0; i < files_.size(); ++i) {
    pool.WaitFor((int)i);
    if (files_[i].failed) throw files_[i].error;  // the pool stops what has not started
  }
}

std::string Dumper::WriteBytes(const std::string& base, const BYTE* bytes, size_t size) {
  const std::string name = UniqueName(base);
  const std::string path = dir_ + name;
  FILE* f = fopen(path.c_str(), "wb");
  const bool ok = f && fwrite(bytes, 1, size, f) == size;
  if (f && fclose(f) != 0) Fail(kExitIo, path + ": write failed");
  if (!ok) Fail(kExitIo, path + ": cannot be written");
  return name;
}

std::string Dumper::UniqueName(const std::string& base) {
  std::string name = base;
  const size_t dot = base.rfind('.');
  for (int n = 2; usedFiles_.count(Lower(name)); ++n)
    name = dot == std::string::npos || dot == 0 ? base + " (" + std::to_string(n) + ")"
                                                : base.substr(0, dot) + " (" + std::to_string(n) + ")" + base.substr(dot);
  usedFiles_.insert(Lower(name));
  return name;
}

Json Dumper::Item(int i) {
  ShowItem& item = *items_.ItemAt(i);
  Json fields = DescribeItemFields(item);
  Json j;
  j["kind"] = KindName(item);
  if (needsId_.count(&item)) j["id"] = ref_[&item];
  if (fields.contains("name")) j["name"] = fields["name"];
  const int t = item.typeId;
  if (t == kShowPictureItem || t == kMovePictureItem || t == kHidePictureItem || t == kPlayMediaItem ||
      t == kStopMediaItem) {
    ShowItem* source = SourceOf(item);
    const char* key = t == kPlayMediaItem || t == kStopMediaItem ? "media" : "picture";
    // the loader takes any picture or media as a source; the runtime refuses the wrong kind
    j[key] = source ? Json(ref_[source]) : Json();
  }
  if (item.HasUserList()) {
    const DataBlock* data = nullptr;
    const CString* stored = nullptr;
    if (t == kMediaItem) {
      data = &static_cast<MediaItem&>(item).data, stored = &static_cast<MediaItem&>(item).fileName;
    } else if (!static_cast<PictureItem&>(item).IsText()) {
      data = &static_cast<PictureItem&>(item).imageData, stored = &static_cast<PictureItem&>(item).fileName;
    }
    if (data) {
      if (data->size()) {
        const std::string file = WriteFile(item, *data, *stored);
        j["file"] = file;
        if (fields.contains("fileName") && fields["fileName"] == file) fields.erase("fileName");
        if (!fields.contains("fileName") && stored->IsEmpty()) fields["fileName"] = "";
      } else {
        j["file"] = nullptr;
      }
    }
    // The users the references give, in show order; a stored list that differs is written out.
    std::vector<int> derived, stored2;
    for (int u = 0; u < items_.GetSize(); ++u)
      if (SourceOf(*items_.ItemAt(u)) == &item) derived.push_back(u);
    ItemLinkList* users = item.Users();
    for (int u = 0; u < users->GetSize(); ++u) stored2.push_back(users->ItemAt(u)->index);
    if (derived != stored2) j["users"] = stored2;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (it.key() != "name") j[it.key()] = it.value();
  // What the fields do not say, as the show stores it.
  Json raw = Json::object();
  auto record = show_.form.records.find(i);
  if (record != show_.form.records.end()) raw["record"] = HexText(record->second);
  auto count = show_.form.emptyUserCounts.find(i);
  if (count != show_.form.emptyUserCounts.end()) raw["userCount"] = count->second;
  if (!raw.empty()) j["raw"] = raw;
  return j;
}

Json Dumper::Range(int first, int last) {
  Json list = Json::array();
  for (int i = first; i < last; ++i) {
    auto loop = loopEnd_.find(i);
    if (loop == loopEnd_.end()) {
      list.push_back(Item(i));
      continue;
    }
    Json end = DescribeItemFields(*items_.ItemAt(loop->second));  // name, tag, disabled, passes, forever
    Json j;
    j["kind"] = "loop";
    for (auto it = end.begin(); it != end.end(); ++it) j[it.key()] = it.value();
    j["items"] = Range(i + 1, loop->second);
    list.push_back(j);
    i = loop->second;
  }
  return list;
}

Json Dumper::Run() {
  NameSources();
  MatchLoops();
  Json top;
  Json raw = Json::object();
  if (std::isfinite(show_.version)) {
    top["version"] = strtod(FormatVersion(show_.version).c_str(), nullptr);
  } else {
    uint32_t bits;
    memcpy(&bits, &show_.version, 4);
    char hex[16];
    snprintf(hex, sizeof hex, "0x%08X", bits);
    raw["versionBits"] = hex;
  }
  // Files are written as the show stores them; a build would turn or strip some by default.
  for (int i = 0; i < items_.GetSize(); ++i) {
    const ShowItem* item = items_.ItemAt(i);
    if (item->typeId != kPictureItem) continue;
    const PictureItem& p = *static_cast<const PictureItem*>(item);
    if (p.IsText() || !p.imageData.size()) continue;
    if (BuildWouldChange(p.imageData)) {
      top["pictures"] = Json{{"upright", false}, {"keepMetadata", true}};
      break;
    }
  }
  top["items"] = Range(0, items_.GetSize());
  const StoredForm& form = show_.form;
  if (form.reserved) raw["reserved"] = form.reserved;
  if (!form.signature.empty()) raw["signature"] = HexText(form.signature);
  if (form.emptyItemCount) raw["itemCount"] = form.emptyItemCount;
  if (!form.trailer.empty()) raw["trailer"] = WriteBytes("trailer.bin", form.trailer.data(), form.trailer.size());
  if (!raw.empty()) top["raw"] = raw;
  return top;
}

}  // namespace

std::string DumpShow(ScrShow& show, const std::string& dirIn) {
  std::string dir = dirIn;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  if (!MakeDirectories(dir.empty() ? "." : dir.substr(0, dir.size() - 1)))
    Fail(kExitIo, dirIn + ": cannot create the folder");
  SetShowVersion(show.version);
  Dumper dumper(show, dir);
  const Json top = dumper.Run();
  dumper.WriteFiles();
  const std::string path = dir + "show.json";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) Fail(kExitIo, path + ": cannot be written");
  const std::string text = top.dump(2) + "\n";
  const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  if (fclose(f) != 0 || !ok) Fail(kExitIo, path + ": write failed");
  return path;
}
