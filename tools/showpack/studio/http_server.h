// The studio's HTTP server on 127.0.0.1. One thread reads every connection without blocking, each
// within a deadline (the head in a few seconds, the body at a least rate), with a cap on the
// connections being read, in all and per client address; the oldest is let go to make room. A
// request is screened as soon as its head is in (before its body is read) and, once whole, handed
// to a worker of the lane the screen chose, which answers it and closes the connection: one request
// per connection, so that no worker ever waits for a client to speak. Slow or idle connections thus
// cost a socket each, never a worker.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/showpack/studio/http_request.h"

struct HttpReply {
  int status = 200;
  std::string type, body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class HttpServer {
 public:
  // The head screened on the reading thread: -1 when reply holds the answer (the body is not read),
  // else the lane (0 .. lanes - 1) whose workers handle the whole request.
  using Screen = std::function<int(const HttpRequest&, HttpReply&)>;
  using Handler = std::function<void(HttpRequest&, HttpReply&)>;

  // lanes: the number of workers of each lane. maxBody: the largest body read.
  HttpServer(std::vector<int> lanes, size_t maxBody, Screen screen, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Headers every answer carries.
  void SetDefaultHeaders(std::vector<std::pair<std::string, std::string>> headers);
  // Binds 127.0.0.1:port (0: a free one) for this process alone: a port another program listens on
  // is refused, never shared. False when it cannot be had.
  bool Bind(int port);
  int Port() const;
  // Serves until Stop (from any thread, a signal handler included); then waits kStopSeconds for
  // the workers to end. False when some are still at work: they are left running, and the caller
  // should end the process.
  bool Run();
  void Stop();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;  // shared with the workers: one left at work outlives the server
};

// Limits of the reading thread (named for tests).
const int kHeadSeconds = 5;             // the head must be in this long after the connection opened
const size_t kBodyBytesPerSecond = 1 << 20;  // then the body at least this fast
const size_t kMaxReadingConnections = 128;
const size_t kMaxConnectionsPerClient = 32;
const int kStopSeconds = 5;
