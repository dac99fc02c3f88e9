/*
 * Gives the tool its file access on Windows and POSIX behind one set of functions. OpenForReading
 * decides what counts as a readable file, and ReadFileHead and ReadAtFile open through it, so they
 * refuse the same things. StdioFile puts a byte count and an optional size over a stream that its
 * caller opens and closes. AtomicOutput writes to a temporary file and moves it over the target in
 * Commit; path and name helpers make up the rest.
 */
#include "tools/showpack/io/files.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "framework/exceptions.h"
#ifdef _WIN32
#include "framework/file_win32.h"
#endif
#include "tools/showpack/io/errors.h"

UINT StdioFile::Read(void* buffer, UINT count) {
  size_t got = fread(buffer, 1, count, stream_);
  // A short read at the end of the file is no error: the caller gets the smaller count.
  if (got < count && ferror(stream_)) throw CFileException(errno);
  position += got;
  return (UINT)got;
}

void StdioFile::Write(const void* buffer, UINT count) {
  if (fwrite(buffer, 1, count, stream_) != count) throw CFileException(errno ? errno : EIO);
  const uint64_t kWriteBehindStep = 8u << 20;
  // Compares the 8 MiB block before and after the write, so it must run before position moves.
  // From 8,000,000, a write of 500,000 passes 8,388,608 and goes from block 0 to block 1.
  const bool stepped = position / kWriteBehindStep != (position + count) / kWriteBehindStep;
  position += count;
#ifdef __linux__
  // dirty pages that are already being written are passed over: this never waits for the disk
  if (writeBehind && stepped && fflush(stream_) == 0)
    sync_file_range(fileno(stream_), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)stepped;
#endif
}

uint64_t StdioFile::Remaining() {
  // A size of -1 stands for unknown and is passed on as such. A position past the size gives 0
  // instead of wrapping round.
  return size_ == (uint64_t)-1 ? (uint64_t)-1 : (position < size_ ? size_ - position : 0);
}

uint64_t StdioFile::Skip(uint64_t count) {
  const uint64_t left = Remaining();
  // Clamped because a seek past the end of a file succeeds, and the missing bytes would go
  // unnoticed. With an unknown size nothing is clamped.
  const uint64_t n = count < left ? count : left;
  if (n && !SeekAhead(stream_, n)) throw CFileException(errno);
  position += n;
  return n;
}

bool RegularFileSize(const std::string& path, uint64_t& size) {
#ifdef _WIN32
  struct _stati64 st;
  if (_stati64(path.c_str(), &st) != 0 || !(st.st_mode & _S_IFREG)) return false;
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
#endif
  size = (uint64_t)st.st_size;
  return true;
}

FILE* OpenForReading(const std::string& path) {
#ifdef _WIN32
  FILE* f = fopen(path.c_str(), "rb");
  if (f && GetFileType((HANDLE)_get_osfhandle(_fileno(f))) != FILE_TYPE_DISK) {  // a pipe, a device
    fclose(f);
    errno = EINVAL;
    return nullptr;
  }
  return f;
#else
  // Without O_NONBLOCK, opening a FIFO waits for a writer; what is open is then judged by fstat, so
  // that nothing can be swapped in between a check and the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  // The flag was wanted only for the open; reads through the stream should block as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb");
  // Until fdopen succeeds no stream owns the descriptor, so it has to be closed by hand.
  if (!f) close(fd);
  return f;
#endif
}

bool SeekTo(FILE* stream, uint64_t offset) {
#ifdef _WIN32
  // Plain fseek takes a long, which has 32 bits on Windows and cannot reach beyond 2 GB.
  return _fseeki64(stream, (__int64)offset, SEEK_SET) == 0;
#else
  return fseeko(stream, (off_t)offset, SEEK_SET) == 0;
#endif
}

bool SeekAhead(FILE* stream, uint64_t count) {
#ifdef _WIN32
  return _fseeki64(stream, (__int64)count, SEEK_CUR) == 0;
#else
  return fseeko(stream, (off_t)count, SEEK_CUR) == 0;
#endif
}

#ifdef _WIN32
ReadAtFile::~ReadAtFile() = default;

bool ReadAtFile::Open(const std::string& path) {
  FILE* probe = OpenForReading(path);  // the same rules: a regular file on a disk
  // Each failure also drops the file opened before, so ReadAt then returns false instead of
  // reading the old one.
  if (!probe) return file_.reset(), false;
  fclose(probe);
  // The length -1 makes the count include the terminating zero; a path that is not valid UTF-8
  // gives 0.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
  std::vector<WCHAR> wide(n > 0 ? n : 1);
  std::unique_ptr<CReadAtFile> file(new CReadAtFile);
  if (n <= 0 || !MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(), n) ||
      !file->Open(wide.data()))
    return file_.reset(), false;
  file_ = std::move(file);
  return true;
}

bool ReadAtFile::ReadAt(uint64_t at, BYTE* into, DWORD count) { return file_ && file_->ReadAt(at, into, count); }
#else
ReadAtFile::~ReadAtFile() {
  if (fd_ >= 0) close(fd_);
}

bool ReadAtFile::Open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  FILE* f = OpenForReading(path);
  if (!f) return false;
  // The duplicate stays open when fclose closes the stream's own descriptor. dup does not carry
  // the close-on-exec flag over, so it is set again below.
  fd_ = dup(fileno(f));
  fclose(f);
  if (fd_ >= 0) fcntl(fd_, F_SETFD, FD_CLOEXEC);
  return fd_ >= 0;
}

bool ReadAtFile::ReadAt(uint64_t at, BYTE* into, DWORD count) {
  if (fd_ < 0) return false;
  for (DWORD done = 0; done < count;) {
    // pread leaves the file position alone, which lets threads share the descriptor. It may return
    // less than asked: after 60 of 100 bytes the next turn asks for 40 at at + 60.
    const ssize_t got = pread(fd_, into + done, count - done, (off_t)(at + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means that the file ends before count bytes; the read is all or nothing.
    if (got <= 0) return false;
    done += (DWORD)got;
  }
  return true;
}

#endif

bool ReadFileHead(const std::string& path, size_t count, std::vector<unsigned char>& out) {
  FILE* f = OpenForReading(path);
  if (!f) return false;
  out.resize(count);
  size_t got = fread(out.data(), 1, count, f);
  bool ok = !ferror(f);
  fclose(f);
  // A file shorter than count is a success with fewer bytes.
  out.resize(got);
  return ok;
}

static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Keeps the separator, so that DirName and BaseName joined give the path again: "a/b.jpg" splits
// into "a/" and "b.jpg".
std::string DirName(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  return "";
}

std::string BaseName(const std::string& path) { return path.substr(DirName(path).size()); }

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':';
}

bool MakeDirectories(const std::string& path) {
  std::string sofar;
  // Runs one step past the end so that the last folder is made without a trailing separator:
  // "out/a" makes "out", then "out/a".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!sofar.empty() && sofar != "." && !(sofar.size() == 2 && sofar[1] == ':')) {
#ifdef _WIN32
        int rc = _mkdir(sofar.c_str());
#else
        int rc = mkdir(sofar.c_str(), 0777);
#endif
        if (rc != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) sofar += path[i];
  }
  struct stat st;
  // EEXIST is also what a plain file of that name gives, so the result is settled by looking at
  // the path itself. An empty path fails here.
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR);
}

std::string ExecutableDir(const char* argv0) {
#ifdef _WIN32
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n > 0 && n < sizeof buf) return DirName(std::string(buf, n));
#else
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // readlink adds no terminator and cuts a long path silently, so a full buffer counts as a
  // failure.
  if (n > 0 && (size_t)n < sizeof buf) return DirName(std::string(buf, (size_t)n));
#endif
  return argv0 ? DirName(argv0) : "";
}

AtomicOutput::AtomicOutput(const std::string& target) : target_(target) {
  // An exclusive create never reuses a file someone else is writing.
  for (int attempt = 0; attempt < 100 && !stream_; ++attempt) {
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const unsigned long pid = (unsigned long)getpid();
#endif
    // Lies in the target's folder, so that the final rename stays within one file system. A taken
    // name moves on to the next attempt number; other open errors end the loop.
    temp_ = target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(attempt);
#ifdef _WIN32
    int fd = _open(temp_.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) stream_ = _fdopen(fd, "wb");
#else
    int fd = open(temp_.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (fd >= 0) stream_ = fdopen(fd, "wb");
#endif
    if (fd < 0 && errno != EEXIST) break;
  }
  if (stream_) setvbuf(stream_, nullptr, _IONBF, 0);  // its writers write large pieces
  if (!stream_) {
    const std::string why = strerror(errno);
    temp_.clear();
    Fail(kExitIo, target + ": cannot create a file beside it (" + why + ")");
  }
}

AtomicOutput::~AtomicOutput() {
  if (stream_) fclose(stream_);
  // After a successful Commit temp_ is empty and nothing is removed.
  if (!temp_.empty()) remove(temp_.c_str());
}

// May be called once, since it gives up the stream. The data is flushed, synced and closed before
// the rename, so that the target's name does not pass to a file whose contents are still on their
// way to the disk.
void AtomicOutput::Commit() {
  const bool flushed = fflush(stream_) == 0 && !ferror(stream_);
#ifndef _WIN32
  if (flushed) fsync(fileno(stream_));
#endif
  const bool closed = fclose(stream_) == 0;
  // Cleared before any failure is thrown, or the destructor would close the stream a second time.
  stream_ = nullptr;
  if (!flushed || !closed) Fail(kExitIo, temp_ + ": write failed (" + strerror(errno) + ")");
#ifdef _WIN32
  if (!MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
    Fail(kExitIo, target_ + ": cannot replace it with the new file " + temp_);
#else
  if (rename(temp_.c_str(), target_.c_str()) != 0)
    Fail(kExitIo, target_ + ": cannot replace it with the new file (" + strerror(errno) + ")");
#endif
  temp_.clear();
}

// strchr also finds the terminating zero, but a zero byte is already caught by the first test. The
// 0x80 limit lets UTF-8 bytes through.
bool ForbiddenInFileName(unsigned char c) { return c < 0x20 || c == 0x7F || (c < 0x80 && strchr("<>:\"/\\|?*", c)); }

std::string PortableFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += ForbiddenInFileName(c) ? '_' : (char)c;
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, with any extension.
  std::string stem = out.substr(0, out.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = (char)toupper((unsigned char)c);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  // Only digits 1 to 9 count: "com1.log" becomes "_com1.log", while "com0.log" stays.
  bool device = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
                stem[3] >= '1' && stem[3] <= '9';
  for (const char* d : kDevices) device = device || stem == d;
  if (device) out = "_" + out;
  return out;
}
