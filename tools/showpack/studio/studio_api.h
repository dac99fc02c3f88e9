// The studio's API: what each /api route does to the show, the files beside it and its builds,
// over plain request and reply values. The transport (studio_server.cpp) has screened a request
// (token, Host, origin, method, JSON) before it reaches a handler here, and runs one handler at a
// time.
#pragma once
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/showpack/io/problem.h"

struct ShowDescription;

// A screened request: its path, decoded query parameters and body.
struct StudioRequest {
  std::string method, path;
  std::multimap<std::string, std::string> params;
  std::string body;
  // The first value of a query parameter, or "".
  std::string Param(const std::string& name) const;
};

// What a handler answers.
struct StudioReply {
  int status = 200;
  std::string type, body;
  std::vector<std::pair<std::string, std::string>> headers;

  void SetHeader(const std::string& name, const std::string& value) { headers.emplace_back(name, value); }
  void SetContent(std::string content, const std::string& contentType) {
    body = std::move(content);
    type = contentType;
  }
  void Reply(int code, const nlohmann::ordered_json& json);
  void Refuse(int code, const std::string& message) { Reply(code, nlohmann::ordered_json{{"error", message}}); }
};

class StudioApi {
 public:
  using Json = nlohmann::ordered_json;

  // description: the show.json to edit (it need not exist yet). The files it names now are noted:
  // they may be shown although outside its folder.
  explicit StudioApi(const std::string& description);

  // The runtime that Build copies (default: showsaver.scr beside showpack, as `showpack build`).
  void SetRuntime(const std::string& path) { runtime_ = path; }

  void GetShow(const StudioRequest& req, StudioReply& res);
  void Save(const StudioRequest& req, StudioReply& res);
  void Upload(const StudioRequest& req, StudioReply& res);
  void Thumbnail(const StudioRequest& req, StudioReply& res);
  void Effect(const StudioRequest& req, StudioReply& res);
  void Build(const StudioRequest& req, StudioReply& res);
  void Download(const StudioRequest& req, StudioReply& res);
#ifdef SS_SHOWPACK_RENDER
  void Render(const StudioRequest& req, StudioReply& res);
#endif

  // Cuts the work under way (an effect preview) and every later one; from any thread, a signal
  // handler included.
  void CancelWork() { cancel_ = true; }

  // The POST body as a JSON object; false after answering the request.
  static bool Body(const StudioRequest& req, StudioReply& res, Json& body);

 private:
  std::string FolderPath(const std::string& relative) const { return folder_ + relative; }
  std::string DescriptionName() const;
  std::string ScrName() const;
  bool IsOwnName(const std::string& name) const;
  std::vector<Problem> ForeignFiles(const ShowDescription& show) const;
  bool ShowPath(const std::string& given, std::string& relative, StudioReply& res) const;
  Json ShowState();
  Json Problems() const;
  void NoteOpenedFiles();
  bool NamedByDescription(const std::string& given) const { return openedFiles_.count(given) > 0; }

  std::string description_, folder_, runtime_;
  std::atomic<bool> cancel_{false};
  // The files the description named when the studio opened it. A show made by 'new' refers to
  // photos where they lie: those, and only those, are shown as thumbnails although they are outside
  // the folder. What the page saves later widens nothing.
  std::set<std::string> openedFiles_;
  std::set<std::string> openedPaths_;  // the same, resolved (ResolvedPath)
};
