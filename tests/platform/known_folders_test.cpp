/*
 * Checks the platform's folder functions against a scratch root whose host tree holds drive C
 * under "drive/c". One table checks the buffer-size rules of GetSystemDirectoryW and
 * GetWindowsDirectoryW. The KnownFolders fixture then sets the user name to "tester", so profile
 * paths resolve under C:\Users\tester. With that fixture it checks SHGetFolderPathW and
 * SHCreateDirectoryExW both by their answers and by which directories appear on the host.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shlobj.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill value for output buffers, so a check can tell a character the function wrote from one it
// left alone.
constexpr char16_t kPoison = 0xCCCC;

// Both functions: the length without the NUL when the path fits, else the size needed
// including the NUL with the buffer untouched.
TEST(SystemFolders, BufferSizes) {
  struct Row {
    UINT (*get)(LPWSTR, UINT);
    UINT size;
    UINT returned;
    const char16_t* expected;  // null: untouched
  };
  // "C:\Windows\System32" has 19 characters. A size of 19 is one short of room for the NUL, so the
  // answer is 20 and nothing is written; a size of 20 fits and returns 19.
  const Row rows[] = {
      {GetSystemDirectoryW, 0, 20, nullptr},
      {GetSystemDirectoryW, 19, 20, nullptr},
      {GetSystemDirectoryW, 20, 19, u"C:\\Windows\\System32"},
      {GetSystemDirectoryW, MAX_PATH, 19, u"C:\\Windows\\System32"},
      {GetWindowsDirectoryW, 10, 11, nullptr},
      {GetWindowsDirectoryW, 11, 10, u"C:\\Windows"},
      {GetWindowsDirectoryW, MAX_PATH, 10, u"C:\\Windows"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[MAX_PATH];
    // Each row starts from a fully filled buffer, so the checks below see only this call's writes.
    std::fill(std::begin(buffer), std::end(buffer), kPoison);
    EXPECT_EQ(rows[i].get(buffer, rows[i].size), rows[i].returned) << "row " << i;
    if (!rows[i].expected) {
      EXPECT_EQ(buffer[0], kPoison) << "row " << i;
      continue;
    }
    EXPECT_EQ(std::u16string(buffer), rows[i].expected) << "row " << i;
    // For a returned length of 19 the NUL sits at index 19, so index 20 must still hold the fill:
    // the call writes nothing past its terminator.
    EXPECT_EQ(buffer[rows[i].returned + 1], kPoison) << "row " << i;
  }
  // A null buffer with size 0 still reports the needed size, NUL included.
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 20u);
}

class KnownFolders : public ::testing::Test {
 protected:
  // The "tester" profile paths in the tables below depend on this setting; ASSERT stops the test
  // if it cannot be stored.
  void SetUp() override { ASSERT_TRUE(zk::SetMachineSetting("user_name", "tester")); }

  // Joins a forward-slash path relative to the scratch root onto the host root and reports whether
  // a directory is there.
  bool HostDirectory(const std::string& relative) const {
    return std::filesystem::is_directory(std::filesystem::path(root_.path()) / relative);
  }

  zktest::ScratchRoot root_;
};

// Each CSIDL's path. A fresh machine has its standard folders; another one (Documents)
// answers E_FAIL with an empty path until CSIDL_FLAG_CREATE creates it on the host.
TEST_F(KnownFolders, ShGetFolderPathTable) {
  struct Row {
    int csidl;
    const char16_t* path;
    const char* host;
    bool onFreshMachine;
  };
  const Row rows[] = {
      {CSIDL_WINDOWS, u"C:\\Windows", "drive/c/Windows", true},
      {CSIDL_SYSTEM, u"C:\\Windows\\System32", "drive/c/Windows/System32", true},
      {CSIDL_COMMON_APPDATA, u"C:\\ProgramData", "drive/c/ProgramData", true},
      {CSIDL_APPDATA, u"C:\\Users\\tester\\AppData\\Roaming", "drive/c/Users/tester/AppData/Roaming", true},
      {CSIDL_LOCAL_APPDATA, u"C:\\Users\\tester\\AppData\\Local", "drive/c/Users/tester/AppData/Local", true},
      {CSIDL_PROGRAM_FILES, u"C:\\Program Files", "drive/c/Program Files", true},
      {CSIDL_PERSONAL, u"C:\\Users\\tester\\Documents", "drive/c/Users/tester/Documents", false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR path[MAX_PATH];
    std::fill(std::begin(path), std::end(path), kPoison);
    const HRESULT first = SHGetFolderPathW(nullptr, rows[i].csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    // For the Documents row this confirms the plain query created nothing before the create flag
    // is tried.
    EXPECT_EQ(HostDirectory(rows[i].host), rows[i].onFreshMachine) << "row " << i;
    if (rows[i].onFreshMachine) {
      EXPECT_EQ(first, S_OK) << "row " << i;
      EXPECT_EQ(std::u16string(path), rows[i].path) << "row " << i;
      continue;
    }
    EXPECT_EQ(first, E_FAIL) << "row " << i;
    // The failed call still writes an empty string, replacing the fill in the first character.
    EXPECT_EQ(path[0], 0) << "row " << i;

    // The same folder id with the create flag makes the host directory and then answers S_OK with
    // the path.
    const int create = rows[i].csidl | CSIDL_FLAG_CREATE;
    EXPECT_EQ(SHGetFolderPathW(nullptr, create, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << "row " << i;
    EXPECT_EQ(std::u16string(path), rows[i].path) << "row " << i;
    EXPECT_TRUE(HostDirectory(rows[i].host)) << "row " << i;
  }
}

TEST_F(KnownFolders, ShGetFolderPathRefusesUnknownFolders) {
  WCHAR path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0010, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);  // the desktop
  // The create flag does not make an unknown id acceptable.
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x00FF | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
  // A null output buffer is refused even for a folder that exists.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
}

// Rows run in order on one root; the answer is also the last error.
TEST_F(KnownFolders, ShCreateDirectoryExTable) {
  // A plain file at C:\file.txt lets the rows below hit a file where a directory or a parent is
  // expected.
  root_.WriteHostFile("drive/c/file.txt", "x");
  struct Row {
    const char16_t* path;
    int result;
    const char* host;  // a folder that exists afterwards, or null
  };
  // The second row relies on the first having created Cache. The third, in different case and with
  // a trailing backslash, lands in the existing Valmiro/ZKTM folders and keeps their case on the
  // host.
  const Row rows[] = {
      {u"C:\\ProgramData\\Valmiro\\ZKTM\\Cache", ERROR_SUCCESS, "drive/c/ProgramData/Valmiro/ZKTM/Cache"},
      {u"C:\\ProgramData\\Valmiro\\ZKTM\\Cache", ERROR_ALREADY_EXISTS, nullptr},
      {u"c:\\programdata\\VALMIRO\\zktm\\New\\", ERROR_SUCCESS, "drive/c/ProgramData/Valmiro/ZKTM/New"},
      {u"C:\\file.txt", ERROR_FILE_EXISTS, nullptr},
      {u"C:\\file.txt\\sub", ERROR_PATH_NOT_FOUND, nullptr},
      {u"relative\\dir", ERROR_BAD_PATHNAME, nullptr},
      {u"\\rooted\\dir", ERROR_BAD_PATHNAME, nullptr},
      {u"C:\\a\\..\\b", ERROR_BAD_PATHNAME, nullptr},
      {u"\\\\server\\share\\dir", ERROR_BAD_PATHNAME, nullptr},
      {u"C:\\bad<name", ERROR_BAD_PATHNAME, nullptr},
      {nullptr, ERROR_BAD_PATHNAME, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // With the sentinel set first, the check below proves the call set the last error even on
    // success, where it becomes ERROR_SUCCESS.
    SetLastError(kSentinel);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, rows[i].path, nullptr), rows[i].result) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(rows[i].result)) << "row " << i;
    EXPECT_TRUE(!rows[i].host || HostDirectory(rows[i].host)) << "row " << i;
  }
  // The refused ".." path and the relative path left no folder behind.
  EXPECT_FALSE(HostDirectory("drive/c/b"));
  EXPECT_FALSE(HostDirectory("drive/c/relative"));
}

}  // namespace
