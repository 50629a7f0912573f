#include "kernel/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "kernel/host_files.h"
#include "winerror.h"
#include "zk/platform.h"

namespace zk::registry {
namespace {

// Seconds from 1601-01-01 (the platform's epoch) to 1970-01-01.
constexpr long long kEpochDifference = 11644473600LL;

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileIdentity& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct CachedHive {
  FileIdentity identity;
  Key root;
};

// One lock for the cache and for every hive operation in this process; flock orders
// the processes.
std::mutex g_lock;
std::map<std::string, CachedHive> g_cache;  // by hive file path

std::string RegistryFolder() { return Root() + "/registry"; }

struct HivePaths {
  std::string folder, file, lock;
};

LSTATUS PathsOf(Hive hive, HivePaths& paths) {
  paths.folder = RegistryFolder();
  if (hive == Hive::LocalMachine) {
    paths.file = paths.folder + "/HKLM.reg";
  } else {
    const std::string user = MachineSetting("user_name", "user");
    if (!IsBareFileName(Utf8ToUtf16(user).c_str())) return ERROR_INVALID_NAME;
    paths.folder += "/HKCU";
    paths.file = paths.folder + "/" + user + ".reg";
  }
  paths.lock = paths.file + ".lock";
  return ERROR_SUCCESS;
}

// A user's hive is theirs alone.
unsigned FileMode(Hive hive) { return hive == Hive::CurrentUser ? 0600 : 0644; }
unsigned FolderMode(Hive hive) { return hive == Hive::CurrentUser ? 0700 : 0755; }

LSTATUS Identify(const std::string& path, FileIdentity& identity) {
  struct stat st{};
  identity = {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? ERROR_SUCCESS : host::ErrorFromErrno(errno);
  identity = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return ERROR_SUCCESS;
}

FILETIME ToFileTime(const timespec& t) {
  const unsigned long long ticks =
      (static_cast<unsigned long long>(t.tv_sec + kEpochDifference)) * 10000000ULL + t.tv_nsec / 100;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Holds a flock on a hive's lock file for one operation.
class FileLock {
 public:
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  LSTATUS Acquire(const std::string& path, int operation, unsigned mode) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd_ < 0) return host::ErrorFromErrno(errno);
    while (::flock(fd_, operation) != 0)
      if (errno != EINTR) return host::ErrorFromErrno(errno);
    return ERROR_SUCCESS;
  }

 private:
  int fd_ = -1;
};

// The hive's current tree, from the cache or read again from its file.
LSTATUS Load(const std::string& file, CachedHive*& hive) {
  FileIdentity identity;
  if (const LSTATUS status = Identify(file, identity); status != ERROR_SUCCESS) return status;
  if (const auto it = g_cache.find(file); it != g_cache.end() && it->second.identity == identity) {
    hive = &it->second;
    return ERROR_SUCCESS;
  }
  g_cache.erase(file);
  CachedHive loaded;
  loaded.identity = identity;
  if (identity.exists) {
    std::string text;
    if (!host::ReadWholeFile(file, text)) return host::ErrorFromErrno(errno);
    if (!ParseHive(text, loaded.root)) return ERROR_BADDB;
  }
  hive = &(g_cache[file] = std::move(loaded));
  return ERROR_SUCCESS;
}

// Opens the hive under a lock of the given kind and loads it.
LSTATUS Open(Hive which, int lockOperation, HivePaths& paths, FileLock& lock, CachedHive*& hive) {
  if (const LSTATUS status = PathsOf(which, paths); status != ERROR_SUCCESS) return status;
  if (!host::MakeDirectories(RegistryFolder()) || !host::MakeDirectories(paths.folder, FolderMode(which)))
    return host::ErrorFromErrno(errno);
  if (const LSTATUS status = lock.Acquire(paths.lock, lockOperation, FileMode(which)); status != ERROR_SUCCESS)
    return status;
  return Load(paths.file, hive);
}

}  // namespace

LSTATUS ReadHive(Hive which, const std::function<LSTATUS(const Key& root, const FILETIME& lastWrite)>& read) {
  std::lock_guard guard(g_lock);
  HivePaths paths;
  FileLock lock;
  CachedHive* hive = nullptr;
  if (const LSTATUS status = Open(which, LOCK_SH, paths, lock, hive); status != ERROR_SUCCESS) return status;
  return read(hive->root, ToFileTime(hive->identity.modified));
}

LSTATUS ChangeHive(Hive which, const std::function<LSTATUS(Key& root, bool& changed)>& change) {
  std::lock_guard guard(g_lock);
  HivePaths paths;
  FileLock lock;
  CachedHive* hive = nullptr;
  if (const LSTATUS status = Open(which, LOCK_EX, paths, lock, hive); status != ERROR_SUCCESS) return status;
  // Until the save succeeds the cached tree may be ahead of the file: an exception or a
  // failed save forgets it, so the next operation reads the file again.
  try {
    bool changed = false;
    const LSTATUS status = change(hive->root, changed);
    if (status != ERROR_SUCCESS || !changed) return status;
    if (!host::ReplaceFile(paths.file, SerializeHive(hive->root), FileMode(which))) {
      const LSTATUS error = host::ErrorFromErrno(errno);
      g_cache.erase(paths.file);
      return error;
    }
    if (Identify(paths.file, hive->identity) != ERROR_SUCCESS) g_cache.erase(paths.file);
    return ERROR_SUCCESS;
  } catch (...) {
    g_cache.erase(paths.file);
    throw;
  }
}

}  // namespace zk::registry
