#include "tools/showpack/studio/studio_api.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cctype>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tools/showpack/api/showpack.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/check/outside_files.h"
#include "tools/showpack/description/json_parse.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/fields.h"
#include "tools/showpack/photos/photo_show.h"
#include "tools/showpack/prepare/picture_prepare.h"
#include "tools/showpack/prepare/prepare_fields.h"
#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/description_text.h"
#include "tools/showpack/studio/safe_path.h"
#include "tools/showpack/studio/studio_pictures.h"
#include "tools/showpack/studio/studio_problems.h"
#include "tools/showpack/studio/studio_server.h"
#include "transitions/effect_ids.h"

#ifdef SS_SHOWPACK_RENDER
#include "tools/showpack/render/png_frame.h"
#include "tools/showpack/render/render_show.h"
#endif

using Json = nlohmann::ordered_json;

namespace {

const char kJsonType[] = "application/json";
// The largest picture file a thumbnail is made of (a 12-megapixel BMP is 36 MB).
const size_t kMaxThumbnailSource = size_t(256) << 20;
// A whole-show preview: the most work it may take here, and the most bytes of frames it answers.
const int kMaxRenderWorkSeconds = 10;
const size_t kMaxRenderBytes = size_t(256) << 20;

// False when the file cannot be read, or is larger than limit (errno EFBIG).
bool ReadWholeFile(const std::string& path, std::string& out, size_t limit = (size_t)-1) {
  FILE* f = OpenForReading(path);
  if (!f) return false;
  out.clear();
  char buffer[1 << 16];
  for (size_t got; out.size() <= limit && (got = fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, got);
  const bool ok = !ferror(f) && out.size() <= limit;
  fclose(f);
  if (out.size() > limit) errno = EFBIG;
  return ok;
}

// Why the page may not edit a description's text ("" when it may): it is no JSON, or past the
// limits that every reader of descriptions holds to.
std::string TooLarge() {
  return "larger than " + std::to_string(kMaxDescriptionBytes >> 20) + " MB, the most a show description may be";
}

std::string TextProblem(const std::string& text) {
  if (text.size() > kMaxDescriptionBytes) return TooLarge();
  if (JsonDepth(text, kMaxDescriptionDepth) > kMaxDescriptionDepth)
    return "its lists and objects nest deeper than " + std::to_string(kMaxDescriptionDepth) + " levels, the most a show description may";
  if (Json::parse(text, nullptr, false).is_discarded()) return "not valid JSON";
  return "";
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& why) {
  try {
    AtomicOutput out(path);
    if (size && fwrite(data, 1, size, out.stream()) != size) return why = path + ": write failed", false;
    out.Commit();
  } catch (const ShowpackError& e) {
    return why = e.message, false;
  }
  return true;
}

int SideParam(const StudioRequest& req, const char* name, int fallback) {
  const std::string v = req.Param(name);
  const int n = v.empty() ? fallback : atoi(v.c_str());
  return n < 1 ? 1 : n > kMaxStudioPreviewSide ? kMaxStudioPreviewSide : n;
}

// An upload's answer: where the file is, and for a picture the items the page adds for it.
Json Uploaded(const std::string& file, const std::string& kind, bool stored, const Json& made) {
  Json answer = {{"file", file}, {"kind", kind}, {"stored", stored}};
  for (auto it = made.begin(); it != made.end(); ++it) answer[it.key()] = *it;
  return answer;
}

// The preparation fields of a thumbnail's picture and of its show, as the page sends them (JSON
// objects such as {"maxSize": "3840x2160"}); what is not given or wrong is left at the defaults.
PrepareSettings PrepareOfRequest(const StudioRequest& req) {
  PrepareFields own, show;
  for (auto [name, fields] : {std::pair<const char*, PrepareFields*>{"prepare", &own}, {"pictures", &show}}) {
    const Json value = Json::parse(req.Param(name), nullptr, false);
    if (!value.is_object()) continue;
    static const ItemContext kContext = {0, "picture", "", ""};
    std::vector<Problem> errors;  // the page's problem list reports them
    FieldReader reader(value, kContext, errors);
    ReadPrepareFields(reader, *fields);
  }
  return ResolvePrepare(own, show);
}

}  // namespace

std::string StudioRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

void StudioReply::Reply(int code, const Json& json) {
  status = code;
  // A file name on disk need not be UTF-8: such bytes are answered as U+FFFD, never as a failure.
  SetContent(json.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
}

StudioApi::StudioApi(const std::string& description) : description_(description), folder_(DirName(description)) {
  NoteOpenedFiles();
}

std::string StudioApi::DescriptionName() const { return BaseName(description_); }

// A path from the page, held to the folder; false after answering the request.
bool StudioApi::ShowPath(const std::string& given, std::string& relative, StudioReply& res) const {
  std::string why;
  if (!NormaliseShowPath(given, relative, why)) return res.Refuse(403, given + ": " + why), false;
  if (!StaysInsideFolder(folder_, relative)) return res.Refuse(403, given + ": leads outside the show's folder"), false;
  return true;
}

bool StudioApi::Body(const StudioRequest& req, StudioReply& res, Json& body) {
  // A body holds a description one level down: its limits are a description's.
  if (JsonDepth(req.body, kMaxDescriptionDepth + 1) > kMaxDescriptionDepth + 1)
    return res.Refuse(413, "the body nests deeper than " + std::to_string(kMaxDescriptionDepth) +
                               " levels, the most a show description may"), false;
  body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return res.Refuse(400, "the body is not a JSON object"), false;
  return true;
}

StudioApi::Json StudioApi::ShowState() {
  Json state = {{"description", DescriptionName()}, {"folder", folder_.empty() ? "." : folder_}};
  Json names = Json::array();
  for (int id = 0; id < kEffectCount; ++id) names.push_back(kEffects.NameOf(id) ? kEffects.NameOf(id) : EffectName(id));
  state["effects"] = names;
  // the effects a photo added in the studio rotates through, as 'showpack new' does
  state["photoEffects"] = Json::array();
  for (int i = 0; i < kPhotoEffectCount; ++i) state["photoEffects"].push_back(kPhotoEffects[i]);
#ifdef SS_SHOWPACK_RENDER
  state["canRender"] = true;
#else
  state["canRender"] = false;
#endif
  std::string text;
  uint64_t size;
  if (!RegularFileSize(description_, size)) {
    state["text"] = nullptr;  // a new show
    state["revision"] = "";
    state["problems"] = Json::array();
    return state;
  }
  if (!ReadWholeFile(description_, text, kMaxDescriptionBytes)) {
    state["text"] = nullptr;
    state["problems"] = Json::array({Json{{"location", ""}, {"message", DescriptionName() + ": " +
        (errno == EFBIG ? TooLarge() : std::string("cannot be read"))}}});
    state["unreadable"] = true;
    return state;
  }
  state["text"] = text;
  state["revision"] = TextRevision(text);
  // A text that is not JSON (or past the limits) is shown with its error; Save never writes over it.
  if (!TextProblem(text).empty()) state["unreadable"] = true;
  state["problems"] = Problems();
  return state;
}

StudioApi::Json StudioApi::Problems() const {
  Json list = Json::array();
  for (const ShowProblem& p : FindShowProblems(description_))
    list.push_back(Json{{"location", p.location}, {"message", p.message}});
  return list;
}

void StudioApi::GetShow(const StudioRequest&, StudioReply& res) { res.Reply(200, ShowState()); }

void StudioApi::Save(const StudioRequest& req, StudioReply& res) {
  Json body;
  if (!Body(req, res, body)) return;
  if (!body.contains("description") || !body["description"].is_object())
    return res.Refuse(400, "give the show as {\"description\": {...}}");
  std::string current;
  uint64_t size;
  const bool exists = RegularFileSize(description_, size);
  if (exists && !ReadWholeFile(description_, current, kMaxDescriptionBytes))
    return res.Refuse(errno == EFBIG ? 409 : 500, "cannot read " + DescriptionName());
  const std::string problem = exists ? TextProblem(current) : "";
  if (!problem.empty())
    return res.Refuse(409, DescriptionName() + " is " + (problem == "not valid JSON" ? "" : "past the limits: ") + problem +
                               "; it is left as it is: mend it by hand and reload");
  const std::string revision = body.value("revision", std::string());
  if ((exists ? TextRevision(current) : std::string()) != revision)
    return res.Refuse(409, DescriptionName() + " was changed by another program since the page read it; reload to see it");
  const std::string text = exists ? FormatDescription(body["description"], current) : FormatDescription(body["description"]);
  if (text.size() > kMaxDescriptionBytes)
    return res.Refuse(413, "the show would be " + TextProblem(text) + "; it was not saved");
  std::string why;
  if (!WriteWholeFile(description_, text.data(), text.size(), why)) return res.Refuse(500, why);
  res.Reply(200, Json{{"revision", TextRevision(text)}, {"problems", Problems()}});
}

void StudioApi::Upload(const StudioRequest& req, StudioReply& res) {
  Json body;
  if (!Body(req, res, body)) return;
  if (!body.contains("name") || !body["name"].is_string() || !body.contains("data") || !body["data"].is_string())
    return res.Refuse(400, "give the file as {\"name\": ..., \"data\": BASE64}");
  const std::string given = body["name"];
  std::vector<unsigned char> data;
  if (!DecodeBase64(body["data"].get_ref<const std::string&>(), data, kMaxUploadBytes))
    return res.Refuse(413, given + ": not sent whole, or larger than " + std::to_string(kMaxUploadBytes >> 20) + " MB");
  const std::vector<unsigned char> head(data.begin(), data.begin() + std::min(data.size(), kContentHeadBytes));
  std::string kind;
  Json made;  // what 'showpack new' makes of a picture: its item and its slide
  if (CheckImageHead(head).empty()) {
    ReadyPicture ready;
    std::string why;
    if (!MakeReadyPicture(data.data(), data.size(), PrepareSettings(), ready, why)) return res.Refuse(415, given + ": " + why);
    kind = "picture";
    made["picture"] = PhotoPictureItem("", "", ready.readyWidth, ready.readyHeight);
    made["slide"] = PhotoSlideItems("", "", PhotoShowOptions().delayMs);
  } else if (MediaTypeOfHead(head) >= 0) {
    kind = "media";
  } else {
    return res.Refuse(415, given + ": not a picture (BMP, JPEG, PNG, PCX, TGA) nor a sound or video (WAV, MP3, MIDI, AVI); it was not stored");
  }
  // A name already taken by other content gets a number: an upload never replaces a file.
  const std::string name = UploadFileName(given);
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  std::string chosen = name;
  for (int n = 2;; ++n) {
    uint64_t size;
    const bool reserved = IsOwnName(chosen);
    if (!reserved && !RegularFileSize(FolderPath(chosen), size)) break;
    std::string existing;
    if (!reserved && size == data.size() && ReadWholeFile(FolderPath(chosen), existing) &&
        !memcmp(existing.data(), data.data(), data.size()))
      return res.Reply(200, Uploaded(chosen, kind, false, made));
    if (n > 9999) return res.Refuse(409, given + ": no free name");
    chosen = stem + "-" + std::to_string(n) + ext;
  }
  std::string relative;
  if (!ShowPath(chosen, relative, res)) return;
  std::string why;
  if (!WriteWholeFile(FolderPath(relative), data.data(), data.size(), why)) return res.Refuse(500, why);
  res.Reply(200, Uploaded(relative, kind, true, made));
}

void StudioApi::NoteOpenedFiles() {
  std::string text;
  if (!ReadWholeFile(description_, text, kMaxDescriptionBytes) || !TextProblem(text).empty()) return;
  const Json show = Json::parse(text, nullptr, false);
  if (show.is_discarded()) return;
  std::vector<const Json*> todo{&show};
  while (!todo.empty()) {
    const Json* j = todo.back();
    todo.pop_back();
    if (j->is_object()) {
      auto file = j->find("file");
      if (file != j->end() && file->is_string() && !file->get_ref<const std::string&>().empty()) {
        const std::string& given = file->get_ref<const std::string&>();
        openedFiles_.insert(given);
        const std::string resolved = ResolvedPath(IsAbsolutePath(given) ? given : folder_ + given);
        if (!resolved.empty()) openedPaths_.insert(resolved);
      }
    }
    if (j->is_structured())
      for (const Json& child : *j) todo.push_back(&child);
  }
}

void StudioApi::Thumbnail(const StudioRequest& req, StudioReply& res) {
  const std::string given = req.Param("file");
  std::string relative, path;
  if (NamedByDescription(given)) {  // read only, and only what the author's description names
    relative = given;
    path = IsAbsolutePath(given) ? given : folder_ + given;
  } else {
    if (!ShowPath(given, relative, res)) return;
    path = FolderPath(relative);
  }
  // The picture as the build makes it ready (upright, and the size it is stored at): the saver
  // shows that, not the file as it lies.
  std::string bytes, why;
  if (!ReadWholeFile(path, bytes, kMaxThumbnailSource)) return res.Refuse(404, relative + ": cannot be read");
  ReadyPicture ready;
  if (!MakeReadyPicture((const uint8_t*)bytes.data(), bytes.size(), PrepareOfRequest(req), ready, why))
    return res.Refuse(404, relative + ": " + why);
  bytes.clear();
  PixelBuffer picture, thumb;
  picture.width = ready.width, picture.height = ready.height;
  picture.rgb.swap(ready.rgb);
  FitPicture(picture, SideParam(req, "w", 160), SideParam(req, "h", 120), thumb);
  const std::vector<unsigned char> bmp = EncodeBmp(thumb);
  res.SetHeader("X-Picture-Size", std::to_string(ready.readyWidth) + "x" + std::to_string(ready.readyHeight));
  res.SetContent(std::string((const char*)bmp.data(), bmp.size()), "image/bmp");
}

// {effect, speed, width, height, from, to}: from and to are packed RGB in base64 (from may be
// null: a black screen). Answers the frames one after another, packed RGB.
void StudioApi::Effect(const StudioRequest& req, StudioReply& res) {
  Json body;
  if (!Body(req, res, body)) return;
  int effect = 0, speed = 100, w = 0, h = 0;
  for (auto [key, value] : {std::pair<const char*, int*>{"effect", &effect}, {"speed", &speed}, {"width", &w}, {"height", &h}}) {
    const auto it = body.find(key);
    if (it == body.end()) continue;
    // An item's fields are 32-bit integers: anything else is no value the saver could be given.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > (uint64_t)INT32_MAX) ||
        (!it->is_number_unsigned() && (it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)))
      return res.Refuse(400, std::string(key) + " must be a whole number of 32 bits");
    *value = (int)it->get<int64_t>();
  }
  if (effect < 0 || effect >= kEffectCount) return res.Refuse(400, "effect must be 0.." + std::to_string(kEffectCount - 1));
  if (w < 1 || h < 1 || w > kMaxStudioPreviewSide || h > kMaxStudioPreviewSide)
    return res.Refuse(400, "width and height must be 1.." + std::to_string(kMaxStudioPreviewSide));
  const size_t bytes = (size_t)w * h * 3;
  PixelBuffer from, to;
  from.Resize(w, h);
  to.Resize(w, h);
  std::vector<unsigned char> raw;
  for (auto [key, buffer] : {std::pair<const char*, PixelBuffer*>{"from", &from}, {"to", &to}}) {
    if (!body.contains(key) || body[key].is_null()) continue;
    if (!body[key].is_string() || !DecodeBase64(body[key].get_ref<const std::string&>(), raw, bytes) || raw.size() != bytes)
      return res.Refuse(400, std::string(key) + " must be width x height packed RGB in base64");
    memcpy(buffer->rgb.data(), raw.data(), bytes);
  }
  EffectFrames frames;
  RenderEffectFrames(effect, speed, from, to, frames, &cancel_);
  std::string out;
  out.reserve(frames.frames.size() * bytes);
  Json durations = Json::array();
  for (size_t i = 0; i < frames.frames.size(); ++i) {
    out.append((const char*)frames.frames[i].data(), bytes);
    durations.push_back(frames.centiseconds[i]);
  }
  res.SetHeader("X-Frames", std::to_string(frames.frames.size()));
  res.SetHeader("X-Frames-Drawn", std::to_string(frames.framesDrawn));
  res.SetHeader("X-Frame-Centiseconds", durations.dump());
  if (frames.cut) res.SetHeader("X-Effect-Cut", "1");  // shortened: the last frame is where it ends
  res.SetContent(std::move(out), "application/octet-stream");
}

// The description, its lock and its build are the studio's own: an upload never takes their names
// (in any case, as Windows compares them), even before they exist.
bool StudioApi::IsOwnName(const std::string& name) const {
  auto lower = [](std::string t) {
    for (char& c : t) c = (char)tolower((unsigned char)c);
    return t;
  };
  const std::string n = lower(name), own = lower(DescriptionName());
  return n == own || n == own + ".lock" || n == lower(ScrName());
}

std::string StudioApi::ScrName() const {
  std::string name = DescriptionName();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name + ".scr";
}

// What a build from the page embeds is what the author chose: files in the show's folder, and the
// pictures and media outside it that the description named when the studio opened it (a show made
// by new). Whatever else a saved description names (a page, or another program, may have written
// it) is refused, and so is what showpack build would take only with --allow-outside.
std::vector<Problem> StudioApi::ForeignFiles(const ShowDescription& show) const {
  std::vector<Problem> problems;
  for (const EmbeddedFile& f : EmbeddedFiles(show, folder_)) {
    if (!f.outside) continue;
    const bool opened = openedPaths_.count(ResolvedPath(f.path)) > 0;
    if (opened && f.pictureOrMedia) continue;
    Problem p;
    p.file = description_;
    p.message = "file \"" + f.path + "\" lies outside the show's folder and " +
                (opened ? std::string("is neither a picture nor media by its content")
                        : std::string("was not in the show when the studio opened it")) +
                ": the studio does not embed it; copy it into the folder, or build with showpack build";
    problems.push_back(p);
  }
  return problems;
}

// Builds the saved description exactly as `showpack build` does, into NAME.scr beside it.
void StudioApi::Build(const StudioRequest& req, StudioReply& res) {
  Json body;
  if (!Body(req, res, body)) return;
  const std::string target = FolderPath(ScrName());
  const std::string runtime = runtime_.empty() ? showpack::DefaultRuntime(ExecutableDir(nullptr)) : runtime_;
  std::unique_ptr<showpack::Show> show;
  showpack::Built built;
  showpack::Result r = showpack::LoadDescription(description_, showpack::LoadSettings(), show);
  if (r.ok()) r.problems = ForeignFiles(show->Model()), r.exitCode = r.problems.empty() ? kExitOk : kExitInvalidShow;
  if (r.ok()) {
    const showpack::Result checked = showpack::CheckRuntime(runtime, !runtime_.empty());
    showpack::Result done = checked.ok() ? showpack::Build(*show, runtime, target, built, nullptr, &cancel_) : checked;
    r.exitCode = done.exitCode;
    r.problems.insert(r.problems.end(), done.problems.begin(), done.problems.end());
  }
  if (!r.ok()) {
    Json problems = Json::array();
    for (const ShowProblem& p : ShowProblems(r.problems, description_))
      problems.push_back(Json{{"location", p.location}, {"message", p.message}});
    return res.Reply(422, Json{{"error", "the show was not built"}, {"problems", problems}});
  }
  // what build says on its output, as it says it
  std::string report;
  for (const Problem& p : r.problems)
    if (p.severity == Severity::kReport || p.severity == Severity::kNote) report += "showpack: " + p.Labelled() + "\n";
  report += "showpack: " + showpack::Describe(built);
  uint64_t size = 0;
  RegularFileSize(target, size);
  res.Reply(200, Json{{"file", ScrName()}, {"size", size}, {"report", report}});
}

// The name for the browser to save under: filename* carries it in UTF-8 (RFC 6266), filename the
// ASCII stand-in older browsers take.
static std::string AttachmentHeader(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string ascii, encoded;
  for (unsigned char c : name) {
    ascii += c < 0x80 && c != '"' && c != '\\' ? (char)c : '_';
    if (isalnum(c) || strchr("-._~", c)) encoded += (char)c;
    else encoded += '%', encoded += kHex[c >> 4], encoded += kHex[c & 15];
  }
  const std::string plain = "attachment; filename=\"" + ascii + "\"";
  return ascii == name ? plain : plain + "; filename*=UTF-8''" + encoded;
}

void StudioApi::Download(const StudioRequest& req, StudioReply& res) {
  std::string relative;
  if (!ShowPath(req.Param("file"), relative, res)) return;
  if (relative.size() < 4 || relative.compare(relative.size() - 4, 4, ".scr") != 0)
    return res.Refuse(403, relative + ": only a built screen saver is offered for download");
  std::string bytes;
  if (!ReadWholeFile(FolderPath(relative), bytes)) return res.Refuse(404, relative + ": not built yet");
  res.SetHeader("Content-Disposition", AttachmentHeader(UploadFileName(BaseName(relative))));
  res.SetContent(std::move(bytes), "application/octet-stream");
}

#ifdef SS_SHOWPACK_RENDER
// {width, height, fps}: the saved show played by `showpack render` into PNG frames, answered one
// after another (their sizes in X-Frame-Sizes), with render's report in X-Render-Report.
void StudioApi::Render(const StudioRequest& req, StudioReply& res) {
  Json body;
  if (!Body(req, res, body)) return;
  const int w = body.value("width", 480), h = body.value("height", 360), fps = body.value("fps", 5);
  if (w < 16 || h < 16 || w > 1920 || h > 1200) return res.Refuse(400, "width and height must be 16..1920 and 16..1200");
  if (fps < 1 || fps > 30) return res.Refuse(400, "fps must be 1..30");
  // The saved show as build makes it, then played (its registry let go first: the playing holds one).
  PayloadFile payload;
  showpack::Result r;
  {
    std::unique_ptr<showpack::Show> show;
    r = showpack::LoadDescription(description_, showpack::LoadSettings(), show);
    if (r.ok()) r = showpack::ShowPayload(*show, payload);
  }
  // Every frame as a PNG file's bytes, one after another. The playing is cut (the frames so far
  // answered) once it has worked kMaxRenderWorkSeconds here, its frames pass kMaxRenderBytes, or
  // the studio stops.
  struct PngFrames : FrameSink {
    explicit PngFrames(const std::atomic<bool>& stop) : cancel(stop) {}
    const std::atomic<bool>& cancel;
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(kMaxRenderWorkSeconds);
    std::string frames;
    Json sizes = Json::array();
    double cutAt = -1;
    void Frame(const PixelBuffer& screen, double seconds) override {
      if (cancel || std::chrono::steady_clock::now() > deadline || frames.size() > kMaxRenderBytes) {
        cutAt = seconds;
        Fail(kExitIo, "the preview was cut");  // ends the playing; the frames so far are answered
      }
      std::string png, why;
      if (!EncodePngFrame(screen, png, why)) Fail(kExitIo, "a frame cannot be made: " + why);
      frames += png;
      sizes.push_back(png.size());
    }
  } sink(cancel_);
  RenderSpan span;
  span.input = description_;
  span.width = w, span.height = h, span.fps = fps;
  Playing played;
  if (r.ok()) r = showpack::Render(payload, span, &sink, played);
  const bool cut = !r.ok() && sink.cutAt >= 0;
  if (cut) played.seconds = sink.cutAt;
  if (!r.ok() && !cut) {
    Json problems = Json::array();
    for (const ShowProblem& p : ShowProblems(r.problems, description_))
      problems.push_back(Json{{"location", p.location}, {"message", p.message}});
    return res.Reply(422, Json{{"error", "the show could not be played"}, {"problems", problems}});
  }
  if (cut) res.SetHeader("X-Render-Cut", "1");  // the frames stop where the playing was cut
  res.SetHeader("X-Frame-Sizes", sink.sizes.dump());
  res.SetHeader("X-Frame-Rate", std::to_string(fps));
  // what render says of it, without a file to name
  char said[160];
  snprintf(said, sizeof said, "%zu frames of %dx%d at %d fps, %.3f s of show", sink.sizes.size(), w, h, fps,
           played.seconds);
  std::string report = said;
  if (cut) report += " (cut: a longer preview takes too long here; render the whole show with showpack render)";
  if (!played.media.empty()) report += "\n  sound: only an MP4 gets sound";
  for (const MediaStart& m : played.media) {
    char line[64];
    snprintf(line, sizeof line, "\n  at %8.3f s: ", m.seconds);
    report += line + m.what;
  }
  res.SetHeader("X-Render-Report", Json(report).dump(-1, ' ', true));
  res.SetContent(std::move(sink.frames), "application/octet-stream");
}
#endif
