// Profile (INI) functions: GetPrivateProfileStringW and its family.
//
// How they behave, from the platform's documentation, or our choice where it says
// nothing (marked "ours"). tests/platform/profile_test.cpp has a row for each.
//
// Files
// | file name            | a bare name is in the Windows directory C:\Windows; NULL is win.ini  |
// | encoding             | FF FE first: UTF-16LE (an odd last byte is ignored, and dropped by  |
// |                      | a write); anything else, a UTF-8 mark too, is ANSI in GetACP()      |
// | missing file         | reads as empty, last error ERROR_FILE_NOT_FOUND                     |
// | line endings         | CR LF, LF and CR end a line; lines we add end in CR LF              |
// Reading
// | names                | sections and keys compare without regard to case, blanks trimmed    |
// | duplicates           | the first section of a name wins, and the first key in it (ours:    |
// |                      | enumerations list each name once, and never an empty one, "[]")     |
// | blanks               | spaces and tabs around names and values are dropped                 |
// | quotes               | one pair of matching quotes ("..." or '...') around a value of two  |
// |                      | or more characters goes; only one pair, never one-sided             |
// | comments             | a line whose first non-blank is ';'; a ';' later on is value text   |
// | section line         | '[' name ']'; text after the first ']' is ignored (ours: no ']'     |
// |                      | means the name runs to the line's end)                              |
// | line without '='     | a key whose value is empty; listed by enumerations and section reads|
// | "=value", no key     | ignored                                                             |
// | before any section   | ignored                                                             |
// | GetPrivateProfileInt | optional sign and leading decimal digits: "12abc" 12, "abc" 0,      |
// |                      | "0x10" 0, "-5" (UINT)-5 (the documentation's "negative is 0" is not |
// |                      | what callers rely on); absent key or empty value: the default (ours)|
// | GetPrivateProfile-   | "key=value" lines (both trimmed, quotes kept) of the first section  |
// |   Section            | of the name, comments and ignored lines left out, duplicates kept   |
// Buffers (profile_buffer.h)
// | string               | default: NULL is "", trailing blanks dropped; copy with a NUL and   |
// |                      | answer its length; too small: size-1 characters, NUL, size-1        |
// | list (section NULL,  | each name with its NUL, then a final NUL; answer excludes the final |
// |  key NULL, sections, | NUL; too small: cut at size-2 characters, two NULs, size-2; size 1: |
// |  section lines)      | one NUL, 0; an empty list is one NUL and 0                          |
// | size 0, no buffer    | 0, nothing written                                                  |
// | last error           | left as it was, unless the file cannot be read (missing: ERROR_FILE_|
// |                      | NOT_FOUND) or its name is refused                                   |
// Writing
// | value                | replaces the first entry of the key in place (its spelling and line |
// |                      | ending kept), else goes after the section's last non-blank line     |
// | new section          | at the end, after one blank line unless the file is empty or ends   |
// |                      | with a blank line                                                   |
// | value NULL           | deletes the key: every entry of it in the first section (ours)      |
// | key NULL             | deletes the section: every section of the name (ours)               |
// | all three NULL       | a flush: nothing is cached, FALSE as documented, no last error      |
// | section NULL only    | FALSE, ERROR_INVALID_PARAMETER                                      |
// | what cannot be held  | a line break anywhere, ']' in a section name, an empty key or one   |
// |                      | with '=' or starting with ';' or '[', a section line in a list:     |
// |                      | FALSE, ERROR_INVALID_PARAMETER (ours: what is written reads back)   |
// | nothing to delete    | TRUE, the file is left alone (not created)                          |
// | encoding             | kept; a new or empty file is ANSI, characters it cannot hold '?'    |
// | other lines          | kept byte for byte                                                  |
// | missing folder       | FALSE, ERROR_PATH_NOT_FOUND (the Windows directory and drive roots  |
// |                      | always exist)                                                       |
// | failure              | the old file stays whole: the new one replaces it in one rename     |
// | WritePrivateProfile- | the section's lines up to its last non-blank one become the list's  |
// |   Section            | strings; a missing section is added; NULL deletes the section       |
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <memory>
#include <functional>
#include <mutex>

#include "base/case_fold.h"
#include "base/guard.h"
#include "kernel/host_files.h"
#include "kernel/paths.h"
#include "kernel/profile_buffer.h"
#include "kernel/profile_file.h"
#include "winbase.h"
#include "winnls.h"
#include "zk/platform.h"

namespace {

using zk::profile::ProfileFile;
using zk::profile::TrimBlanks;

constexpr const char16_t* kDefaultFile = u"win.ini";

// Writes read, change and write back whole files: one at a time in this process.
std::mutex g_writeLock;

struct Location {
  std::string host;    // the file
  std::string folder;  // its folder
  bool folderAlwaysExists = false;  // the Windows directory or a drive's root
};

bool Locate(LPCWSTR fileName, Location& where) {
  std::u16string name = fileName ? fileName : kDefaultFile;
  const std::u16string windows = zk::paths::KnownFolder(zk::paths::Folder::Windows);
  if (zk::IsBareFileName(name.c_str())) name = windows + u"\\" + name;
  std::u16string canonical;
  if (!zk::paths::Canonical(name, canonical)) return false;
  where.host = zk::paths::HostPath(canonical);
  where.folder = where.host.substr(0, where.host.rfind('/'));
  const std::u16string_view folder = std::u16string_view(canonical).substr(0, canonical.rfind(u'\\'));
  where.folderAlwaysExists = folder.size() == 2 || zk::EqualNoCase(folder, windows);
  return true;
}

// Reads parse a file once and reuse it until the file changes: the model loader asks
// for hundreds of keys of one file in a row.
struct ParsedFile {
  std::string host;
  struct stat st {};
  UINT codePage = 0;
  std::shared_ptr<const ProfileFile> file;
};
std::mutex g_parsedLock;
std::array<ParsedFile, 8> g_parsed;
size_t g_nextParsed = 0;

// The file for a read; one that cannot be read reads as empty, the last error telling why.
std::shared_ptr<const ProfileFile> LoadForRead(LPCWSTR fileName) {
  const UINT codePage = GetACP();
  Location where;
  if (!Locate(fileName, where)) return std::make_shared<ProfileFile>(codePage);
  const auto unreadable = [&] {
    SetLastError(zk::host::ErrorFromErrno(errno));
    return std::make_shared<ProfileFile>(codePage);
  };
  struct stat st {};
  if (::stat(where.host.c_str(), &st) != 0) return unreadable();
  std::lock_guard lock(g_parsedLock);
  for (const auto& parsed : g_parsed) {
    if (parsed.file && parsed.codePage == codePage && parsed.host == where.host &&
        zk::host::SameFileVersion(parsed.st, st))
      return parsed.file;
  }
  std::string bytes;
  if (!zk::host::ReadWholeFile(where.host, bytes)) return unreadable();
  auto file = std::make_shared<const ProfileFile>(ProfileFile::Parse(bytes, codePage));
  g_parsed[g_nextParsed++ % g_parsed.size()] = ParsedFile{where.host, st, codePage, file};
  return file;
}

// Reads the file (a missing one is empty), lets `edit` change it and writes it back
// whole when it changed.
BOOL EditFile(LPCWSTR fileName, const std::function<bool(ProfileFile&)>& edit) {
  Location where;
  if (!Locate(fileName, where)) return FALSE;
  std::lock_guard lock(g_writeLock);
  const UINT codePage = GetACP();
  ProfileFile file(codePage);
  std::string bytes;
  if (zk::host::ReadWholeFile(where.host, bytes)) file = ProfileFile::Parse(bytes, codePage);
  else if (errno != ENOENT) return zk::Fail(zk::host::ErrorFromErrno(errno), FALSE);

  if (!edit(file)) return TRUE;
  if (!zk::host::IsDirectory(where.folder) &&
      !(where.folderAlwaysExists && zk::host::MakeDirectories(where.folder)))
    return zk::Fail(ERROR_PATH_NOT_FOUND, FALSE);
  if (!zk::host::ReplaceFile(where.host, file.Serialize())) return zk::Fail(zk::host::ErrorFromErrno(errno), FALSE);
  return TRUE;
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// Names and lines the file can hold so that they read back as written.
bool IsWritableSection(std::u16string_view section) {
  return !HasLineBreak(section) && section.find(u']') == std::u16string_view::npos;
}

bool IsWritableKey(std::u16string_view key) {
  return !key.empty() && !HasLineBreak(key) && key.find(u'=') == std::u16string_view::npos && key.front() != u';' &&
         key.front() != u'[';
}

bool IsWritableEntryLine(std::u16string_view line) {
  const std::u16string_view t = TrimBlanks(line);
  return !HasLineBreak(line) && (t.empty() || t.front() != u'[');
}

DWORD ParseLeadingInt(std::u16string_view text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) ++i;
  DWORD value = 0;  // wraps like the platform's 32-bit arithmetic
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? 0u - value : value;
}

}  // namespace

// GetPrivateProfileStringW
DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                                      DWORD size, LPCWSTR fileName) {
  return zk::Guard<DWORD>(0, [&]() -> DWORD {
    using namespace zk::profile;
    const auto held = LoadForRead(fileName);  // keeps the parsed file alive while it is used
    const ProfileFile& file = *held;
    if (!section) return CopyList<char16_t>(JoinList(file.SectionNames()), returned, size);
    if (!key) return CopyList<char16_t>(JoinList(file.KeyNames(TrimBlanks(section))), returned, size);
    if (const auto value = file.Value(TrimBlanks(section), TrimBlanks(key)))
      return CopyString<char16_t>(*value, returned, size);
    return CopyString<char16_t>(zk::profile::TrimTrailingBlanks(defaultValue ? defaultValue : u""), returned, size);
  });
}

// GetPrivateProfileIntW
UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  const UINT fallback = static_cast<UINT>(defaultValue);
  return zk::Guard<UINT>(fallback, [&]() -> UINT {
    if (!section || !key) return fallback;
    const auto value = LoadForRead(fileName)->Value(TrimBlanks(section), TrimBlanks(key));
    return value && !value->empty() ? ParseLeadingInt(*value) : fallback;
  });
}

// GetPrivateProfileSectionW
DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR section, LPWSTR returned, DWORD size, LPCWSTR fileName) {
  return zk::Guard<DWORD>(0, [&]() -> DWORD {
    if (!section) return zk::Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    const auto entries = LoadForRead(fileName)->SectionEntries(TrimBlanks(section));
    return zk::profile::CopyList<char16_t>(zk::profile::JoinList(entries), returned, size);
  });
}

// GetPrivateProfileSectionNamesW
DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR returned, DWORD size, LPCWSTR fileName) {
  return zk::Guard<DWORD>(0, [&]() -> DWORD {
    const auto names = LoadForRead(fileName)->SectionNames();
    return zk::profile::CopyList<char16_t>(zk::profile::JoinList(names), returned, size);
  });
}

// WritePrivateProfileStringW
BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!section && !key && !value) return FALSE;  // a flush; writes are never cached
    if (!section) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const std::u16string_view sectionName = TrimBlanks(section);
    const std::u16string_view keyName = key ? TrimBlanks(key) : std::u16string_view{};
    if (!IsWritableSection(sectionName) || (key && !IsWritableKey(keyName)) || (value && HasLineBreak(value)))
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return EditFile(fileName, [&](ProfileFile& file) {
      if (!key) return file.DeleteSection(sectionName);
      if (!value) return file.DeleteKey(sectionName, keyName);
      return file.SetValue(sectionName, keyName, value);
    });
  });
}

// WritePrivateProfileSectionW
BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR keysAndValues, LPCWSTR fileName) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!section) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const std::u16string_view sectionName = TrimBlanks(section);
    std::vector<std::u16string> entries;
    for (LPCWSTR p = keysAndValues; p && *p; p += entries.back().size() + 1) {
      entries.emplace_back(p);
      if (!IsWritableEntryLine(entries.back())) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    if (!IsWritableSection(sectionName)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return EditFile(fileName, [&](ProfileFile& file) {
      return keysAndValues ? file.ReplaceSection(sectionName, entries) : file.DeleteSection(sectionName);
    });
  });
}
