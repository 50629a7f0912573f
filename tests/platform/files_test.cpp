#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"

namespace {

// Stored as the last error before a call; finding it afterwards shows the call left the error
// untouched.
constexpr DWORD kSentinel = 0xDEADBEEF;

struct FilesTest : ::testing::Test {
  // Owns the scratch host tree for the test's lifetime; path() and the host read and write helpers
  // address files relative to it.
  zktest::ScratchRoot root;
  void SetUp() override { root.WriteHostFile("drive/c/data/existing.txt", "hello"); }
};

// Passes no security attributes or template, so only access, share mode and disposition vary
// across the tests.
HANDLE Open(const char16_t* name, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(FilesTest, CreateDispositions) {
  // One disposition case: opens says whether a handle comes back, and contentAfter, when not null,
  // is the host file's text after the handle is closed.
  struct Row {
    const char16_t* name;
    DWORD disposition;
    bool opens;
    DWORD error;  // last error after the call, success included
    const char* contentAfter;
  };
  // Success on an existing file still sets a last error: CREATE_ALWAYS and OPEN_ALWAYS report
  // ERROR_ALREADY_EXISTS, and CREATE_ALWAYS and TRUNCATE_EXISTING empty the file. A missing parent
  // gives ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND, opening a directory as a file is
  // denied, and a UNC path reports ERROR_BAD_NETPATH.
  const Row rows[] = {
      {u"C:\\data\\existing.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "hello"},
      {u"C:\\data\\existing.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {u"C:\\data\\existing.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "hello"},
      {u"C:\\data\\existing.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "hello"},
      {u"C:\\data\\existing.txt", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {u"C:\\data\\new.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
      {u"C:\\data\\new.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\data\\new.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\missing\\new.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {u"C:\\missing\\new.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {u"C:\\data", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
      {u"\\\\server\\share\\x.txt", OPEN_EXISTING, false, ERROR_BAD_NETPATH, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    // Earlier rows truncate existing.txt or create new.txt, so both are restored before every row
    // to keep the rows independent.
    root.WriteHostFile("drive/c/data/existing.txt", "hello");
    std::filesystem::remove(root.path() + "/drive/c/data/new.txt");
    // Rows that expect ERROR_SUCCESS therefore prove the call cleared the last error rather than
    // leaving it as it was.
    SetLastError(kSentinel);
    // Share mode 0 asks for exclusive use; the handle is closed below before the next row opens
    // the file again.
    HANDLE h = Open(row.name, GENERIC_READ | GENERIC_WRITE, 0, row.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, row.opens) << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Content is read after CloseHandle, so it reflects what the handle left on the host; only
    // rows under C:\data carry expected content.
    if (row.contentAfter) {
      // The host file follows from the guest name's suffix; for example, the CREATE_NEW row on
      // new.txt checks that drive/c/data/new.txt exists and is empty.
      const std::string file = std::u16string_view(row.name).ends_with(u"new.txt") ? "new.txt" : "existing.txt";
      EXPECT_EQ(root.ReadHostFile("drive/c/data/" + file), row.contentAfter) << "row " << i;
    }
  }
}

TEST_F(FilesTest, ShareModes) {
  struct Row {
    DWORD heldAccess, heldShare, access, share;
    bool opens;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // The second open succeeds only when its access lies within the held share mode and the held
  // access lies within its own share mode. In the fourth row, for example, the held read is not in
  // FILE_SHARE_WRITE.
  const Row rows[] = {
      {R, SR, R, SR, true},           // readers sharing reading
      {R, SR, W, SR, false},          // a writer the reader does not share
      {R, SR | SW, W, SR, true},      // each shares what the other holds
      {R, SR | SW, W, SW, false},     // the writer does not share the reader's reading
      {W, SR, R, SR | SW, true},      // a reader beside a writer that shares reading
      {W, SR, R, SR, false},          // ... but the reader refuses to share the writer's writing
      {R, 0, R, SR, false},           // exclusive holder
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    HANDLE held = Open(u"C:\\data\\existing.txt", row.heldAccess, row.heldShare, OPEN_EXISTING);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "row " << i;
    SetLastError(kSentinel);
    HANDLE second = Open(u"C:\\data\\existing.txt", row.access, row.share, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, row.opens) << "row " << i;
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    } else {
      // A refused open must fail because of sharing, not because of access or some other reason.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "row " << i;
    }
    // Closing the held handle every row lets the next row hold the same file with its own share
    // mode.
    CloseHandle(held);
  }
}

TEST_F(FilesTest, ReadWriteSeekAndTruncate) {
  // The mixed-case path still opens the fixture file, so guest path lookup ignores case.
  HANDLE h = Open(u"c:\\DATA\\Existing.TXT", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  // Preset to 99 so the check below sees a count that ReadFile actually wrote.
  DWORD n = 99;
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "hello");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);
  // These steps turn "hello" into "hip". Seeking to 1 and writing three bytes replaces "ell",
  // giving "hippo" with the pointer at 4. Stepping back one gives 3, and SetEndOfFile cuts the
  // file there.
  EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_BEGIN), 1u);
  ASSERT_TRUE(WriteFile(h, "ipp", 3, &n, nullptr));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 3u);
  ASSERT_TRUE(SetEndOfFile(h));
  // Preset nonzero so the check sees the high half written as 0 for a 3-byte file.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 3u);
  EXPECT_EQ(high, 0u);
  SetLastError(kSentinel);
  // A target before the start of the file fails with INVALID_SET_FILE_POINTER and sets
  // ERROR_NEGATIVE_SEEK.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  ASSERT_TRUE(CloseHandle(h));
  // Reading the host file after the close confirms that both the write and the truncation reached
  // the host.
  EXPECT_EQ(root.ReadHostFile("drive/c/data/existing.txt"), "hip");

  SetLastError(kSentinel);
  EXPECT_FALSE(CloseHandle(h));  // a closed handle is no longer valid
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // With read-only access, a write through this handle is refused with ERROR_ACCESS_DENIED even
  // though the file itself is writable.
  HANDLE ro = Open(u"C:\\data\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(kSentinel);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(ro);
}

TEST_F(FilesTest, ReadOnlyAttribute) {
  // Reading the attributes back shows FILE_ATTRIBUTE_ARCHIVE alongside the read-only bit set here.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\existing.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\existing.txt"),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  SetLastError(kSentinel);
  // The read-only attribute blocks both opening for write and deletion with ERROR_ACCESS_DENIED,
  // until it is cleared below.
  EXPECT_EQ(Open(u"C:\\data\\existing.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"C:\\data\\existing.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\existing.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\data\\existing.txt"));
  // After deletion the attribute lookup fails with ERROR_FILE_NOT_FOUND, while a directory reports
  // only FILE_ATTRIBUTE_DIRECTORY.
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\existing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(FilesTest, DeleteRespectsOpenHandles) {
  // The share mode lacks FILE_SHARE_DELETE, so deleting the file while this handle is open fails
  // with a sharing violation.
  HANDLE h = Open(u"C:\\data\\existing.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  SetLastError(kSentinel);
  EXPECT_FALSE(DeleteFileW(u"C:\\data\\existing.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  // With FILE_FLAG_DELETE_ON_CLOSE the file exists while the handle is open and is gone once the
  // handle closes.
  h = CreateFileW(u"C:\\data\\temp.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(GetFileAttributesW(u"C:\\data\\temp.bin"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\temp.bin"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, DirectoriesCopyAndMove) {
  SetLastError(kSentinel);
  // Parents are not created: C:\a\b fails with ERROR_PATH_NOT_FOUND until C:\a exists, and C:\A
  // then collides with C:\a because names ignore case.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\a", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\A", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // With the fail-if-exists argument TRUE, a second copy to the same target fails with
  // ERROR_FILE_EXISTS.
  ASSERT_TRUE(CopyFileW(u"C:\\data\\existing.txt", u"C:\\a\\copy.txt", TRUE));
  EXPECT_FALSE(CopyFileW(u"C:\\data\\existing.txt", u"C:\\a\\copy.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // Without MOVEFILE_REPLACE_EXISTING, a move onto an existing file fails; the move that follows
  // targets a fresh name and carries the copied "hello".
  EXPECT_FALSE(MoveFileExW(u"C:\\a\\copy.txt", u"C:\\data\\existing.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\a\\copy.txt", u"C:\\data\\moved.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(root.ReadHostFile("drive/c/data/moved.txt"), "hello");

  // C:\data still holds files, while C:\a is empty once copy.txt has moved out of it.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\data"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\a"));
}

TEST_F(FilesTest, FindListsMatchesInOrder) {
  root.WriteHostFile("drive/c/data/B.ini", "");
  root.WriteHostFile("drive/c/data/a.INI", "");
  root.WriteHostFile("drive/c/data/c.dat", "");
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data;
  // The pattern matches extensions regardless of case, leaving out c.dat and existing.txt. The two
  // matches come back ordered without regard to case, so a.INI precedes B.ini.
  HANDLE find = FindFirstFileW(u"C:\\Data\\*.ini", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // FindFirstFileW has already put the first match in data, so the loop records before advancing;
  // it ends when FindNextFileW returns FALSE with ERROR_NO_MORE_FILES.
  do names.push_back(data.cFileName);
  while (FindNextFileW(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.INI", u"B.ini"}));

  SetLastError(kSentinel);
  // When nothing matches, FindFirstFileW itself fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(FindFirstFileW(u"C:\\data\\*.none", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, FullPathAndCurrentDirectory) {
  struct Row {
    // size is the buffer size in characters passed to GetFullPathNameW; result is its return
    // value.
    DWORD size;
    DWORD result;
    const char16_t* text;  // buffer after the call; nullptr when untouched
  };
  const std::u16string full = u"C:\\data\\x.txt";  // 13 characters
  // Buffers of 5 or 13 characters are too small and get back 14, the needed size counting the NUL,
  // with the buffer untouched. Buffers of 14 or more receive the path and get back 13, the length
  // without the NUL.
  const Row rows[] = {{5, 14, nullptr}, {13, 14, nullptr}, {14, 13, u"C:\\data\\x.txt"}, {64, 13, u"C:\\data\\x.txt"}};
  // The relative name x.txt resolves against this current directory.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\data"));
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buf[64];
    // The marker fill shows whether a call with a too-small buffer wrote anything.
    std::fill(std::begin(buf), std::end(buf), static_cast<WCHAR>(0xCCCC));
    LPWSTR part = nullptr;
    EXPECT_EQ(GetFullPathNameW(u"x.txt", rows[i].size, buf, &part), rows[i].result) << "row " << i;
    if (rows[i].text) {
      EXPECT_EQ(std::u16string(buf), rows[i].text) << "row " << i;
      // part points at the file name, just past the 8 characters of C:\data\.
      EXPECT_EQ(part, buf + 8) << "row " << i;
    } else {
      EXPECT_EQ(buf[0], 0xCCCC) << "row " << i;
    }
  }
  EXPECT_EQ(full.size(), 13u);
  // A file cannot become the current directory; the call fails with ERROR_DIRECTORY.
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\data\\existing.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // The current directory is process-wide, so it is set back to the root for later tests.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
}

TEST_F(FilesTest, TempFileNamesAreReserved) {
  WCHAR temp[MAX_PATH], first[MAX_PATH], second[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // The temp directory is a fixed path under the user profile, ending with a backslash.
  EXPECT_EQ(std::u16string(temp), u"C:\\Users\\user\\AppData\\Local\\Temp\\");
  // A unique value of 0 makes GetTempFileNameW choose a new name and create the file. So two calls
  // yield different names, each starting with the temp path and prefix, and the first file already
  // exists.
  ASSERT_NE(GetTempFileNameW(temp, u"zkt", 0, first), 0u);
  ASSERT_NE(GetTempFileNameW(temp, u"zkt", 0, second), 0u);
  EXPECT_NE(std::u16string(first), std::u16string(second));
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(std::u16string(first).starts_with(std::u16string(temp) + u"zkt"));
}

}  // namespace
