/*
 * Checks zk::MapPath, which turns a platform path into a host path under the scratch root or
 * refuses it with a last error, and checks zk::IsBareFileName. The table shows the normalizing and
 * the refusals. Mixed separators, "." parts, doubled separators and trailing dots and spaces are
 * dropped, and rooted and relative paths land on drive C. A second test shows existing names
 * matched regardless of case.
 */
#include <gtest/gtest.h>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

struct MapRow {
  const char16_t* path;
  const char* host;  // relative to the root; nullptr when refused
  DWORD error;       // last error when refused
};

// How platform paths reach the host, and which are refused.
const MapRow kMapRows[] = {
    {u"C:\\Windows\\System32\\ZKTM.DAT", "drive/c/Windows/System32/ZKTM.DAT", 0},
    {u"d:/data/file.ini", "drive/d/data/file.ini", 0},
    {u"C:\\a\\.\\b\\\\c", "drive/c/a/b/c", 0},
    {u"C:\\name. ", "drive/c/name", 0},
    {u"C:", "drive/c", 0},
    {u"\\rooted\\x", "drive/c/rooted/x", 0},
    {u"relative.txt", "drive/c/relative.txt", 0},
    {u"C:\\a\\..\\b", nullptr, ERROR_BAD_PATHNAME},
    {u"..\\up", nullptr, ERROR_BAD_PATHNAME},
    {u"\\\\server\\share\\f", nullptr, ERROR_BAD_NETPATH},
    {u"\\\\?\\C:\\f", nullptr, ERROR_BAD_NETPATH},
    {u"1:\\f", nullptr, ERROR_INVALID_DRIVE},
    {u"C:\\a<b", nullptr, ERROR_INVALID_NAME},
    {u"C:\\a\\b:stream", nullptr, ERROR_INVALID_NAME},
    {u"", nullptr, ERROR_PATH_NOT_FOUND},
};

TEST(PathMapping, Table) {
  zktest::ScratchRoot root;
  for (size_t i = 0; i < std::size(kMapRows); ++i) {
    const auto& row = kMapRows[i];
    // The sentinel makes sure a refusal sets the last error rather than leaving an older value in
    // place.
    SetLastError(0xDEADBEEF);
    std::string host;
    const bool ok = zk::MapPath(row.path, host);
    if (row.host) {
      EXPECT_TRUE(ok) << "row " << i;
      EXPECT_EQ(host, root.path() + "/" + row.host) << "row " << i;
    } else {
      EXPECT_FALSE(ok) << "row " << i;
      EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    }
  }
}

TEST(PathMapping, ExistingNamesMatchWithoutRegardToCase) {
  zktest::ScratchRoot root;
  root.WriteHostFile("drive/c/Windows/System32/ZKTM.DAT", "x");
  std::string host;
  // Existing components resolve to their on-disk case, the file name included.
  ASSERT_TRUE(zk::MapPath(u"c:\\WINDOWS\\system32\\zktm.dat", host));
  EXPECT_EQ(host, root.path() + "/drive/c/Windows/System32/ZKTM.DAT");
  // A name not yet on disk keeps the case it was given, under the existing folders' own case.
  ASSERT_TRUE(zk::MapPath(u"c:\\WINDOWS\\system32\\New.ini", host));
  EXPECT_EQ(host, root.path() + "/drive/c/Windows/System32/New.ini");
}

TEST(PathMapping, BareFileNames) {
  struct Row { const char16_t* name; bool bare; };
  // Bare means a single name: no separator of either kind, no drive prefix, and not empty, "." or
  // "..".
  const Row rows[] = {
      {u"ZKTM_F00.DLL", true}, {u"name with blanks.dat", true}, {u"", false},
      {u".", false},           {u"..", false},                   {u"a\\b.dll", false},
      {u"a/b.dll", false},     {u"C:x.dll", false},              {u"..\\x.dll", false},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(zk::IsBareFileName(rows[i].name), rows[i].bare) << "row " << i;
  EXPECT_FALSE(zk::IsBareFileName(nullptr));
}

}  // namespace
