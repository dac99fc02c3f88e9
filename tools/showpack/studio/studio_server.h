// The studio's local HTTP server: the transport in front of the API (studio_api.h). It serves the
// page (embedded files) and routes /api/* to the API's handlers, one at a time. It listens on
// 127.0.0.1 only and answers a request only when it carries the token, names this server in its
// Host header, and (for a POST) sends JSON from no other origin.
#pragma once
#include <memory>
#include <string>

class StudioServer {
 public:
  // description: the show.json to edit (it need not exist yet); token: what every request carries.
  StudioServer(const std::string& description, const std::string& token);
  ~StudioServer();
  StudioServer(const StudioServer&) = delete;
  StudioServer& operator=(const StudioServer&) = delete;

  // The runtime that Build copies (default: showsaver.scr beside showpack, as `showpack build`).
  void SetRuntime(const std::string& path);
  // Binds 127.0.0.1:port (0 picks a free port); false when the port cannot be had.
  bool Bind(int port);
  int Port() const;
  // Serves until Stop (from any thread) or a POST to /api/quit. False when work that cannot be cut
  // (a build) was still under way a few seconds after: it is left running, and the caller should
  // end the process.
  bool Run();
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// 32 random hex digits from the system's random source.
std::string NewStudioToken();

// The largest file an upload may carry.
const size_t kMaxUploadBytes = size_t(64) << 20;
