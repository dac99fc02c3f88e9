#include "tools/showpack/studio/studio_server.h"

#include <string.h>

#include <mutex>
#include <random>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/showpack/io/files.h"
#include "tools/showpack/studio/studio_api.h"
#include "tools/showpack/studio/studio_assets.h"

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

// A screened request as the API sees it.
StudioRequest ApiRequest(const httplib::Request& req) {
  StudioRequest out;
  out.method = req.method;
  out.path = req.path;
  out.params.insert(req.params.begin(), req.params.end());
  out.body = req.body;
  return out;
}

void Send(StudioReply& reply, httplib::Response& res) {
  res.status = reply.status;
  for (const auto& header : reply.headers) res.set_header(header.first.c_str(), header.second);
  res.set_content(std::move(reply.body), reply.type.c_str());
}

}  // namespace

struct StudioServer::Impl {
  explicit Impl(const std::string& description) : api(description) {}

  httplib::Server http;
  StudioApi api;
  std::mutex lock;  // one request at a time touches the show, its files and the item registry
  std::string token;
  int port = 0;

  static void Refuse(httplib::Response& res, int status, const std::string& message) {
    StudioReply reply;
    reply.Refuse(status, message);
    Send(reply, res);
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
    // The API's handlers one at a time; what escapes one is answered as an internal error.
    auto locked = [this](void (StudioApi::*handler)(const StudioRequest&, StudioReply&)) {
      return [this, handler](const httplib::Request& req, httplib::Response& res) {
        StudioReply reply;
        {
          std::lock_guard<std::mutex> hold(lock);
          try {
            (api.*handler)(ApiRequest(req), reply);
          } catch (const std::exception& e) {
            reply = StudioReply();
            reply.Refuse(500, std::string("internal error: ") + e.what());
          }
        }
        Send(reply, res);
      };
    };
    http.Get("/", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
    http.Get(R"(/([A-Za-z0-9_-]+\.(?:js|css|svg|png)))",
             [this](const httplib::Request& req, httplib::Response& res) { Asset(req, res); });
    http.Get("/api/show", locked(&StudioApi::GetShow));
    http.Get("/api/thumb", locked(&StudioApi::Thumbnail));
    http.Get("/api/download", locked(&StudioApi::Download));
    http.Post("/api/save", locked(&StudioApi::Save));
    http.Post("/api/upload", locked(&StudioApi::Upload));
    http.Post("/api/effect", locked(&StudioApi::Effect));
    http.Post("/api/build", locked(&StudioApi::Build));
#ifdef SS_SHOWPACK_RENDER
    http.Post("/api/render", locked(&StudioApi::Render));
#endif
    http.Post("/api/quit", [this, owner](const httplib::Request& req, httplib::Response& res) {
      StudioReply reply;
      Json body;
      if (StudioApi::Body(ApiRequest(req), reply, body)) reply.Reply(200, Json{{"stopped", true}});
      Send(reply, res);
      if (reply.status != 200) return;
      std::thread([owner] { owner->Stop(); }).detach();
    });
  }
};

StudioServer::StudioServer(const std::string& description, const std::string& token) : impl_(new Impl(description)) {
  impl_->token = token;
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

void StudioServer::SetRuntime(const std::string& path) { impl_->api.SetRuntime(path); }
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
