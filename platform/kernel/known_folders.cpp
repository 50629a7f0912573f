// The system's folders by function and by CSIDL, and creating folder trees.
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>

#include "base/guard.h"
#include "kernel/host_files.h"
#include "kernel/paths.h"
#include "shlobj.h"
#include "sysinfoapi.h"

namespace {

using zk::paths::Folder;

struct CsidlFolder {
  int csidl;
  Folder folder;
  const char16_t* below;  // a folder inside it, or null
};

const CsidlFolder kCsidlFolders[] = {
    {CSIDL_SYSTEM, Folder::System, nullptr},
    {CSIDL_WINDOWS, Folder::Windows, nullptr},
    {CSIDL_COMMON_APPDATA, Folder::CommonAppData, nullptr},
    {CSIDL_APPDATA, Folder::UserAppData, nullptr},
    {CSIDL_LOCAL_APPDATA, Folder::UserLocalAppData, nullptr},
    {CSIDL_PROGRAM_FILES, Folder::ProgramFiles, nullptr},
    {CSIDL_PERSONAL, Folder::UserProfile, u"Documents"},
};

// The buffer rule of GetSystemDirectoryW and GetWindowsDirectoryW: the length without
// the NUL when the path fits; else the size needed including the NUL, buffer untouched.
UINT CopyFolder(Folder folder, LPWSTR buffer, UINT size) {
  const std::u16string path = zk::paths::KnownFolder(folder);
  if (!buffer || size <= path.size()) return static_cast<UINT>(path.size() + 1);
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  return static_cast<UINT>(path.size());
}

bool IsDriveRooted(LPCWSTR path) {
  const char16_t d = static_cast<char16_t>(path[0] | 0x20);
  return d >= u'a' && d <= u'z' && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

// SHCreateDirectoryExW's work; answers its error code.
DWORD CreateFolderTree(LPCWSTR path) {
  if (!path || !IsDriveRooted(path)) return ERROR_BAD_PATHNAME;
  std::u16string canonical;
  if (!zk::paths::Canonical(path, canonical))
    return GetLastError() == ERROR_FILENAME_EXCED_RANGE ? ERROR_FILENAME_EXCED_RANGE : ERROR_BAD_PATHNAME;
  const std::string host = zk::paths::HostPath(canonical);
  if (zk::host::IsDirectory(host)) return ERROR_ALREADY_EXISTS;
  if (zk::host::Exists(host)) return ERROR_FILE_EXISTS;
  if (!zk::host::MakeDirectories(host)) {
    // The folder itself was not there, so "exists" means a file stands in for a level.
    return errno == EEXIST ? ERROR_PATH_NOT_FOUND : static_cast<DWORD>(zk::host::ErrorFromErrno(errno));
  }
  return ERROR_SUCCESS;
}

}  // namespace

// GetSystemDirectoryW
UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return zk::Guard(UINT{0}, [&] { return CopyFolder(Folder::System, buffer, size); });
}

// GetWindowsDirectoryW
UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return zk::Guard(UINT{0}, [&] { return CopyFolder(Folder::Windows, buffer, size); });
}

// SHGetFolderPathW
// `path` holds MAX_PATH characters. A folder that does not exist answers E_FAIL unless
// CSIDL_FLAG_CREATE asks for it to be created; an unknown CSIDL answers E_INVALIDARG.
// The path is empty on failure.
HRESULT WINAPI SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  return zk::Guard(E_FAIL, [&] {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    const int csidl = folder & 0xFF;  // the high byte holds CSIDL_FLAG_* bits
    const auto row = std::find_if(std::begin(kCsidlFolders), std::end(kCsidlFolders),
                                  [&](const CsidlFolder& r) { return r.csidl == csidl; });
    if (row == std::end(kCsidlFolders)) return E_INVALIDARG;
    std::u16string folderPath = zk::paths::KnownFolder(row->folder);
    if (row->below) folderPath += std::u16string(u"\\") + row->below;
    if (folderPath.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    const std::string host = zk::paths::HostPath(folderPath);
    if (folder & CSIDL_FLAG_CREATE) {
      if (!zk::host::MakeDirectories(host)) return HRESULT_FROM_WIN32(zk::host::ErrorFromErrno(errno));
    } else if (!zk::host::IsDirectory(host)) {
      return E_FAIL;
    }
    folderPath.copy(path, folderPath.size());
    path[folderPath.size()] = 0;
    return S_OK;
  });
}

// SHCreateDirectoryExW
// Creates every missing level of an absolute drive path. ERROR_ALREADY_EXISTS when the
// folder exists, ERROR_FILE_EXISTS when a file is in its place, ERROR_BAD_PATHNAME for a
// relative or refused path. The answer is also the last error.
int WINAPI SHCreateDirectoryExW(HWND, LPCWSTR path, const SECURITY_ATTRIBUTES*) {
  const DWORD error = zk::Guard(DWORD{ERROR_INTERNAL_ERROR}, [&] { return CreateFolderTree(path); });
  SetLastError(error);
  return static_cast<int>(error);
}
