#include "tools/showpack/studio/studio_server.h"

#include <stdio.h>
#include <string.h>

#include <functional>
#include <mutex>
#include <random>
#include <set>

#include <httplib.h>
#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tools/showpack/cli/commands.h"
#include "tools/showpack/check/content_check.h"
#include "tools/showpack/io/errors.h"
#include "tools/showpack/io/files.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/studio/base64.h"
#include "tools/showpack/studio/description_text.h"
#include "tools/showpack/studio/safe_path.h"
#include "tools/showpack/studio/studio_assets.h"
#include "tools/showpack/studio/studio_pictures.h"
#include "tools/showpack/studio/studio_problems.h"
#include "transitions/effect_ids.h"

#ifdef SS_SHOWPACK_RENDER
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "tools/showpack/render/render_cmd.h"
#endif

using Json = nlohmann::ordered_json;

namespace {

const char kJsonType[] = "application/json";

bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= (unsigned char)(a[i] ^ b[i]);
  return diff == 0;
}

const char* TypeOfName(const std::string& name) {
  const size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  FILE* f = OpenForReading(path);
  if (!f) return false;
  out.clear();
  char buffer[1 << 16];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, got);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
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

// A temporary file, removed when closed. Windows' tmpfile() writes to the drive's root, which a
// user may not write to: there it is made in the user's temporary folder.
FILE* TemporaryStream() {
#ifdef _WIN32
  char folder[MAX_PATH], path[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH || !GetTempFileNameA(folder, "spk", 0, path)) return nullptr;
  return fopen(path, "w+bTD");  // T: kept in memory where it can be; D: deleted on close
#else
  return tmpfile();
#endif
}

// A stdio stream that collects what a command prints.
class Capture {
 public:
  Capture() : stream_(TemporaryStream()) {}
  ~Capture() {
    if (stream_) fclose(stream_);
  }
  FILE* stream() { return stream_ ? stream_ : stderr; }
  std::string Text() {
    std::string text;
    if (!stream_) return text;
    fflush(stream_);
    rewind(stream_);
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, stream_)) > 0;) text.append(buffer, got);
    return text;
  }

 private:
  FILE* stream_;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

struct StudioServer::Impl {
  httplib::Server http;
  std::mutex lock;  // one request at a time touches the show, its files and the item registry
  std::string description, folder, token, runtime;
  int port = 0;

  std::string FolderPath(const std::string& relative) const { return folder + relative; }
  std::string DescriptionName() const { return BaseName(description); }

  static void Reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), kJsonType);
  }
  static void Refuse(httplib::Response& res, int status, const std::string& message) {
    Reply(res, status, Json{{"error", message}});
  }

  // A path from the page, held to the folder; false after answering the request.
  bool ShowPath(const std::string& given, std::string& relative, httplib::Response& res) const {
    std::string why;
    if (!NormaliseShowPath(given, relative, why)) return Refuse(res, 403, given + ": " + why), false;
    if (!StaysInsideFolder(folder, relative))
      return Refuse(res, 403, given + ": leads outside the show's folder"), false;
    return true;
  }

  // Every request: token, Host, and for a POST a JSON body from this page's own origin.
  httplib::Server::HandlerResponse Screen(const httplib::Request& req, httplib::Response& res) const {
    using R = httplib::Server::HandlerResponse;
    std::string given = req.get_param_value("token");
    if (given.empty()) given = req.get_header_value("X-Studio-Token");
    if (!SameSecret(given, token)) return Refuse(res, 403, "this page needs the address showpack studio printed"), R::Handled;
    const std::string host = req.get_header_value("Host");
    const std::string p = ":" + std::to_string(port);
    if (host != "127.0.0.1" + p && host != "localhost" + p) return Refuse(res, 403, "unknown host " + host), R::Handled;
    if (req.method != "GET" && req.method != "POST") return Refuse(res, 405, req.method + " is not answered"), R::Handled;
    if (req.method == "POST") {
      const std::string origin = req.get_header_value("Origin");
      if (!origin.empty() && origin != "http://127.0.0.1" + p && origin != "http://localhost" + p)
        return Refuse(res, 403, "requests from " + origin + " are refused"), R::Handled;
      if (req.get_header_value("Sec-Fetch-Site") == "cross-site") return Refuse(res, 403, "cross-site request"), R::Handled;
      const std::string type = req.get_header_value("Content-Type");
      if (type.compare(0, strlen(kJsonType), kJsonType) != 0)
        return Refuse(res, 415, "a request that changes something sends JSON"), R::Handled;
    }
    return R::Unhandled;
  }

  // The POST body as a JSON object; false after answering the request.
  static bool Body(const httplib::Request& req, httplib::Response& res, Json& body) {
    body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(res, 400, "the body is not a JSON object"), false;
    return true;
  }

  void Page(const httplib::Request&, httplib::Response& res) const {
    const StudioAsset* page = FindStudioAsset("index.html");
    if (!page) return Refuse(res, 500, "showpack was built without its page");
    std::string html((const char*)page->data, page->size);
    // Module imports carry no query: an import map adds the token to each of the page's scripts.
    Json imports = Json::object();
    for (size_t i = 0; i < kStudioAssetCount; ++i) {
      const std::string name = kStudioAssets[i].name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0)
        imports["./" + name] = "./" + name + "?token=" + token;
    }
    const std::string head = "<meta name=\"studio-token\" content=\"" + token + "\">\n"
                             "<script type=\"importmap\">" + Json{{"imports", imports}}.dump() + "</script>\n";
    // The page's own references to its files carry the token as well.
    for (size_t i = 0; i < kStudioAssetCount; ++i) {
      const std::string name = kStudioAssets[i].name;
      for (const std::string& ref : {"=\"" + name + "\"", "=\"./" + name + "\""}) {
        size_t r;
        while ((r = html.find(ref)) != std::string::npos) html.replace(r, ref.size(), "=\"./" + name + "?token=" + token + "\"");
      }
    }
    const size_t at = html.find("<!--studio-head-->");
    if (at != std::string::npos) html.replace(at, strlen("<!--studio-head-->"), head);
    res.set_content(html, TypeOfName("index.html"));
  }

  void Asset(const httplib::Request& req, httplib::Response& res) const {
    const std::string name = req.matches[1];
    const StudioAsset* asset = FindStudioAsset(name.c_str());
    if (!asset || name == "index.html") return Refuse(res, 404, name + ": no such file");
    res.set_content((const char*)asset->data, asset->size, TypeOfName(name));
  }

  Json ShowState() {
    Json state = {{"description", DescriptionName()}, {"folder", folder.empty() ? "." : folder}};
    Json names = Json::array();
    for (int id = 0; id < kEffectCount; ++id) names.push_back(kEffects.NameOf(id) ? kEffects.NameOf(id) : EffectName(id));
    state["effects"] = names;
#ifdef SS_SHOWPACK_RENDER
    state["canRender"] = true;
#else
    state["canRender"] = false;
#endif
    std::string text;
    uint64_t size;
    if (!RegularFileSize(description, size)) {
      state["text"] = nullptr;  // a new show
      state["revision"] = "";
      state["problems"] = Json::array();
      return state;
    }
    if (!ReadWholeFile(description, text)) {
      state["text"] = nullptr;
      state["problems"] = Json::array({Json{{"location", ""}, {"message", "cannot read " + DescriptionName()}}});
      state["unreadable"] = true;
      return state;
    }
    state["text"] = text;
    state["revision"] = TextRevision(text);
    // A text that is not JSON is shown with its error; Save never writes over it.
    if (Json::parse(text, nullptr, false).is_discarded()) state["unreadable"] = true;
    state["problems"] = Problems();
    return state;
  }

  Json Problems() const {
    Json list = Json::array();
    for (const ShowProblem& p : FindShowProblems(description))
      list.push_back(Json{{"location", p.location}, {"message", p.message}});
    return list;
  }

  void GetShow(const httplib::Request&, httplib::Response& res) { Reply(res, 200, ShowState()); }

  void Save(const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (!Body(req, res, body)) return;
    if (!body.contains("description") || !body["description"].is_object())
      return Refuse(res, 400, "give the show as {\"description\": {...}}");
    std::string current;
    uint64_t size;
    const bool exists = RegularFileSize(description, size);
    if (exists && !ReadWholeFile(description, current)) return Refuse(res, 500, "cannot read " + DescriptionName());
    if (exists && Json::parse(current, nullptr, false).is_discarded())
      return Refuse(res, 409, DescriptionName() + " is not valid JSON; it is left as it is: mend it by hand and reload");
    const std::string revision = body.value("revision", std::string());
    if ((exists ? TextRevision(current) : std::string()) != revision)
      return Refuse(res, 409, DescriptionName() + " was changed by another program since the page read it; reload to see it");
    const std::string text = FormatDescription(body["description"]);
    std::string why;
    if (!WriteWholeFile(description, text.data(), text.size(), why)) return Refuse(res, 500, why);
    Reply(res, 200, Json{{"revision", TextRevision(text)}, {"problems", Problems()}});
  }

  void Upload(const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (!Body(req, res, body)) return;
    if (!body.contains("name") || !body["name"].is_string() || !body.contains("data") || !body["data"].is_string())
      return Refuse(res, 400, "give the file as {\"name\": ..., \"data\": BASE64}");
    const std::string given = body["name"];
    std::vector<unsigned char> data;
    if (!DecodeBase64(body["data"].get_ref<const std::string&>(), data, kMaxUploadBytes))
      return Refuse(res, 413, given + ": not sent whole, or larger than " + std::to_string(kMaxUploadBytes >> 20) + " MB");
    const std::vector<unsigned char> head(data.begin(), data.begin() + std::min(data.size(), kContentHeadBytes));
    std::string kind;
    if (CheckImageHead(head).empty()) {
      PixelBuffer pixels;
      std::string why;
      if (!DecodePictureBytes(data.data(), data.size(), pixels, why)) return Refuse(res, 415, given + ": " + why);
      kind = "picture";
    } else if (MediaTypeOfHead(head) >= 0) {
      kind = "media";
    } else {
      return Refuse(res, 415, given + ": not a picture (BMP, JPEG, PNG, PCX, TGA) nor a sound or video (WAV, MP3, MIDI, AVI); it was not stored");
    }
    // A name already taken by other content gets a number: an upload never replaces a file.
    const std::string name = UploadFileName(given);
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    std::string chosen = name;
    for (int n = 2;; ++n) {
      uint64_t size;
      if (!RegularFileSize(FolderPath(chosen), size)) break;
      std::string existing;
      if (size == data.size() && ReadWholeFile(FolderPath(chosen), existing) &&
          !memcmp(existing.data(), data.data(), data.size()))
        return Reply(res, 200, Json{{"file", chosen}, {"kind", kind}, {"stored", false}});
      if (n > 9999) return Refuse(res, 409, given + ": no free name");
      chosen = stem + "-" + std::to_string(n) + ext;
    }
    std::string relative;
    if (!ShowPath(chosen, relative, res)) return;
    std::string why;
    if (!WriteWholeFile(FolderPath(relative), data.data(), data.size(), why)) return Refuse(res, 500, why);
    Reply(res, 200, Json{{"file", relative}, {"kind", kind}, {"stored", true}});
  }

  static int SideParam(const httplib::Request& req, const char* name, int fallback) {
    const std::string v = req.get_param_value(name);
    const int n = v.empty() ? fallback : atoi(v.c_str());
    return n < 1 ? 1 : n > kMaxStudioPreviewSide ? kMaxStudioPreviewSide : n;
  }

  // The files the description named when the studio opened it. A show made by 'new' refers to
  // photos where they lie: those, and only those, are shown as thumbnails although they are outside
  // the folder. What the page saves later widens nothing.
  std::set<std::string> openedFiles;

  void NoteOpenedFiles() {
    std::string text;
    if (!ReadWholeFile(description, text)) return;
    const Json show = Json::parse(text, nullptr, false);
    if (show.is_discarded()) return;
    std::vector<const Json*> todo{&show};
    while (!todo.empty()) {
      const Json* j = todo.back();
      todo.pop_back();
      if (j->is_object()) {
        auto file = j->find("file");
        if (file != j->end() && file->is_string() && !file->get_ref<const std::string&>().empty())
          openedFiles.insert(file->get<std::string>());
      }
      if (j->is_structured())
        for (const Json& child : *j) todo.push_back(&child);
    }
  }
  bool NamedByDescription(const std::string& given) const { return openedFiles.count(given) > 0; }

  void Thumbnail(const httplib::Request& req, httplib::Response& res) {
    const std::string given = req.get_param_value("file");
    std::string relative, path;
    if (NamedByDescription(given)) {  // read only, and only what the author's description names
      relative = given;
      path = IsAbsolutePath(given) ? given : folder + given;
    } else {
      if (!ShowPath(given, relative, res)) return;
      path = FolderPath(relative);
    }
    PixelBuffer picture, thumb;
    std::string why;
    if (!DecodePictureFile(path, picture, why)) return Refuse(res, 404, relative + ": " + why);
    FitPicture(picture, SideParam(req, "w", 160), SideParam(req, "h", 120), thumb);
    const std::vector<unsigned char> bmp = EncodeBmp(thumb);
    res.set_header("X-Picture-Size", std::to_string(picture.width) + "x" + std::to_string(picture.height));
    res.set_content((const char*)bmp.data(), bmp.size(), "image/bmp");
  }

  // {effect, speed, width, height, from, to}: from and to are packed RGB in base64 (from may be
  // null: a black screen). Answers the frames one after another, packed RGB.
  void Effect(const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (!Body(req, res, body)) return;
    const int effect = body.value("effect", 0), speed = body.value("speed", 100);
    const int w = body.value("width", 0), h = body.value("height", 0);
    if (effect < 0 || effect >= kEffectCount) return Refuse(res, 400, "effect must be 0.." + std::to_string(kEffectCount - 1));
    if (w < 1 || h < 1 || w > kMaxStudioPreviewSide || h > kMaxStudioPreviewSide)
      return Refuse(res, 400, "width and height must be 1.." + std::to_string(kMaxStudioPreviewSide));
    const size_t bytes = (size_t)w * h * 3;
    PixelBuffer from, to;
    from.Resize(w, h);
    to.Resize(w, h);
    std::vector<unsigned char> raw;
    for (auto [key, buffer] : {std::pair<const char*, PixelBuffer*>{"from", &from}, {"to", &to}}) {
      if (!body.contains(key) || body[key].is_null()) continue;
      if (!body[key].is_string() || !DecodeBase64(body[key].get_ref<const std::string&>(), raw, bytes) || raw.size() != bytes)
        return Refuse(res, 400, std::string(key) + " must be width x height packed RGB in base64");
      memcpy(buffer->rgb.data(), raw.data(), bytes);
    }
    EffectFrames frames;
    RenderEffectFrames(effect, speed, from, to, frames);
    std::string out;
    out.reserve(frames.frames.size() * bytes);
    Json durations = Json::array();
    for (size_t i = 0; i < frames.frames.size(); ++i) {
      out.append((const char*)frames.frames[i].data(), bytes);
      durations.push_back(frames.centiseconds[i]);
    }
    res.set_header("X-Frames", std::to_string(frames.frames.size()));
    res.set_header("X-Frames-Drawn", std::to_string(frames.framesDrawn));
    res.set_header("X-Frame-Centiseconds", durations.dump());
    res.set_content(out, "application/octet-stream");
  }

  std::string ScrName() const {
    std::string name = DescriptionName();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name + ".scr";
  }

  // Builds the saved description exactly as `showpack build` does, into NAME.scr beside it.
  void Build(const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (!Body(req, res, body)) return;
    const std::string target = FolderPath(ScrName());
    Capture out, err;
    std::vector<std::string> args = {"build", description, "-o", target};
    if (!runtime.empty()) args.insert(args.end(), {"--runtime", runtime});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    const int code = RunBuild((int)argv.size(), argv.data(), out.stream(), err.stream());
    if (code != kExitOk) {
      Json problems = Json::array();
      std::string report = Trimmed(err.Text());
      if (report.compare(0, 10, "showpack: ") == 0) report = report.substr(10);
      for (const ShowProblem& p : SplitProblems(report, description))
        problems.push_back(Json{{"location", p.location}, {"message", p.message}});
      return Reply(res, 422, Json{{"error", "the show was not built"}, {"problems", problems}});
    }
    uint64_t size = 0;
    RegularFileSize(target, size);
    Reply(res, 200, Json{{"file", ScrName()}, {"size", size}, {"report", Trimmed(out.Text())}});
  }

  void Download(const httplib::Request& req, httplib::Response& res) {
    std::string relative;
    if (!ShowPath(req.get_param_value("file"), relative, res)) return;
    if (relative.size() < 4 || relative.compare(relative.size() - 4, 4, ".scr") != 0)
      return Refuse(res, 403, relative + ": only a built screen saver is offered for download");
    std::string bytes;
    if (!ReadWholeFile(FolderPath(relative), bytes)) return Refuse(res, 404, relative + ": not built yet");
    res.set_header("Content-Disposition", "attachment; filename=\"" + UploadFileName(BaseName(relative)) + "\"");
    res.set_content(bytes, "application/octet-stream");
  }

#ifdef SS_SHOWPACK_RENDER
  // {width, height, fps}: the saved show played by `showpack render` into PNG frames, answered one
  // after another (their sizes in X-Frame-Sizes), with render's report in X-Render-Report.
  void Render(const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (!Body(req, res, body)) return;
    const int w = body.value("width", 480), h = body.value("height", 360), fps = body.value("fps", 5);
    if (w < 16 || h < 16 || w > 1920 || h > 1200) return Refuse(res, 400, "width and height must be 16..1920 and 16..1200");
    if (fps < 1 || fps > 30) return Refuse(res, 400, "fps must be 1..30");
    char folder[] = "/tmp/showpack-studio-render-XXXXXX";
    if (!mkdtemp(folder)) return Refuse(res, 500, "no temporary folder for the frames");
    Capture out, err;
    std::vector<std::string> args = {"render", description, "-o", folder, "--size",
                                     std::to_string(w) + "x" + std::to_string(h), "--fps", std::to_string(fps)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    const int code = RunRender((int)argv.size(), argv.data(), out.stream(), err.stream());
    std::vector<std::string> names;
    if (DIR* d = opendir(folder)) {
      while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string frames;
    Json sizes = Json::array();
    for (const std::string& name : names) {
      std::string bytes;
      const std::string path = std::string(folder) + "/" + name;
      if (code == kExitOk && name.compare(0, 6, "frame_") == 0 && ReadWholeFile(path, bytes))
        frames += bytes, sizes.push_back(bytes.size());
      remove(path.c_str());
    }
    rmdir(folder);
    if (code != kExitOk) {
      std::string report = Trimmed(err.Text());
      if (report.compare(0, 10, "showpack: ") == 0) report = report.substr(10);
      Json problems = Json::array();
      for (const ShowProblem& p : SplitProblems(report, description))
        problems.push_back(Json{{"location", p.location}, {"message", p.message}});
      return Reply(res, 422, Json{{"error", "the show could not be played"}, {"problems", problems}});
    }
    res.set_header("X-Frame-Sizes", sizes.dump());
    res.set_header("X-Frame-Rate", std::to_string(fps));
    // The frames' temporary folder means nothing to the page.
    std::string report = Trimmed(out.Text());
    const size_t at = report.find(std::string(folder) + ": ");
    if (at != std::string::npos) report = report.substr(at + strlen(folder) + 2);
    res.set_header("X-Render-Report", Json(report).dump(-1, ' ', true));
    res.set_content(frames, "application/octet-stream");
  }
#endif

  void Routes(StudioServer* owner) {
    http.set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Content-Security-Policy",
                               "default-src 'self'; img-src 'self' data: blob:; script-src 'self' 'unsafe-inline'; "
                               "style-src 'self' 'unsafe-inline'; frame-ancestors 'none'"}});
    // Base64 makes a body a third larger than the file it carries.
    http.set_payload_max_length(kMaxUploadBytes / 3 * 4 + (1 << 16));
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Screen(req, res); });
    auto locked = [this](void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
      return [this, handler](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> hold(lock);
        try {
          (this->*handler)(req, res);
        } catch (const std::exception& e) {
          Refuse(res, 500, std::string("internal error: ") + e.what());
        }
      };
    };
    http.Get("/", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
    http.Get(R"(/([A-Za-z0-9_-]+\.(?:js|css|svg|png)))",
             [this](const httplib::Request& req, httplib::Response& res) { Asset(req, res); });
    http.Get("/api/show", locked(&Impl::GetShow));
    http.Get("/api/thumb", locked(&Impl::Thumbnail));
    http.Get("/api/download", locked(&Impl::Download));
    http.Post("/api/save", locked(&Impl::Save));
    http.Post("/api/upload", locked(&Impl::Upload));
    http.Post("/api/effect", locked(&Impl::Effect));
    http.Post("/api/build", locked(&Impl::Build));
#ifdef SS_SHOWPACK_RENDER
    http.Post("/api/render", locked(&Impl::Render));
#endif
    http.Post("/api/quit", [this, owner](const httplib::Request& req, httplib::Response& res) {
      Json body;
      if (!Body(req, res, body)) return;
      Reply(res, 200, Json{{"stopped", true}});
      std::thread([owner] { owner->Stop(); }).detach();
    });
  }
};

StudioServer::StudioServer(const std::string& description, const std::string& token) : impl_(new Impl) {
  impl_->description = description;
  impl_->folder = DirName(description);
  impl_->token = token;
  impl_->NoteOpenedFiles();
  impl_->Routes(this);
}

StudioServer::~StudioServer() { Stop(); }

bool StudioServer::Bind(int port) {
  if (port == 0) {
    impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
    return impl_->port > 0;
  }
  if (!impl_->http.bind_to_port("127.0.0.1", port)) return false;
  impl_->port = port;
  return true;
}

void StudioServer::SetRuntime(const std::string& path) { impl_->runtime = path; }
int StudioServer::Port() const { return impl_->port; }
void StudioServer::Run() { impl_->http.listen_after_bind(); }
void StudioServer::Stop() { impl_->http.stop(); }

std::string NewStudioToken() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    const uint32_t r = source();
    for (int b = 0; b < 8; ++b) token += kHex[(r >> (b * 4)) & 15];
  }
  return token;
}
