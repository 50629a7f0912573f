/*
 * Turns platform paths (UTF-16, drive letters, either slash) into host file paths. Canonical
 * checks a path and normalizes it to "X:\a\b", resolving relative paths against a current
 * directory guarded by a mutex. HostPath places that canonical form under Root()/drive/<letter>.
 * When the exact spelling is missing on the host, it matches each component against directory
 * entries without regard to case. Map chains the two steps, and MapPath is the entry point for
 * null-terminated wide strings. Refusals set the last error through Fail and return false.
 */
#include "kernel/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "zk/platform.h"

namespace zk::paths {
namespace {

// Checked twice: against the raw input and again against the built canonical string.
constexpr size_t kMaxPath = 32767;
constexpr size_t kMaxComponent = 255;

std::mutex g_cwdLock;
// Must stay canonical: Canonical reads cwd[0] as the drive and splits the text after its first two
// characters.
std::u16string g_cwd = u"C:\\";

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsInvalidNameChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' ||
         c == u'*';
}

std::u16string UserName() { return Utf8ToUtf16(MachineSetting("user_name", "user")); }

// Appends the components of `rest` to `parts`; false (last error set) on a refused one.
bool SplitInto(std::u16string_view rest, std::vector<std::u16string>& parts) {
  size_t i = 0;
  // The bound uses <= so the text after the last separator is still visited. Empty parts from
  // doubled or trailing separators are skipped, so "a\\b\" yields a and b.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::u16string part(rest.substr(i, j - i));
    // Refused rather than resolved, so no path can climb above its drive root.
    if (part == u"..") return Fail(ERROR_BAD_PATHNAME, false);
    if (!part.empty() && part != u".") {
      // The platform drops trailing dots and blanks of a name.
      while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
      if (part.empty()) return Fail(ERROR_INVALID_NAME, false);
      for (char16_t c : part)
        if (IsInvalidNameChar(c)) return Fail(ERROR_INVALID_NAME, false);
      if (part.size() > kMaxComponent) return Fail(ERROR_FILENAME_EXCED_RANGE, false);
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  return true;
}

// The entry of `dir` whose name equals `name` without regard to case, or `name` itself.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  struct stat st{};
  // lstat lets an exact-case entry count as present even when it is a dangling symlink.
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return name;
  const std::u16string want = Folded(Utf8ToUtf16(name));
  std::string found = name;
  // The first case-folded match in readdir order wins. With no match, the name keeps the case it
  // was given, so new entries are created as spelled.
  while (const dirent* e = ::readdir(d)) {
    if (Folded(Utf8ToUtf16(e->d_name)) == want) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::u16string KnownFolder(Folder folder) {
  switch (folder) {
    case Folder::Windows: return u"C:\\Windows";
    case Folder::System: return u"C:\\Windows\\System32";
    case Folder::DriverDirectory: return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
    case Folder::Spool: return u"C:\\Windows\\System32\\spool\\PRINTERS";
    case Folder::CommonAppData: return u"C:\\ProgramData";
    case Folder::ProgramFiles: return u"C:\\Program Files";
    case Folder::UserProfile: return u"C:\\Users\\" + UserName();
    case Folder::UserAppData: return u"C:\\Users\\" + UserName() + u"\\AppData\\Roaming";
    case Folder::UserLocalAppData: return u"C:\\Users\\" + UserName() + u"\\AppData\\Local";
    case Folder::Temp: return u"C:\\Users\\" + UserName() + u"\\AppData\\Local\\Temp";
  }
  return u"C:\\";
}

bool Canonical(std::u16string_view path, std::u16string& canonical) {
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND, false);
  if (path.size() > kMaxPath) return Fail(ERROR_FILENAME_EXCED_RANGE, false);
  // \\server\share, \\?\ and \\.\ name other machines or devices: refused.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return Fail(ERROR_BAD_NETPATH, false);

  char16_t drive;
  std::vector<std::u16string> parts;
  if (path.size() >= 2 && path[1] == u':') {
    if (!IsDriveLetter(path[0])) return Fail(ERROR_INVALID_DRIVE, false);
    // Clearing bit 0x20 uppercases an ASCII letter: 'c' (0x63) becomes 'C' (0x43).
    drive = static_cast<char16_t>(path[0] & ~0x20);
    // Once "X:" is removed, a path like "X:a" splits from the drive root, since no per-drive
    // current directory is kept.
    path.remove_prefix(2);  // "X:name" is taken from the root of X:
  } else {
    const std::u16string cwd = CurrentDirectory();
    drive = cwd[0];
    // A relative path is prefixed with the current directory's components. A path starting with a
    // separator keeps only the current drive.
    if (path.empty() || !IsSeparator(path[0])) SplitInto(std::u16string_view(cwd).substr(2), parts);
  }
  if (!SplitInto(path, parts)) return false;

  canonical.assign(1, drive);
  canonical += u":";
  for (const auto& part : parts) canonical += u"\\" + part;
  // A bare drive such as "C:" or "C:." canonicalizes to "C:\".
  if (parts.empty()) canonical += u"\\";
  if (canonical.size() > kMaxPath) return Fail(ERROR_FILENAME_EXCED_RANGE, false);
  return true;
}

std::string HostPath(std::u16string_view canonical) {
  // Setting bit 0x20 lowercases the drive letter, so 'C' maps to the host folder "c".
  const std::string drive = Root() + "/drive/" + static_cast<char>(canonical[0] | 0x20);
  std::vector<std::u16string> parts;
  SplitInto(canonical.substr(2), parts);
  // Most paths are spelled as they are stored: one look settles them.
  std::string host = drive;
  for (const auto& part : parts) host += "/" + Utf16ToUtf8(part);
  struct stat st{};
  if (::lstat(host.c_str(), &st) == 0) return host;
  host = drive;
  // Each component is matched inside the host path built so far, so a case-corrected folder is
  // used when looking up the names below it.
  for (const auto& part : parts) host += "/" + MatchEntry(host, Utf16ToUtf8(part));
  return host;
}

bool Map(std::u16string_view path, std::string& host) {
  std::u16string canonical;
  if (!Canonical(path, canonical)) return false;
  host = HostPath(canonical);
  return true;
}

std::u16string CurrentDirectory() {
  std::lock_guard lock(g_cwdLock);
  return g_cwd;
}

void SetCurrentDirectory(std::u16string canonical) {
  std::lock_guard lock(g_cwdLock);
  g_cwd = std::move(canonical);
}

}  // namespace zk::paths

namespace zk {

bool MapPath(LPCWSTR platformPath, std::string& hostPath) {
  if (!platformPath) return Fail(ERROR_INVALID_PARAMETER, false);
  return paths::Map(platformPath, hostPath);
}

// True only for one nonempty name with no separator or invalid character; "." and ".." are
// rejected.
bool IsBareFileName(LPCWSTR name) {
  if (!name || !*name) return false;
  std::u16string_view n(name);
  if (n == u"." || n == u"..") return false;
  for (char16_t c : n)
    if (paths::IsSeparator(c) || paths::IsInvalidNameChar(c)) return false;  // ':' covers drives
  return true;
}

}  // namespace zk
