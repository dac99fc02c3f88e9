// CArchive::Skip passes bytes without reading them into the caller: through what the archive has
// buffered, then the file's own Skip (the default one reads and discards).
#include <gtest/gtest.h>

#include <string>

#include "framework/archive.h"
#include "framework/exceptions.h"
#include "framework/file.h"

namespace {

TEST(ArchiveSkip, PassesBufferedAndUnbufferedBytesAndStopsAtTheEnd) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += (char)(i * 7 + i / 256);
  struct Case {
    size_t before, skip;  // read before, then skip
  } cases[] = {{0, 0}, {3, 5}, {3, 13}, {3, 20}, {16, 16}, {1, 9000}, {0, 9999}};
  for (const Case& c : cases) {
    CMemReadFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, 16);  // the smallest buffer: most skips cross it
    std::string head(c.before, '\0');
    ar.ReadExact(&head[0], c.before);
    ar.Skip(c.skip);
    BYTE next;
    ar.ReadExact(&next, 1);
    EXPECT_EQ(next, (BYTE)bytes[c.before + c.skip]) << c.before << " + " << c.skip;
    EXPECT_EQ(ar.Remaining(), bytes.size() - c.before - c.skip - 1);
  }
  CMemReadFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, 16);
  ar.Skip(9990);
  try {
    ar.Skip(11);
    ADD_FAILURE() << "skipped past the end";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}

}  // namespace
