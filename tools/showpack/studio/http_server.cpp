#include "tools/showpack/studio/http_server.h"

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
using Socket = SOCKET;
const Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
int PollSockets(pollfd* fds, size_t n, int ms) { return WSAPoll(fds, (ULONG)n, ms); }
bool WouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
void SetNonBlocking(Socket s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
}
const int kSendFlags = 0;
#else
using Socket = int;
const Socket kNoSocket = -1;
void CloseSocket(Socket s) { close(s); }
int PollSockets(pollfd* fds, size_t n, int ms) { return poll(fds, (nfds_t)n, ms); }
bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }
void SetNonBlocking(Socket s) { fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK); }
const int kSendFlags = MSG_NOSIGNAL;
#endif

const int kPollMs = 100;        // how soon a Stop is seen
const int kDrainMs = 1000;      // after a refusal, what the client still sends is read away this long
const int kWriteSeconds = 10;   // an answer is written within this, plus its size at the body rate
const size_t kMaxQueued = 64;   // requests waiting for a lane's workers

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

struct Connection {
  Socket socket = kNoSocket;
  uint32_t client = 0;  // the peer's IPv4 address
  Clock::time_point opened, deadline;
  std::string buffer;
  size_t headEnd = 0;
  bool draining = false;
  HttpRequest request;
  int lane = 0;
};

struct Job {
  Socket socket;
  HttpRequest request;
};

}  // namespace

struct HttpServer::Impl {
  size_t maxBody;
  Screen screen;
  Handler handler;
  std::vector<std::pair<std::string, std::string>> defaultHeaders;
  Socket listener = kNoSocket;
  int port = 0;
  std::atomic<bool> stopping{false};

  std::mutex queueLock;
  std::condition_variable queued;
  std::vector<std::deque<Job>> lanes;
  std::vector<int> laneWorkers;
  std::vector<std::thread> workers;
  int running = 0;  // workers not yet ended (under queueLock)

  std::string Head(const HttpReply& reply) const {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    if (!reply.type.empty()) head += "Content-Type: " + reply.type + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& h : defaultHeaders) head += h.first + ": " + h.second + "\r\n";
    for (const auto& h : reply.headers) head += h.first + ": " + h.second + "\r\n";
    return head + "\r\n";
  }

  // Writes the whole of data before the deadline; false when the client does not take it in time.
  static bool SendAll(Socket s, const char* data, size_t size, Clock::time_point deadline) {
    while (size > 0) {
      const int chunk = (int)std::min<size_t>(size, 1 << 20);
      const int sent = (int)send(s, data, chunk, kSendFlags);
      if (sent > 0) {
        data += sent, size -= (size_t)sent;
        continue;
      }
      if (sent < 0 && !WouldBlock()) return false;
      const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (ms <= 0) return false;
      pollfd p = {s, POLLOUT, 0};
      if (PollSockets(&p, 1, (int)std::min<long long>(ms, 1000)) < 0) return false;
    }
    return true;
  }

  void Answer(Socket s, const HttpReply& reply) const {
    const std::string head = Head(reply);
    const auto deadline = Clock::now() + std::chrono::seconds(kWriteSeconds) +
                          std::chrono::seconds(reply.body.size() / kBodyBytesPerSecond);
    if (SendAll(s, head.data(), head.size(), deadline)) SendAll(s, reply.body.data(), reply.body.size(), deadline);
  }

  void Work(size_t lane) {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> hold(queueLock);
        queued.wait(hold, [&] { return stopping || !lanes[lane].empty(); });
        if (stopping) return;
        job = std::move(lanes[lane].front());
        lanes[lane].pop_front();
      }
      HttpReply reply;
      try {
        handler(job.request, reply);
      } catch (const std::exception& e) {
        reply = HttpReply();
        reply.status = 500;
        reply.type = "text/plain; charset=utf-8";
        reply.body = std::string("internal error: ") + e.what();
      }
      Answer(job.socket, reply);
      CloseSocket(job.socket);
    }
  }

  // A refusal from the reading thread: a short answer written at once, then whatever the client
  // still sends is read away for a moment, so that it sees the answer rather than a reset.
  void Refuse(Connection& c, const HttpReply& reply) {
    const std::string text = Head(reply) + reply.body;
    send(c.socket, text.data(), (int)text.size(), kSendFlags);
#ifdef _WIN32
    shutdown(c.socket, SD_SEND);
#else
    shutdown(c.socket, SHUT_WR);
#endif
    c.draining = true;
    c.deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
  }

  void RefuseWith(Connection& c, int status, const std::string& why) {
    HttpReply reply;
    reply.status = status;
    reply.type = "application/json";
    std::string quoted;
    for (unsigned char ch : why) {
      if (ch == '"' || ch == '\\') quoted += '\\';
      if (ch >= 32) quoted += (char)ch;
    }
    reply.body = "{\"error\":\"" + quoted + "\"}";
    Refuse(c, reply);
  }

  // Reads what the connection has (a bounded amount at a time, so that one fast client cannot hold
  // the thread); false when it is done with: closed, or handed to a worker (its socket then
  // kNoSocket).
  bool Read(Connection& c) {
    char chunk[64 << 10];
    for (int round = 0; round < 16; ++round) {
      const int got = (int)recv(c.socket, chunk, sizeof chunk, 0);
      if (got == 0) return false;
      if (got < 0) return WouldBlock();
      if (c.draining) continue;
      c.buffer.append(chunk, (size_t)got);
      if (!c.headEnd) {
        c.headEnd = RequestHeadEnd(c.buffer.data(), std::min(c.buffer.size(), kMaxRequestHead));
        if (!c.headEnd) {
          if (c.buffer.size() >= kMaxRequestHead)
            RefuseWith(c, 431, "the request's head is larger than " + std::to_string(kMaxRequestHead) + " bytes");
          continue;
        }
        std::string why;
        const int status = ParseRequestHead(c.buffer.data(), c.headEnd, maxBody, c.request, why);
        if (status) {
          RefuseWith(c, status, why);
          continue;
        }
        HttpReply reply;
        c.lane = screen(c.request, reply);
        if (c.lane < 0 || c.lane >= (int)lanes.size()) {
          Refuse(c, reply);
          continue;
        }
        c.deadline = c.opened + std::chrono::seconds(kHeadSeconds) +
                     std::chrono::seconds(c.request.contentLength / kBodyBytesPerSecond);
        // A client that waits to be asked for its body (curl does) is asked, now that it may send it.
        if (c.request.contentLength > c.buffer.size() - c.headEnd && c.request.Header("expect") == "100-continue") {
          static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
          send(c.socket, kContinue, (int)sizeof kContinue - 1, kSendFlags);
        }
      }
      if (c.buffer.size() >= c.headEnd + c.request.contentLength) return HandOff(c), false;
    }
    return true;
  }

  // The whole request to its lane, or a refusal when the lane is full.
  void HandOff(Connection& c) {
    c.buffer.erase(0, c.headEnd);
    c.buffer.resize(c.request.contentLength);  // what came after the body is not read: one request a connection
    c.request.body = std::move(c.buffer);
    c.buffer = std::string();
    std::lock_guard<std::mutex> hold(queueLock);
    if (lanes[c.lane].size() >= kMaxQueued) {
      HttpReply reply;
      reply.status = 503;
      reply.type = "application/json";
      reply.body = "{\"error\":\"too many requests are waiting; try again\"}";
      const std::string text = Head(reply) + reply.body;
      send(c.socket, text.data(), (int)text.size(), kSendFlags);
      return;  // closed by the caller
    }
    lanes[c.lane].push_back(Job{c.socket, std::move(c.request)});
    c.socket = kNoSocket;
    queued.notify_all();
  }

  void Loop() {
    std::list<Connection> reading;  // oldest first
    std::map<uint32_t, size_t> perClient;
    auto drop = [&](std::list<Connection>::iterator it, bool close) {
      if (close) CloseSocket(it->socket);
      if (--perClient[it->client] == 0) perClient.erase(it->client);
      return reading.erase(it);
    };
    std::vector<pollfd> fds;
    std::vector<std::list<Connection>::iterator> polled;
    while (!stopping) {
      fds.assign(1, pollfd{listener, POLLIN, 0});
      polled.clear();
      for (auto it = reading.begin(); it != reading.end(); ++it) {
        fds.push_back(pollfd{it->socket, POLLIN, 0});
        polled.push_back(it);
      }
      if (PollSockets(fds.data(), fds.size(), kPollMs) < 0 && !WouldBlock()) break;
      for (size_t i = 0; i < polled.size(); ++i) {
        if (!fds[i + 1].revents) continue;
        Connection& c = *polled[i];
        if (!Read(c)) drop(polled[i], c.socket != kNoSocket);
      }
      // Deadlines: a head or body that is late, a refusal whose reading-away is over.
      const auto now = Clock::now();
      for (auto it = reading.begin(); it != reading.end();) {
        if (now < it->deadline) {
          ++it;
          continue;
        }
        if (!it->draining) {
          RefuseWith(*it, 408, "the request did not come in time");
          ++it;
        } else {
          it = drop(it, true);
        }
      }
      if (!(fds[0].revents & POLLIN)) continue;
      for (int accepted = 0; accepted < 64; ++accepted) {
        sockaddr_in peer = {};
        socklen_t len = sizeof peer;
#ifdef _WIN32
        const Socket s = accept(listener, (sockaddr*)&peer, &len);
#else
        const Socket s = accept4(listener, (sockaddr*)&peer, &len, SOCK_CLOEXEC);
#endif
        if (s == kNoSocket) {
          if (!WouldBlock() && !reading.empty()) drop(reading.begin(), true);  // out of descriptors
          break;
        }
        SetNonBlocking(s);
        const uint32_t client = peer.sin_addr.s_addr;
        // Room for the newcomer: the oldest of its own client first, else the oldest of all.
        if (perClient[client] >= kMaxConnectionsPerClient) {
          for (auto it = reading.begin(); it != reading.end(); ++it)
            if (it->client == client) {
              drop(it, true);
              break;
            }
        } else if (reading.size() >= kMaxReadingConnections) {
          drop(reading.begin(), true);
        }
        Connection c;
        c.socket = s;
        c.client = client;
        c.opened = Clock::now();
        c.deadline = c.opened + std::chrono::seconds(kHeadSeconds);
        reading.push_back(std::move(c));
        ++perClient[client];
      }
    }
    for (auto it = reading.begin(); it != reading.end();) it = drop(it, true);
  }
};

HttpServer::HttpServer(std::vector<int> lanes, size_t maxBody, Screen screen, Handler handler)
    : impl_(std::make_shared<Impl>()) {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  impl_->maxBody = maxBody;
  impl_->screen = std::move(screen);
  impl_->handler = std::move(handler);
  impl_->laneWorkers = lanes;
  impl_->lanes.resize(lanes.size());
}

HttpServer::~HttpServer() {
  Stop();
  if (impl_->listener != kNoSocket) CloseSocket(impl_->listener);
#ifdef _WIN32
  WSACleanup();
#endif
}

void HttpServer::SetDefaultHeaders(std::vector<std::pair<std::string, std::string>> headers) {
  impl_->defaultHeaders = std::move(headers);
}

bool HttpServer::Bind(int port) {
#ifdef _WIN32
  const Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNoSocket) return false;
  // Without it, Windows lets another program bind the same port with SO_REUSEADDR.
  BOOL on = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, (const char*)&on, sizeof on);
  SetHandleInformation((HANDLE)s, HANDLE_FLAG_INHERIT, 0);
#else
  const Socket s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s == kNoSocket) return false;
  // Linux lets SO_REUSEADDR take a port whose old connections linger, never one that is listened
  // on; SO_REUSEPORT, which would share it, is left off.
  int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof address;
  if (bind(s, (sockaddr*)&address, sizeof address) != 0 || listen(s, 128) != 0 ||
      getsockname(s, (sockaddr*)&address, &len) != 0) {
    CloseSocket(s);
    return false;
  }
  SetNonBlocking(s);
  if (impl_->listener != kNoSocket) CloseSocket(impl_->listener);
  impl_->listener = s;
  impl_->port = ntohs(address.sin_port);
  return true;
}

int HttpServer::Port() const { return impl_->port; }

bool HttpServer::Run() {
  if (impl_->listener == kNoSocket) return true;
  impl_->running = 0;
  for (size_t lane = 0; lane < impl_->laneWorkers.size(); ++lane)
    for (int i = 0; i < impl_->laneWorkers[lane]; ++i) {
      ++impl_->running;
      impl_->workers.emplace_back([self = impl_, lane] {
        self->Work(lane);
        std::lock_guard<std::mutex> hold(self->queueLock);
        --self->running;
        self->queued.notify_all();
      });
    }
  impl_->Loop();
  bool ended;
  {
    std::unique_lock<std::mutex> hold(impl_->queueLock);
    impl_->stopping = true;
    impl_->queued.notify_all();
    ended = impl_->queued.wait_for(hold, std::chrono::seconds(kStopSeconds), [&] { return impl_->running == 0; });
    for (auto& lane : impl_->lanes) {
      for (Job& job : lane) CloseSocket(job.socket);
      lane.clear();
    }
  }
  for (std::thread& t : impl_->workers) {
    if (ended) t.join();
    else t.detach();  // still at work that cannot be cut: the caller ends the process
  }
  impl_->workers.clear();
  return ended;
}

void HttpServer::Stop() { impl_->stopping = true; }
