/*
 * Turns the raw bytes of a request head into an HttpRequest, or into a status and a reason for
 * refusing it. RequestHeadEnd runs first, on the bytes received so far, and the length it finds is
 * what ParseRequestHead takes, going from request line to address, headers and body framing.
 * Parsing stops at the first fault, so after a nonzero status the request is only partly filled.
 * Nothing is kept between calls, and the body is left to the caller, who learns its size from
 * contentLength.
 */
#include "tools/showpack/studio/http_request.h"

#include <ctype.h>
#include <string.h>

#include "tools/showpack/description/names.h"

namespace {

// Half of kMaxRequestHead, so an overlong address can get its own 414 while the head as a whole is
// still within bounds.
const size_t kMaxTarget = 8 << 10;

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding ('+' is a space in a query); false on a broken escape.
bool Decode(const std::string& in, bool query, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      // Both digits must lie inside the string: "%4" has size 2, so i + 2 is already past the end.
      // "%41" passes and gives 4 * 16 + 1 = 65, an 'A'.
      if (i + 2 >= in.size()) return false;
      const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += (char)(hi * 16 + lo);
      i += 2;
    } else {
      // A literal plus in a query has to come as %2B; that goes through the branch above and is
      // not looked at again.
      out += query && in[i] == '+' ? ' ' : in[i];
    }
  }
  return true;
}

bool IsToken(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 32 || c >= 127 || strchr("()<>@,;:\\\"/[]?={}", c)) return false;
  return true;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (h.first == name) return h.second;
  return "";
}

// A missing parameter and an empty one both give "", so a caller who must tell them apart looks in
// params.
std::string HttpRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

// Lines may end in "\n" or "\r\n", even mixed. For "GET / HTTP/1.1\r\n\r\n" the first '\n' is at
// 15, followed by '\r' at 16 and '\n' at 17, so the result is 18.
size_t RequestHeadEnd(const char* data, size_t size) {
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i + 1] == '\n') return i + 2;
    if (data[i + 1] == '\r' && i + 2 < size && data[i + 2] == '\n') return i + 3;
  }
  return 0;
}


int ParseRequestHead(const char* data, size_t size, size_t maxBody, HttpRequest& out, std::string& why) {
  // Params and headers are only added to below, so a reused request must start empty.
  out = HttpRequest();
  if (size > kMaxRequestHead) return why = "the request's head is larger than " + std::to_string(kMaxRequestHead) + " bytes", 431;
  std::vector<std::string> lines;
  size_t start = 0;
  // One '\r' before the '\n' is dropped with it; any other stays in the line and is refused as a
  // control character.
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') continue;
    size_t end = i;
    if (end > start && data[end - 1] == '\r') --end;
    lines.emplace_back(data + start, end - start);
    start = i + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return why = "no request line", 400;
  for (const std::string& line : lines)
    for (unsigned char c : line)
      if ((c < 32 && c != '\t') || c == 127) return why = "a control character in the request's head", 400;

  // METHOD SP TARGET SP HTTP/1.x
  const std::string& first = lines[0];
  // Without a first space b becomes npos too, so testing b covers both. A third space is refused,
  // as in "GET /a b HTTP/1.1".
  const size_t a = first.find(' '), b = a == std::string::npos ? a : first.find(' ', a + 1);
  if (b == std::string::npos || first.find(' ', b + 1) != std::string::npos) return why = "a malformed request line", 400;
  out.method = first.substr(0, a);
  out.target = first.substr(a + 1, b - a - 1);
  const std::string version = first.substr(b + 1);
  if (!IsToken(out.method)) return why = "a malformed method", 400;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return why = version + " is not answered", 505;
  if (out.target.size() > kMaxTarget) return why = "the address is longer than " + std::to_string(kMaxTarget) + " bytes", 414;
  if (out.target.empty() || out.target[0] != '/') return why = "the address is not a path", 400;

  // The split comes before decoding, so an escaped %3F stays part of the path.
  const size_t q = out.target.find('?');
  const size_t hash = out.target.find('#');
  if (hash != std::string::npos) return why = "a fragment in the address", 400;
  if (!Decode(out.target.substr(0, q), false, out.path)) return why = "a broken %-escape in the address", 400;
  if (q != std::string::npos) {
    const std::string query = out.target.substr(q + 1);
    size_t s = 0;
    // For "a=1&b" s goes 0, 4, 6 and the loop ends past size 5. After a trailing '&' s equals the
    // size, and the empty pair is skipped.
    while (s <= query.size()) {
      size_t e = query.find('&', s);
      if (e == std::string::npos) e = query.size();
      const std::string pair = query.substr(s, e - s);
      s = e + 1;
      if (pair.empty()) continue;
      const size_t eq = pair.find('=');
      std::string key, value;
      if (!Decode(pair.substr(0, eq), true, key) || !Decode(eq == std::string::npos ? "" : pair.substr(eq + 1), true, value))
        return why = "a broken %-escape in the address", 400;
      out.params.emplace(key, value);
    }
  }
  // Checked after decoding, because escapes can produce bytes that were not in the address as
  // sent.
  if (!WellFormedUtf8(out.path)) return why = "the address is not UTF-8", 400;
  for (const auto& p : out.params)
    if (!WellFormedUtf8(p.first) || !WellFormedUtf8(p.second)) return why = "the address is not UTF-8", 400;

  if (lines.size() - 1 > kMaxRequestHeaders) return why = "more than " + std::to_string(kMaxRequestHeaders) + " headers", 431;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line[0] == ' ' || line[0] == '\t') return why = "a folded header", 400;
    const size_t colon = line.find(':');
    // A space is no token character, so "Name : value" is refused rather than trimmed.
    if (colon == std::string::npos || !IsToken(line.substr(0, colon))) return why = "a malformed header", 400;
    out.headers.emplace_back(Lower(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }

  // The page sends its bodies whole, with their length: every other framing is refused unread.
  bool sawLength = false;
  // Each header is visited, since Header would show only the first Content-Length and hide a
  // second that differs.
  for (const auto& h : out.headers) {
    if (h.first == "transfer-encoding") return why = "a body in a transfer encoding (" + h.second + ") is refused: send Content-Length", 411;
    if (h.first == "content-encoding" && Lower(h.second) != "identity")
      return why = "a body in a content encoding (" + h.second + ") is refused", 415;
    if (h.first != "content-length") continue;
    const std::string& v = h.second;
    // Eighteen digits stay below 10^18, which fits 64 bits, so stoull cannot throw. Signs and
    // inner spaces fail the digit test.
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos)
      return why = "a malformed Content-Length", 400;
    const size_t n = (size_t)std::stoull(v);
    if (sawLength && n != out.contentLength) return why = "two different Content-Lengths", 400;
    sawLength = true;
    out.contentLength = n;
  }
  if (out.contentLength > maxBody)
    return why = "the body is larger than " + std::to_string(maxBody >> 20) + " MB", 413;
  return 0;
}
