// Files and handles: CreateFileW and friends over host files under the root.
//
// Share modes are enforced between the handles of this process, as the platform
// enforces them between all handles: an open that asks for an access another handle
// does not share, or that does not share an access another handle holds, fails with
// ERROR_SHARING_VIOLATION. The read-only attribute is the absence of the owner's write
// bit and is honoured even for a superuser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "base/guard.h"
#include "fileapi.h"
#include "kernel/file_time.h"
#include "kernel/handles.h"
#include "kernel/host_files.h"
#include "kernel/paths.h"

namespace zk {
namespace {

// GENERIC_ALL counts as both read and write access.
constexpr DWORD kReadAccess = GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWriteAccess = GENERIC_WRITE | GENERIC_ALL;

// Identifies a file by device and inode, so two paths to the same file, such as hard links, share
// one list of grants.
struct FileKey {
  dev_t dev;
  ino_t ino;
  auto operator<=>(const FileKey&) const = default;
};

// One open handle's grant. owner is the FileObject that holds it, which lets its destructor remove
// exactly its own entry.
struct ShareEntry {
  const void* owner;
  DWORD access;
  DWORD share;
};

// Guards ShareTable(). ShareConflict and FileObject's constructor do not lock it themselves and
// rely on the caller holding it.
std::mutex g_shareLock;
std::map<FileKey, std::vector<ShareEntry>>& ShareTable() {
  static std::map<FileKey, std::vector<ShareEntry>> table;
  return table;
}

bool Reads(DWORD access) { return (access & kReadAccess) != 0; }
bool Writes(DWORD access) { return (access & kWriteAccess) != 0; }

// When deleting, any holder without FILE_SHARE_DELETE conflicts. Otherwise access and sharing are
// checked in both directions. Example: a handle already holds read access and shares only reading;
// a new GENERIC_WRITE open conflicts because that handle does not share writing, even if the new
// open shares everything.
bool Conflicts(const ShareEntry& held, DWORD access, DWORD share, bool deleting) {
  if (deleting) return !(held.share & FILE_SHARE_DELETE);
  return (Reads(access) && !(held.share & FILE_SHARE_READ)) ||
         (Writes(access) && !(held.share & FILE_SHARE_WRITE)) ||
         (Reads(held.access) && !(share & FILE_SHARE_READ)) ||
         (Writes(held.access) && !(share & FILE_SHARE_WRITE));
}

// A key with no entry has no open handles, so nothing can conflict.
bool ShareConflict(const FileKey& key, DWORD access, DWORD share, bool deleting) {
  const auto it = ShareTable().find(key);
  if (it == ShareTable().end()) return false;
  for (const auto& held : it->second)
    if (Conflicts(held, access, share, deleting)) return true;
  return false;
}

// True when a handle in this process holds the file without FILE_SHARE_DELETE. A path that cannot
// be stat'ed counts as not in use, leaving the caller's own checks to report it.
bool IsInUseWithoutDeleteSharing(const std::string& host) {
  struct stat st{};
  if (::stat(host.c_str(), &st) != 0) return false;
  std::lock_guard lock(g_shareLock);
  return ShareConflict({st.st_dev, st.st_ino}, 0, 0, true);
}

class FileObject final : public handles::KernelObject {
 public:
  FileObject(int fd, std::string host, DWORD access, DWORD share, bool deleteOnClose, FileKey key)
      : fd_(fd), host_(std::move(host)), access_(access), deleteOnClose_(deleteOnClose), key_(key) {
    // OpenFile constructs this object while holding g_shareLock, so the sharing check and this
    // registration form a single step for other openers.
    ShareTable()[key_].push_back({this, access, share});
  }
  ~FileObject() override {
    {
      // Removes only this handle's entry, and drops the key once no entries remain so closed files
      // leave nothing behind.
      std::lock_guard lock(g_shareLock);
      auto& entries = ShareTable()[key_];
      std::erase_if(entries, [this](const ShareEntry& e) { return e.owner == this; });
      if (entries.empty()) ShareTable().erase(key_);
    }
    // A delete-on-close file is unlinked before its descriptor is closed; its share entry is
    // already gone by then.
    if (deleteOnClose_) ::unlink(host_.c_str());
    ::close(fd_);
  }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  bool CanRead() const { return Reads(access_); }
  bool CanWrite() const { return Writes(access_); }

 private:
  int fd_;
  std::string host_;
  DWORD access_;
  bool deleteOnClose_;
  FileKey key_;
};

// Sets ERROR_INVALID_HANDLE itself, so callers just return FALSE when this gives null.
FileObject* LookupFile(HANDLE handle) {
  auto* file = handles::Lookup<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

DWORD LastErrorFromErrno() { return static_cast<DWORD>(host::ErrorFromErrno(errno)); }

// ENOENT means a missing file when the folder exists, else a missing path.
DWORD MissingError(const std::string& host) {
  // Example: for "/r/a/b.txt", an existing "/r/a" gives ERROR_FILE_NOT_FOUND, and a missing one
  // gives ERROR_PATH_NOT_FOUND.
  const auto slash = host.find_last_of('/');
  return host::IsDirectory(host.substr(0, slash)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Looks only at the owner's write bit; the group and other bits are ignored.
bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
  return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
}

// A null path is ERROR_INVALID_PARAMETER; any other mapping failure comes from paths::Map.
bool MapOrFail(LPCWSTR path, std::string& host) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER, false);
  return paths::Map(path, host);
}

HANDLE OpenFile(LPCWSTR name, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  std::string host;
  if (!MapOrFail(name, host)) return INVALID_HANDLE_VALUE;
  // Rejects any disposition outside the range CREATE_NEW to TRUNCATE_EXISTING.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // TRUNCATE_EXISTING without write access is a parameter error, reported before the file is
  // examined.
  if (disposition == TRUNCATE_EXISTING && !Writes(access)) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

  struct stat st{};
  // The stat before the open lets the folder, existence, read-only and sharing rules report
  // platform errors before anything is created.
  const bool existed = ::stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  if (existed && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return Fail(MissingError(host), INVALID_HANDLE_VALUE);
  // The mode bit is tested here rather than left to open(), so a superuser is refused as well.
  // CREATE_ALWAYS counts even without write access, because it truncates.
  if (existed && IsReadOnly(st) && (Writes(access) || disposition == CREATE_ALWAYS))
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  // The lock is held from the sharing check until the FileObject is registered, so no other open
  // in this process can slip in between.
  std::lock_guard lock(g_shareLock);
  // A file that did not exist has no handles to conflict with.
  if (existed && ShareConflict({st.st_dev, st.st_ino}, access, share, false))
    return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);

  int oflags = O_CLOEXEC;
  // An access of neither read nor write, such as 0, opens the file read-only.
  oflags |= Reads(access) && Writes(access) ? O_RDWR : Writes(access) ? O_WRONLY : O_RDONLY;
  // CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS may create the file. O_EXCL stops CREATE_NEW from
  // taking over a file made after the stat.
  if (disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING) oflags |= O_CREAT;
  if (disposition == CREATE_NEW) oflags |= O_EXCL;
  if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) oflags |= O_TRUNC;
  // The mode applies only when the file is created. A READONLY request gives 0444, so later
  // writable opens are refused.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
  const int fd = ::open(host.c_str(), oflags, mode);
  // ENOENT at this point means a missing folder, because a missing file would have been created or
  // already rejected above.
  if (fd < 0) return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : LastErrorFromErrno(), INVALID_HANDLE_VALUE);
  struct stat opened{};
  ::fstat(fd, &opened);
  HANDLE handle = handles::Insert(std::make_unique<FileObject>(
      fd, host, access, share, (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0, FileKey{opened.st_dev, opened.st_ino}));
  // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS succeeds and says so.
  const bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  // Set last, after Insert; any other successful open clears the last error.
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// lstat looks at a symbolic link itself, so it is the link that gets moved, not its target.
bool MoveHostFile(const std::string& from, const std::string& to, bool replace) {
  struct stat st{};
  if (::lstat(from.c_str(), &st) != 0) return Fail(MissingError(from), false);
  // A file held open by a handle without delete sharing cannot be moved.
  if (IsInUseWithoutDeleteSharing(from)) return Fail(ERROR_SHARING_VIOLATION, false);
  if (::lstat(to.c_str(), &st) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS, false);
    // Replacing requires the destination to be a writable non-folder. rename then swaps it in a
    // single step.
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED, false);
  }
  if (::rename(from.c_str(), to.c_str()) != 0)
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : LastErrorFromErrno(), false);
  return true;
}

}  // namespace
}  // namespace zk

using zk::Fail;
using zk::Guard;

// CreateFileW
HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
  return Guard(INVALID_HANDLE_VALUE,
               [&] { return zk::OpenFile(name, access, shareMode, disposition, flagsAndAttributes); });
}

// ReadFile
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped) {
  return Guard(FALSE, [&]() -> BOOL {
    // Zeroed first so every failure path reports 0 bytes read.
    if (read) *read = 0;
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    // Any overlapped pointer is refused, so only synchronous reads are served. A null buffer is
    // accepted only with a zero count.
    if (overlapped || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!f->CanRead()) return Fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD done = 0;
    // Reads repeat until toRead bytes arrive or the file ends. An early end still succeeds: asking
    // for 100 with 40 left gives TRUE and 40, and the next call gives TRUE and 0.
    while (done < toRead) {
      const ssize_t n = ::read(f->fd(), static_cast<char*>(buffer) + done, toRead - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(zk::LastErrorFromErrno(), FALSE);
      if (n == 0) break;
      done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
  });
}

// WriteFile
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped) {
  return Guard(FALSE, [&]() -> BOOL {
    if (written) *written = 0;
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    if (overlapped || (!buffer && toWrite)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!f->CanWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD done = 0;
    while (done < toWrite) {
      const ssize_t n = ::write(f->fd(), static_cast<const char*>(buffer) + done, toWrite - done);
      if (n < 0 && errno == EINTR) continue;
      // On failure, the bytes already written are still reported. A write that returns zero counts
      // as ERROR_WRITE_FAULT.
      if (n <= 0) {
        if (written) *written = done;
        return Fail(n < 0 ? zk::LastErrorFromErrno() : ERROR_WRITE_FAULT, FALSE);
      }
      done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
  });
}

// CloseHandle
BOOL WINAPI CloseHandle(HANDLE object) {
  return Guard(FALSE, [&]() -> BOOL {
    // Closes any handle in the table, search handles as well as files.
    return zk::handles::Close(object) ? TRUE : Fail(ERROR_INVALID_HANDLE, FALSE);
  });
}

// GetFileSizeEx
BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  return Guard(FALSE, [&]() -> BOOL {
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    if (!size) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    struct stat st{};
    if (::fstat(f->fd(), &st) != 0) return Fail(zk::LastErrorFromErrno(), FALSE);
    size->QuadPart = st.st_size;
    return TRUE;
  });
}

// GetFileSize
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  // The high part is written only when sizeHigh is given; without it, sizes of 4 GiB and up lose
  // their upper bits.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);  // INVALID_FILE_SIZE can be a true low part
  return static_cast<DWORD>(size.QuadPart);
}

// SetFilePointerEx
BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPos, DWORD method) {
  return Guard(FALSE, [&]() -> BOOL {
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    // Indexed by method, which relies on FILE_BEGIN, FILE_CURRENT and FILE_END being 0, 1 and 2.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method > FILE_END) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const off_t current = ::lseek(f->fd(), 0, SEEK_CUR);
    struct stat st{};
    ::fstat(f->fd(), &st);
    const LONGLONG base = method == FILE_BEGIN ? 0 : method == FILE_CURRENT ? current : st.st_size;
    // The target is computed before moving, so a negative result fails with ERROR_NEGATIVE_SEEK
    // and leaves the pointer in place. Example: size 100, FILE_END, distance -150 gives -50.
    if (base + distance.QuadPart < 0) return Fail(ERROR_NEGATIVE_SEEK, FALSE);
    const off_t pos = ::lseek(f->fd(), distance.QuadPart, kWhence[method]);
    if (pos < 0) return Fail(zk::LastErrorFromErrno(), FALSE);
    if (newPos) newPos->QuadPart = pos;
    return TRUE;
  });
}

// SetFilePointer
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER move{};
  // With distanceHigh, the two halves form one 64-bit offset: high 1 and low 0 give 0x100000000.
  // Without it, distance is sign-extended, so -1 moves back one byte.
  move.QuadPart = distanceHigh ? (static_cast<LONGLONG>(*distanceHigh) << 32) | static_cast<DWORD>(distance)
                               : distance;
  LARGE_INTEGER pos{};
  if (!SetFilePointerEx(file, move, &pos, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(pos.QuadPart >> 32);
  // Cleared so that a position whose low part equals INVALID_SET_FILE_POINTER is not mistaken for
  // a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos.QuadPart);
}

// SetEndOfFile
BOOL WINAPI SetEndOfFile(HANDLE file) {
  return Guard(FALSE, [&]() -> BOOL {
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    if (!f->CanWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
    const off_t pos = ::lseek(f->fd(), 0, SEEK_CUR);
    // ftruncate shortens the file or extends it, so the end lands at the pointer either way.
    if (pos < 0 || ::ftruncate(f->fd(), pos) != 0) return Fail(zk::LastErrorFromErrno(), FALSE);
    return TRUE;
  });
}

// FlushFileBuffers
BOOL WINAPI FlushFileBuffers(HANDLE file) {
  return Guard(FALSE, [&]() -> BOOL {
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    return ::fsync(f->fd()) == 0 ? TRUE : Fail(zk::LastErrorFromErrno(), FALSE);
  });
}

// GetFileTime
BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  return Guard(FALSE, [&]() -> BOOL {
    auto* f = zk::LookupFile(file);
    if (!f) return FALSE;
    struct stat st{};
    if (::fstat(f->fd(), &st) != 0) return Fail(zk::LastErrorFromErrno(), FALSE);
    if (creation) *creation = zk::ToFileTime(st.st_mtim);  // the host keeps no birth time
    if (access) *access = zk::ToFileTime(st.st_atim);
    if (write) *write = zk::ToFileTime(st.st_mtim);
    return TRUE;
  });
}

// DeleteFileW
BOOL WINAPI DeleteFileW(LPCWSTR name) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string host;
    if (!zk::MapOrFail(name, host)) return FALSE;
    struct stat st{};
    // lstat examines a symbolic link itself, so unlink removes the link and not its target.
    if (::lstat(host.c_str(), &st) != 0) return Fail(zk::MissingError(host), FALSE);
    // Read-only files are refused even where the host would allow the unlink.
    if (S_ISDIR(st.st_mode) || zk::IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    // Checked last, so missing-file and access errors are reported first.
    if (zk::IsInUseWithoutDeleteSharing(host)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    return ::unlink(host.c_str()) == 0 ? TRUE : Fail(zk::LastErrorFromErrno(), FALSE);
  });
}

// CopyFileW: the copy appears whole or not at all.
BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string src, dst;
    if (!zk::MapOrFail(from, src) || !zk::MapOrFail(to, dst)) return FALSE;
    struct stat st{};
    // stat follows symbolic links, so copying a link copies its target's contents.
    if (::stat(src.c_str(), &st) != 0) return Fail(zk::MissingError(src), FALSE);
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    struct stat target{};
    if (::stat(dst.c_str(), &target) == 0) {
      if (failIfExists) return Fail(ERROR_FILE_EXISTS, FALSE);
      if (S_ISDIR(target.st_mode) || zk::IsReadOnly(target)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    }
    std::string contents;
    // The whole source is read into memory before the destination folder is checked.
    if (!zk::host::ReadWholeFile(src, contents)) return Fail(zk::LastErrorFromErrno(), FALSE);
    const auto slash = dst.find_last_of('/');
    if (!zk::host::IsDirectory(dst.substr(0, slash))) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    // The source's permission bits carry over, so a read-only source gives a read-only copy.
    if (!zk::host::ReplaceFile(dst, contents, st.st_mode & 0777)) return Fail(zk::LastErrorFromErrno(), FALSE);
    return TRUE;
  });
}

// MoveFileExW
BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string src, dst;
    if (!zk::MapOrFail(from, src)) return FALSE;
    if (!to) return Fail(ERROR_INVALID_PARAMETER, FALSE);  // delete-at-reboot has no meaning here
    if (!zk::MapOrFail(to, dst)) return FALSE;
    // Only MOVEFILE_REPLACE_EXISTING is looked at; every other flag bit is ignored.
    return zk::MoveHostFile(src, dst, (flags & MOVEFILE_REPLACE_EXISTING) != 0) ? TRUE : FALSE;
  });
}

// MoveFileW
BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

// CreateDirectoryW
BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string host;
    if (!zk::MapOrFail(name, host)) return FALSE;
    // Always created with mode 0755; the security attributes are not used.
    if (::mkdir(host.c_str(), 0755) == 0) return TRUE;
    // ENOENT here means a missing parent folder.
    if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    return Fail(zk::LastErrorFromErrno(), FALSE);
  });
}

// RemoveDirectoryW
BOOL WINAPI RemoveDirectoryW(LPCWSTR name) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string host;
    if (!zk::MapOrFail(name, host)) return FALSE;
    if (::rmdir(host.c_str()) == 0) return TRUE;
    // ENOTDIR means the name is a file, reported as ERROR_DIRECTORY. A folder that is not empty
    // falls through to the errno mapping.
    if (errno == ENOENT) return Fail(zk::MissingError(host), FALSE);
    if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY, FALSE);
    return Fail(zk::LastErrorFromErrno(), FALSE);
  });
}

// GetFileAttributesW
DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
  return Guard(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
    std::string host;
    if (!zk::MapOrFail(name, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return Fail(zk::MissingError(host), INVALID_FILE_ATTRIBUTES);
    return zk::AttributesOf(st);
  });
}

// GetFileAttributesExW
BOOL WINAPI GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  return Guard(FALSE, [&]() -> BOOL {
    // Only GetFileExInfoStandard is supported.
    if (level != GetFileExInfoStandard || !info) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::string host;
    if (!zk::MapOrFail(name, host)) return FALSE;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return Fail(zk::MissingError(host), FALSE);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    data->dwFileAttributes = zk::AttributesOf(st);
    // As elsewhere, creation reports the modification time.
    data->ftCreationTime = zk::ToFileTime(st.st_mtim);
    data->ftLastAccessTime = zk::ToFileTime(st.st_atim);
    data->ftLastWriteTime = zk::ToFileTime(st.st_mtim);
    // Folders report size 0, and the 64-bit size is split into its two 32-bit halves.
    const auto size = static_cast<ULONGLONG>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
  });
}

// SetFileAttributesW: only the read-only attribute has a host form; the others are accepted.
BOOL WINAPI SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  return Guard(FALSE, [&]() -> BOOL {
    std::string host;
    if (!zk::MapOrFail(name, host)) return FALSE;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return Fail(zk::MissingError(host), FALSE);
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears every write bit (0644 becomes 0444). Clearing it adds only the
    // owner's write bit (0444 becomes 0644), which is the only bit IsReadOnly tests. The 07777
    // mask keeps the set-id and sticky bits.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
    return ::chmod(host.c_str(), mode) == 0 ? TRUE : Fail(zk::LastErrorFromErrno(), FALSE);
  });
}
