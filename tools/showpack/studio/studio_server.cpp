/*
 * Serves the studio's page and passes its /api requests on to StudioApi. Screen judges each
 * request from its head and returns the lane it runs in, or -1 with the refusal written; Handle
 * then looks the route up again, takes the show's lock if the route needs it, calls the handler
 * and sends its reply. Effects and quit run without that lock, so they go on while a build holds
 * it. The token guards pages, scripts and API alike, which is why Page writes it into every
 * reference the browser will follow.
 */
#include "tools/showpack/studio/studio_server.h"

#include <ctype.h>
#include <string.h>

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/showpack/studio/http_server.h"
#include "tools/showpack/studio/studio_api.h"
#include "tools/showpack/studio/studio_assets.h"

using Json = nlohmann::ordered_json;

namespace {

const char kJsonType[] = "application/json";

// Looks at every character whatever differs, so the time taken does not tell how much of a guess
// was right.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= (unsigned char)(a[i] ^ b[i]);
  return diff == 0;
}

// The default headers include nosniff, so a browser goes by this type alone: a script sent as
// octet-stream would not run.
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

// The studio's answer as the transport writes it.
void Send(StudioReply& reply, HttpReply& out) {
  out.status = reply.status;
  out.type = std::move(reply.type);
  out.body = std::move(reply.body);
  out.headers = std::move(reply.headers);
}

// Only one plain name before the last dot passes: "app.js" does, while ".js", "app.min.js" and
// "lib/app.js" do not. html is left out because index.html goes out only through Page.
bool IsAssetName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  for (size_t i = 0; i < dot; ++i)
    if (!isalnum((unsigned char)name[i]) && name[i] != '_' && name[i] != '-') return false;
  const std::string ext = name.substr(dot + 1);
  return ext == "js" || ext == "css" || ext == "svg" || ext == "png";
}

// Lanes of workers: the page's quick requests, and the work that may take seconds (effects,
// builds, renders), so that the second never keeps the first waiting for a worker.
enum Lane { kQuick = 0, kWork = 1 };
// Indexed by Lane: four quick workers and two for long work, so an effect can still be drawn
// beside one build.
const std::vector<int> kLaneWorkers = {4, 2};
// How long a quick request waits for the show while work holds it, before it is answered busy.
const int kShowWaitSeconds = 4;

}  // namespace

struct StudioServer::Impl {
  using Handler = void (StudioApi::*)(const StudioRequest&, StudioReply&);
  // A null handler marks quit, which Handle answers itself because it needs the server rather than
  // the api.
  struct Route {
    const char* method;
    const char* path;
    Handler handler;
    Lane lane;
    bool touchesShow;  // reads or writes the show, its files or the item registry
  };

  // The body limit is the upload limit in base64 plus 64 KiB for the JSON around it: 3,000,000
  // bytes would give 4,000,000 + 65,536. The callbacks keep this and owner, so neither may move;
  // owner is still being constructed here and is only stored.
  explicit Impl(const std::string& description, StudioServer* owner)
      : api(description),
        http(kLaneWorkers, kMaxUploadBytes / 3 * 4 + (1 << 16),  // base64 makes a body a third larger
             [this](const HttpRequest& req, HttpReply& reply) { return Screen(req, reply); },
             [this, owner](HttpRequest& req, HttpReply& reply) { Handle(req, reply, owner); }) {
    // The page's address carries the token, so no-referrer keeps it out of requests to other
    // places. Inline scripts must stay allowed for the import map that Page inserts.
    http.SetDefaultHeaders({{"Cache-Control", "no-store"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"},
                            {"X-Frame-Options", "DENY"},
                            {"Content-Security-Policy",
                             "default-src 'self'; img-src 'self' data: blob:; script-src 'self' 'unsafe-inline'; "
                             "style-src 'self' 'unsafe-inline'; frame-ancestors 'none'"}});
  }

  StudioApi api;
  std::timed_mutex lock;  // one request at a time touches the show, its files and the item registry
  std::string token;
  // Declared last so that it is destroyed first, while the api, lock and token its callbacks use
  // still exist.
  HttpServer http;

  static const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"GET", "/api/show", &StudioApi::GetShow, kQuick, true},
        {"GET", "/api/thumb", &StudioApi::Thumbnail, kQuick, true},
        {"GET", "/api/download", &StudioApi::Download, kQuick, true},
        {"POST", "/api/save", &StudioApi::Save, kQuick, true},
        {"POST", "/api/upload", &StudioApi::Upload, kQuick, true},
        {"POST", "/api/effect", &StudioApi::Effect, kWork, false},
        {"POST", "/api/build", &StudioApi::Build, kWork, true},
#ifdef SS_SHOWPACK_RENDER
        {"POST", "/api/render", &StudioApi::Render, kWork, true},
#endif
        {"POST", "/api/quit", nullptr, kQuick, false},
    };
    return routes;
  }

  // Method and path must both match exactly, so a GET of /api/save finds nothing and is answered
  // 404.
  static const Route* Find(const std::string& method, const std::string& path) {
    for (const Route& r : Routes())
      if (method == r.method && path == r.path) return &r;
    return nullptr;
  }

  // Every request as soon as its head is in: token, Host, and for a POST a JSON body from this
  // page's own origin; then its route. Nothing of a refused request's body is read.
  int Screen(const HttpRequest& req, HttpReply& out) const {
    StudioReply res;
    auto refuse = [&](int status, const std::string& message) {
      res.Refuse(status, message);
      Send(res, out);
      return -1;
    };
    // Scripts and images are fetched by address and can't set a header, so the query is tried
    // first; other calls may send x-studio-token.
    std::string given = req.Param("token");
    if (given.empty()) given = req.Header("x-studio-token");
    if (!SameSecret(given, token)) return refuse(403, "this page needs the address showpack studio printed");
    const std::string host = req.Header("host");
    const std::string p = ":" + std::to_string(http.Port());
    if (host != "127.0.0.1" + p && host != "localhost" + p) return refuse(403, "unknown host " + host);
    if (req.method != "GET" && req.method != "POST") return refuse(405, req.method + " is not answered");
    if (req.method == "POST") {
      const std::string origin = req.Header("origin");
      // A missing Origin is let through, since clients other than browsers send none.
      if (!origin.empty() && origin != "http://127.0.0.1" + p && origin != "http://localhost" + p)
        return refuse(403, "requests from " + origin + " are refused");
      if (req.Header("sec-fetch-site") == "cross-site") return refuse(403, "cross-site request");
      const std::string type = req.Header("content-type");
      // Only the start is compared, so "application/json; charset=utf-8" passes as well.
      if (type.compare(0, strlen(kJsonType), kJsonType) != 0) return refuse(415, "a request that changes something sends JSON");
    } else if (req.contentLength > 0) {
      return refuse(400, "a GET carries no body");
    }
    // Only the form of an asset's name is checked here; one that was not embedded gets its 404
    // from Asset.
    if (req.method == "GET" && (req.path == "/" || IsAssetName(req.path.substr(1)))) return kQuick;
    if (const Route* route = Find(req.method, req.path)) return route->lane;
    return refuse(404, req.path + ": no such address");
  }

  void Handle(HttpRequest& req, HttpReply& out, StudioServer* owner) {
    StudioReply res;
    const Route* route = Find(req.method, req.path);
    // Screen let through only routes, "/" and asset names, so no route means one of the last two.
    if (!route) {
      if (req.path == "/") Page(res);
      else Asset(req.path.substr(1), res);
      return Send(res, out);
    }
    StudioRequest call;
    call.method = req.method;
    call.path = req.path;
    call.params = std::move(req.params);
    call.body = std::move(req.body);
    if (!route->handler) {  // quit
      Json body;
      // Body has already answered when it returns false, and the studio then keeps running.
      if (StudioApi::Body(call, res, body)) {
        res.Reply(200, Json{{"stopped", true}});
        owner->Stop();
      }
      return Send(res, out);
    }
    // Held until Handle returns, on every path; routes that do not touch the show never take it.
    std::unique_lock<std::timed_mutex> hold(lock, std::defer_lock);
    if (route->touchesShow && !hold.try_lock_for(std::chrono::seconds(kShowWaitSeconds))) {
      res.Refuse(503, "the studio is busy with the show (a build or a render); try again in a moment");
      return Send(res, out);
    }
    try {
      (api.*(route->handler))(call, res);
    } catch (const std::exception& e) {
      // Starts afresh so that nothing the handler had already set goes out with the error.
      res = StudioReply();
      res.Refuse(500, std::string("internal error: ") + e.what());
    }
    Send(res, out);
  }

  void Page(StudioReply& res) const {
    const StudioAsset* page = FindStudioAsset("index.html");
    if (!page) return res.Refuse(500, "showpack was built without its page");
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
        // The search ends because the new text no longer matches: ="app.js" becomes
        // ="./app.js?token=...", where the name is not followed by a quote.
        size_t r;
        while ((r = html.find(ref)) != std::string::npos) html.replace(r, ref.size(), "=\"./" + name + "?token=" + token + "\"");
      }
    }
    const size_t at = html.find("<!--studio-head-->");
    if (at != std::string::npos) html.replace(at, strlen("<!--studio-head-->"), head);
    res.SetContent(std::move(html), TypeOfName("index.html"));
  }

  void Asset(const std::string& name, StudioReply& res) const {
    const StudioAsset* asset = FindStudioAsset(name.c_str());
    if (!asset || name == "index.html") return res.Refuse(404, name + ": no such file");
    res.SetContent(std::string((const char*)asset->data, asset->size), TypeOfName(name));
  }
};

StudioServer::StudioServer(const std::string& description, const std::string& token)
    : impl_(new Impl(description, this)) {
  // Screen reads the token without a lock, so it has to be in place before Bind and Run.
  impl_->token = token;
}

StudioServer::~StudioServer() { Stop(); }

bool StudioServer::Bind(int port) { return impl_->http.Bind(port); }
void StudioServer::SetRuntime(const std::string& path) { impl_->api.SetRuntime(path); }
int StudioServer::Port() const { return impl_->http.Port(); }
bool StudioServer::Run() { return impl_->http.Run(); }
void StudioServer::Stop() {
  // Cancelling comes first so that an effect under way ends early and frees its worker. It is
  // never undone: a stopped server's api draws no further previews.
  impl_->api.CancelWork();
  impl_->http.Stop();
}

std::string NewStudioToken() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  // Four draws of eight hex digits make 32 characters, lowest digit first: 0x1234abcd adds
  // "dcba4321". Hex digits need no escaping in the address, the HTML or the JSON where the token
  // is pasted.
  for (int i = 0; i < 4; ++i) {
    const uint32_t r = source();
    for (int b = 0; b < 8; ++b) token += kHex[(r >> (b * 4)) & 15];
  }
  return token;
}
