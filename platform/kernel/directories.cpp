// Folder listings, full paths, the current and temporary folders, free space.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "fileapi.h"
#include "kernel/file_time.h"
#include "kernel/handles.h"
#include "kernel/host_files.h"
#include "kernel/paths.h"
#include "zk/platform.h"

namespace zk {
namespace {

// '*' matches any run, '?' one character, without regard to case; "*.*" matches every
// name, with or without a dot, as on the platform.
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  // "*.*" is handled before the loop because the general match would require a literal dot, so
  // "README" would otherwise fail it.
  if (pattern == u"*.*") return true;
  // p and n walk the pattern and the name. starP remembers the last '*' seen and starN the name
  // position it was last tried from, so a mismatch can retry with that star absorbing one more
  // character. Example "a*c" against "abbc": the star first takes nothing, 'b' fails against 'c',
  // the star grows to "b" and then "bb", and then 'c' matches.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    // '?' takes any single character; other characters are compared after FoldCase on both sides,
    // so "A?C" matches "abc".
    if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // The star is recorded and first tried as matching nothing.
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // Backtrack: the star absorbs one more name character, and matching resumes just after it.
      p = starP + 1;
      n = ++starN;
    } else {
      // No star to fall back on, so the mismatch is final.
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Trailing stars may match nothing, so "abc*" matches "abc"; any other pattern text left over
  // means the name ran out too early.
  return p == pattern.size();
}

// One listed name together with its stat, taken during the listing. Attributes, times and size are
// reported from this snapshot and never re-read.
struct FoundEntry {
  std::u16string name;
  struct stat st;
};

// A search handle. The whole listing is gathered and sorted in FindFirstFileW, and Next hands out
// one entry per call in that order until next_ reaches the end.
class FindObject final : public handles::KernelObject {
 public:
  explicit FindObject(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
  // Returns false once every entry has been handed out, which FindNextFileW turns into
  // ERROR_NO_MORE_FILES.
  bool Next(WIN32_FIND_DATAW* data) {
    if (next_ >= entries_.size()) return false;
    Fill(entries_[next_++], data);
    return true;
  }

 private:
  // The record is zeroed first, so unset fields read 0 and the copied name ends in a NUL.
  static void Fill(const FoundEntry& e, WIN32_FIND_DATAW* data) {
    *data = WIN32_FIND_DATAW{};
    const bool dir = S_ISDIR(e.st.st_mode);
    // Only the directory, archive and read-only attributes are reported. Read-only means the
    // owner's write bit is clear, the same rule files.cpp uses.
    data->dwFileAttributes = (dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE) |
                             ((e.st.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
    // Creation reports the modification time, so the two are always equal here.
    data->ftCreationTime = ToFileTime(e.st.st_mtim);
    data->ftLastAccessTime = ToFileTime(e.st.st_atim);
    data->ftLastWriteTime = ToFileTime(e.st.st_mtim);
    // Folders report size 0. The 64-bit size is split into halves: 5 GiB (0x140000000) gives high
    // 1 and low 0x40000000.
    const auto size = static_cast<ULONGLONG>(dir ? 0 : e.st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    // At most MAX_PATH - 1 units are copied, keeping the final slot as the NUL from the zeroing;
    // longer names are cut short.
    const size_t n = std::min(e.name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(e.name.begin(), n, data->cFileName);
  }

  // entries_ is fixed at construction; next_ indexes the next entry to hand out.
  std::vector<FoundEntry> entries_;
  size_t next_ = 0;
};

// Copies `text` into a caller buffer of `size` characters. Returns the length without
// the NUL when it fits, else the size needed including the NUL (the platform's rule for
// the folder functions).
DWORD CopyPathOut(std::u16string_view text, LPWSTR buffer, DWORD size) {
  // size <= text.size() means there is no room for the NUL. Example: "C:\a" is 4 units; with size
  // 4 nothing is written and 5 is returned, while size 5 copies it and returns 4. A null buffer
  // always gets the needed size.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace
}  // namespace zk

using zk::Fail;
using zk::Guard;

// FindFirstFileW
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  return Guard(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    // The last component is a mask that may hold wildcards; the rest is a folder.
    const std::u16string_view whole(pattern);
    // Either separator splits the pattern. "C:\dir\*.txt" gives the mask "*.txt" and the folder
    // part "C:\dir\", keeping its trailing separator.
    const auto cut = whole.find_last_of(u"\\/");
    const std::u16string mask(cut == whole.npos ? whole : whole.substr(cut + 1));
    std::u16string folder;
    // A bare mask such as "*.txt" lists the current folder.
    const std::u16string_view folderPart = cut == whole.npos ? u"." : whole.substr(0, cut + 1);
    if (!zk::paths::Canonical(folderPart, folder)) return INVALID_HANDLE_VALUE;
    // A pattern ending in a separator has an empty mask. This is checked after the folder is
    // resolved, so a bad folder is reported first.
    if (mask.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    const std::string host = zk::paths::HostPath(folder);
    DIR* dir = ::opendir(host.c_str());
    if (!dir) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    std::vector<zk::FoundEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
      const std::u16string name = zk::Utf8ToUtf16(e->d_name);
      const bool dots = name == u"." || name == u"..";
      // folder.size() == 3 is a drive root such as "C:\", where "." and ".." are dropped; in any
      // other folder they are listed whenever the mask matches them.
      if ((dots && folder.size() == 3) || !zk::MatchesPattern(mask, name)) continue;  // a drive root has no dot entries
      zk::FoundEntry found{name, {}};
      // The stat uses the host's own byte name, not the converted one. An entry that vanishes or
      // cannot be stat'ed between readdir and stat is left out.
      if (::stat((host + "/" + e->d_name).c_str(), &found.st) == 0) entries.push_back(std::move(found));
    }
    ::closedir(dir);
    // The case-insensitive sort makes the order independent of the order readdir returns.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return zk::CompareNoCase(a.name, b.name) < 0; });
    // Filtering can leave nothing even when the folder exists, as with "*.txt" in a folder with no
    // such files; that gives ERROR_FILE_NOT_FOUND, not ERROR_PATH_NOT_FOUND.
    if (entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    auto find = std::make_unique<zk::FindObject>(std::move(entries));
    // The first match goes into data now, and the handle serves the rest through FindNextFileW.
    find->Next(data);
    // handles::Insert takes ownership, and the listing lives until the handle is closed.
    return zk::handles::Insert(std::move(find));
  });
}

// FindNextFileW
BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  return Guard(FALSE, [&]() -> BOOL {
    // A handle that Lookup<FindObject> does not resolve is reported before data is checked.
    auto* f = zk::handles::Lookup<zk::FindObject>(find);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!data) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    return f->Next(data) ? TRUE : Fail(ERROR_NO_MORE_FILES, FALSE);
  });
}

// FindClose
BOOL WINAPI FindClose(HANDLE find) {
  return Guard(FALSE, [&]() -> BOOL {
    // FindClose refuses any handle that Lookup<FindObject> does not resolve, rather than passing
    // it to handles::Close.
    if (!zk::handles::Lookup<zk::FindObject>(find)) return Fail(ERROR_INVALID_HANDLE, FALSE);
    return zk::handles::Close(find) ? TRUE : FALSE;
  });
}

// GetFullPathNameW
DWORD WINAPI GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  return Guard(DWORD{0}, [&]() -> DWORD {
    if (!name) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string canonical;
    if (!zk::paths::Canonical(name, canonical)) return 0;
    const DWORD result = zk::CopyPathOut(canonical, buffer, size);
    // result < size holds only when the path was copied, because the fitting case returns the
    // length without the NUL. filePart then points just past the last backslash in buffer, or is
    // null when the path ends in one, as with "C:\dir\".
    if (filePart && result < size) {
      const auto slash = canonical.find_last_of(u'\\');
      *filePart = slash + 1 < canonical.size() ? buffer + slash + 1 : nullptr;
    }
    return result;
  });
}

// GetCurrentDirectoryW
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  // Follows the CopyPathOut rule: the needed size including the NUL when the buffer is too small,
  // the length without it once copied.
  return Guard(DWORD{0}, [&] { return zk::CopyPathOut(zk::paths::CurrentDirectory(), buffer, size); });
}

// SetCurrentDirectoryW
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
  return Guard(FALSE, [&]() -> BOOL {
    if (!path) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::u16string canonical;
    if (!zk::paths::Canonical(path, canonical)) return FALSE;
    const std::string host = zk::paths::HostPath(canonical);
    // A path that exists but is not a folder gives ERROR_DIRECTORY; a missing one gives
    // ERROR_FILE_NOT_FOUND.
    if (!zk::host::IsDirectory(host))
      return Fail(zk::host::Exists(host) ? ERROR_DIRECTORY : ERROR_FILE_NOT_FOUND, FALSE);
    // Set only after every check passes, so a failed call leaves the current folder unchanged.
    zk::paths::SetCurrentDirectory(canonical);
    return TRUE;
  });
}

// GetTempPathW: the user's temporary folder, ending in a backslash; created on first use.
DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) {
  return Guard(DWORD{0}, [&]() -> DWORD {
    const std::u16string temp = zk::paths::KnownFolder(zk::paths::Folder::Temp);
    // The folder creation runs on every call, and its result does not affect the return value.
    zk::host::MakeDirectories(zk::paths::HostPath(temp));
    // The trailing backslash counts toward the length: a 10-unit folder returns 11 once copied, or
    // 12 when the buffer is too small.
    return zk::CopyPathOut(temp + u"\\", buffer, size);
  });
}

// GetTempFileNameW: "<path>\<up to 3 prefix chars><hex>.tmp"; with unique 0 the file is
// created, so the name is reserved.
UINT WINAPI GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR name) {
  return Guard(UINT{0}, [&]() -> UINT {
    // prefix may be null and is then treated as empty; path and name may not be null.
    if (!path || !name) return Fail(ERROR_INVALID_PARAMETER, UINT{0});
    std::u16string base(path);
    // A backslash is added only when missing. An empty path gets none, so the name comes out
    // relative.
    if (!base.empty() && base.back() != u'\\') base += u'\\';
    // Only the first three prefix units are used, so "abcd" contributes "abc".
    base += std::u16string(prefix ? prefix : u"").substr(0, 3);
    static const char16_t kHex[] = u"0123456789ABCDEF";
    // Writes n as up to four upper-case hex digits, dropping leading zeros but always keeping at
    // least one: 0x2A gives "2A.tmp" and 0 gives "0.tmp". Bits above the low 16 never appear.
    const auto nameFor = [&](UINT n) {
      std::u16string s = base;
      bool started = false;
      for (int shift = 12; shift >= 0; shift -= 4) {
        const auto digit = (n >> shift) & 0xF;
        if (digit || started || shift == 0) {
          s += kHex[digit];
          started = true;
        }
      }
      return s + u".tmp";
    };
    const auto copyOut = [&](const std::u16string& s) {
      // Assumes name holds MAX_PATH units. A name that would not fit with its NUL fails with
      // ERROR_BUFFER_OVERFLOW, and nothing is written.
      if (s.size() >= MAX_PATH) return Fail(ERROR_BUFFER_OVERFLOW, false);
      std::copy(s.begin(), s.end(), name);
      name[s.size()] = 0;
      return true;
    };
    // A nonzero unique is cut to 16 bits and used as given: the name is built and returned, but no
    // file is created or checked. Example: 0x12345 returns 0x2345.
    if (unique) return copyOut(nameFor(unique & 0xFFFF)) ? (unique & 0xFFFF) : 0;
    // One counter for the whole process, seeded from the process id. Each call's fetch_add moves
    // it on by 7919, so successive calls start at different numbers.
    static std::atomic<UINT> s_counter{static_cast<UINT>(::getpid())};
    // The |1 keeps start nonzero and odd; a counter of 0x10000 gives start 1.
    const UINT start = (s_counter.fetch_add(7919) & 0xFFFF) | 1;
    for (UINT i = 0; i < 0xFFFF; ++i) {
      // Maps i onto 1..0xFFFF, starting at start and wrapping. start 0xFFFF tries 0xFFFF, then 1,
      // 2 and onward, so 0 is never tried and each of the 65535 values is tried once.
      const UINT n = ((start + i - 1) % 0xFFFF) + 1;
      const std::u16string candidate = nameFor(n);
      // CREATE_NEW succeeds only when the name is free, which reserves it. The handle is closed at
      // once, leaving an empty file in place.
      HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return copyOut(candidate) ? n : 0;
      }
      // Only a taken name moves on to the next number; any other failure ends the search with the
      // error CreateFileW left.
      if (GetLastError() != ERROR_FILE_EXISTS) return 0;
    }
    // Reached only when every number from 1 to 0xFFFF was already taken.
    return Fail(ERROR_FILE_EXISTS, UINT{0});
  });
}

// GetDiskFreeSpaceExW: the host file system that holds the folder.
BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                                PULARGE_INTEGER totalFree) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string host;
    // A null directory measures the "C:\" drive.
    if (!zk::paths::Map(directory ? directory : u"C:\\", host)) return FALSE;
    // A folder that does not exist yet is measured on the nearest one that does.
    while (!zk::host::IsDirectory(host) && host.size() > zk::Root().size()) host.resize(host.find_last_of('/'));
    // After the walk-up, host is an existing folder or Root(). MakeDirectories covers a missing
    // Root(), so statvfs always has a real path to query.
    zk::host::MakeDirectories(host);
    struct statvfs vfs{};
    if (::statvfs(host.c_str(), &vfs) != 0) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    // Each size is a block count times f_frsize: 1000 available blocks of 4096 bytes give 4096000.
    // f_bavail counts only blocks open to unprivileged users, so it can be smaller than the
    // f_bfree figure in totalFree. Each output pointer is optional.
    if (freeToCaller) freeToCaller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    if (total) total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    if (totalFree) totalFree->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * vfs.f_frsize;
    return TRUE;
  });
}
