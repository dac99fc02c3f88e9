// Reading one HTTP/1.1 request from bytes as they arrive: the head is parsed whole once its blank
// line is in, every size is bounded (head, header count, target, body), and what the studio never
// sends is refused before any body is read: a body without Content-Length (chunked or otherwise
// framed), a body in a content encoding, two differing lengths. No sockets here, so that the parser
// can be fed anything (tests/fuzz/fuzz_studio_request.cpp).
#pragma once
#include <stddef.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

const size_t kMaxRequestHead = 16 << 10;  // request line and headers, with the blank line
const size_t kMaxRequestHeaders = 64;

struct HttpRequest {
  std::string method, target;    // as sent
  std::string path;              // the target's path, percent-decoded
  std::multimap<std::string, std::string> params;  // the query, decoded
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  size_t contentLength = 0;
  std::string body;

  // The first value of a header (name in lower case), or "".
  std::string Header(const std::string& name) const;
  std::string Param(const std::string& name) const;
};

// Where the head ends in bytes (just past its blank line), or 0 when it has not come whole yet.
size_t RequestHeadEnd(const char* data, size_t size);

// Parses a whole head (as RequestHeadEnd found it). 0 when it is sound, with contentLength set; else
// the status to answer with (400, 411, 413, 415, 431, 501, 505) and why.
int ParseRequestHead(const char* data, size_t size, size_t maxBody, HttpRequest& out, std::string& why);

