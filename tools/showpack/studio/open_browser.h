// Opens the studio's address in the user's browser without showing its token to anyone else: the
// browser is given a private file (readable by this user alone, in a folder of this user's) that
// forwards to the address, never the address itself, since a process's command line is there for
// every local user to read.
#pragma once
#include <string>

class BrowserOpener {
 public:
  BrowserOpener() = default;
  ~BrowserOpener();  // removes the forwarding file
  BrowserOpener(const BrowserOpener&) = delete;
  BrowserOpener& operator=(const BrowserOpener&) = delete;

  // False when no private file could be made or no browser started.
  bool Open(const std::string& url);
  // The forwarding file ("" before Open).
  const std::string& file() const { return file_; }

 private:
  std::string folder_, file_;
};

// The forwarding page for url (which must be an http address of ours: it is written unescaped
// into an attribute, so it may hold no quote or angle bracket).
std::string ForwardingPage(const std::string& url);
