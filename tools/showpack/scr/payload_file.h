// A show's payload (the bytes the runtime reads after itself) in a file, so that a show of any size
// plays without being held in memory: a .scr's own, or a temporary file holding a description's
// show as build makes it, which goes when the object goes.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <string>

class PayloadFile {
 public:
  PayloadFile() = default;
  ~PayloadFile();
  PayloadFile(const PayloadFile&) = delete;
  PayloadFile& operator=(const PayloadFile&) = delete;

  // The payload of the screen saver at scr; throws ShowpackError (kExitIo) when it holds none.
  void OfScr(const std::string& scr);
  // A new, empty temporary file, opened for writing and reading, that becomes the payload (from its
  // first byte to its end once written); throws ShowpackError (kExitIo). Call Written() when done.
  FILE* CreateTemporary();
  // The temporary file is complete: its size is taken (throws ShowpackError when it cannot be).
  void Written();

  // A name to open the payload's file by (OpenForReading), and where the payload lies in it.
  const std::string& Path() const { return path_; }
  uint64_t Start() const { return start_; }
  uint64_t Size() const { return size_; }

 private:
  void Clear();
  std::string path_;
  uint64_t start_ = 0, size_ = 0;
  FILE* temporary_ = nullptr;  // the temporary file while it is written (natively, while it lives)
  bool removeByName_ = false;  // Windows: the file has a name until it is removed
};
