// libFuzzer target over the studio's request handling without sockets: a head as it arrives (its
// end found, then parsed with the limits), the names a request gives held to the show's folder, and
// a body's nesting measured as the studio measures it before parsing. Nothing may crash, hang or
// read outside its input, and what is accepted must hold to the limits.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "tools/showpack/description/json_parse.h"
#include "tools/showpack/description/names.h"
#include "tools/showpack/studio/http_request.h"
#include "tools/showpack/studio/safe_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = (const char*)data;
  const size_t end = RequestHeadEnd(bytes, size < kMaxRequestHead ? size : kMaxRequestHead);
  if (end == 0) {
    // No head: the bytes as a body.
    const std::string body(bytes, size);
    if (JsonDepth(body, kMaxDescriptionDepth) > kMaxDescriptionDepth + 1) abort();
    return 0;
  }
  HttpRequest req;
  std::string why;
  if (ParseRequestHead(bytes, end, 1 << 20, req, why) != 0) {
    if (why.empty()) abort();  // every refusal says why
    return 0;
  }
  if (req.contentLength > (1u << 20) || req.path.empty() || req.path[0] != '/' || !WellFormedUtf8(req.path)) abort();
  for (const auto& h : req.headers)
    if (h.first == "transfer-encoding") abort();
  for (const auto& p : req.params) {
    std::string normal, reason;
    if (NormaliseShowPath(p.second, normal, reason)) {
      if (normal.empty() || normal[0] == '/') abort();
      for (size_t start = 0; start <= normal.size();) {
        size_t slash = normal.find('/', start);
        if (slash == std::string::npos) slash = normal.size();
        const std::string part = normal.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) abort();
        start = slash + 1;
      }
    }
    const std::string upload = UploadFileName(p.second);
    if (upload.empty() || upload.find('/') != std::string::npos || upload.find('\\') != std::string::npos) abort();
  }
  const std::string body(bytes + end, size - end);
  JsonDepth(body, kMaxDescriptionDepth);
  return 0;
}
