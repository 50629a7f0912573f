// Reading and replacing cache files.
#include "cache_file.h"

#include <cstring>

#include "strsafe.h"

namespace {

// GetTempFileNameW puts this prefix before the unique part of the temporary name, so a leftover
// file in the cache folder can be told by it.
constexpr LPCWSTR kTemporaryPrefix = TEXT("cah");

// The folder part of a path, without the last backslash.
bool FolderOf(LPCWSTR path, LPWSTR folder) {
  if (FAILED(StringCchCopyW(folder, MAX_PATH, path))) return false;
  int length = lstrlenW(folder);
  while (length > 0 && folder[length - 1] != TEXT('\\')) --length;
  // A length of 0 means the path has no backslash; 1 means its only backslash is the first
  // character, which would leave an empty folder.
  if (length <= 1) return false;
  // Cutting at the last backslash turns "C:\\data\\a.cah" into "C:\\data".
  folder[length - 1] = 0;
  return true;
}

bool WriteWhole(LPCWSTR path, const void* image, DWORD size) {
  const HANDLE file =
      CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // WriteFile can succeed and still write fewer bytes, so the count is checked as well.
  const bool complete = WriteFile(file, image, size, &written, nullptr) && written == size;
  // The handle is closed in every case, and a failed close also fails the write.
  return CloseHandle(file) && complete;
}

}  // namespace

bool ReadCacheFile(LPCWSTR path, void* image, DWORD size) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER fileSize{};
  DWORD read = 0;
  // Checking the size first means a longer or shorter file is refused instead of being read in
  // part.
  const bool whole = GetFileSizeEx(file, &fileSize) && fileSize.QuadPart == size &&
                     ReadFile(file, image, size, &read, nullptr) && read == size;
  CloseHandle(file);
  DWORD sizeWord = 0;
  // The image's first 32-bit word must repeat its length. On a false answer `image` may still hold
  // the file's bytes.
  if (whole) std::memcpy(&sizeWord, image, sizeof sizeWord);
  return whole && sizeWord == size;
}

void WriteCacheFile(LPCWSTR path, const void* image, DWORD size) {
  WCHAR folder[MAX_PATH];
  WCHAR temporary[MAX_PATH];
  // The temporary file is made in the cache's own folder so that the move below replaces the cache
  // in one step.
  if (!FolderOf(path, folder) || GetTempFileNameW(folder, kTemporaryPrefix, 0, temporary) == 0) return;
  // After a successful move the temporary name no longer exists, so the file is deleted only on
  // failure.
  if (!WriteWhole(temporary, image, size) || !MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING))
    DeleteFileW(temporary);
}
