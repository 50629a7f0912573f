// zktm ini: reads and writes profile (INI) files of the machine through the platform's
// profile functions, the way the driver sees them.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktm {
namespace {

// The single option, --delete, takes no value. It sends RunIni down the write path with no VALUE,
// so the key or the whole section is removed.
const OptionSpec kIniOptions[] = {
    {"--delete", nullptr, nullptr, false, "delete KEY, or the whole SECTION when no KEY is given"},
};

// A double-NUL list from a profile enumeration call, grown until it fits.
template <typename Call>
std::vector<std::u16string> ReadList(Call call) {
  // Starts at 4096 characters and only grows. The result is copied out as strings, so the size the
  // buffer ends at does not matter.
  std::vector<WCHAR> buffer(4096);
  for (;;) {
    const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    // A profile enumeration that does not fit returns the buffer size minus two. So n + 2 < size
    // means the whole list arrived. For example, a 4096 buffer that returns 4094 is grown to 16384
    // and the call is made again.
    if (n + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 4);
  }
  std::vector<std::u16string> items;
  // Each step passes the string just added and its NUL. The walk stops at the empty string made by
  // the list's second NUL, so an empty list, which starts with a NUL, gives no items.
  for (const WCHAR* p = buffer.data(); *p; p += items.back().size() + 1) items.emplace_back(p);
  return items;
}

// For a single key, truncation shows as a return of the buffer size minus one, so n + 1 < size
// means the value fit. A missing key or section yields the default "", which is printed as an
// empty value.
std::u16string ReadValue(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
  std::vector<WCHAR> buffer(4096);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 1 < buffer.size()) return buffer.data();
    buffer.resize(buffer.size() * 4);
  }
}

// The null key asks for the section's key names. Each value is then read on its own with
// ReadValue, so a long value still grows its own buffer.
void PrintSection(const std::u16string& file, const std::u16string& section) {
  const auto keys = ReadList([&](LPWSTR b, DWORD n) {
    return GetPrivateProfileStringW(section.c_str(), nullptr, u"", b, n, file.c_str());
  });
  for (const auto& key : keys)
    std::printf("%s=%s\n", zk::Utf16ToUtf8(key).c_str(), zk::Utf16ToUtf8(ReadValue(file, section, key)).c_str());
}

// Chooses the action by the number of positionals. FILE alone lists every section, FILE SECTION
// lists one section, and FILE SECTION KEY prints one value. Four positionals write KEY=VALUE, and
// --delete removes a key or a section.
int RunIni(const ParsedArgs& args) {
  if (args.positionals.empty()) throw UsageError{"ini: a FILE is needed"};
  // The argument is kept in UTF-8 so that error lines name the file as the user typed it.
  const std::string fileArg = args.positionals[0];
  std::vector<std::u16string> p;
  for (const auto& s : args.positionals) p.push_back(zk::Utf8ToUtf16(s));
  const std::u16string& file = p[0];
  const bool remove = args.Has("--delete");

  if (remove || p.size() == 4) {
    // --delete with a VALUE, or any write with no SECTION, is a usage error.
    if (p.size() < 2 || (remove && p.size() == 4)) throw UsageError{"ini: --delete takes FILE SECTION [KEY]"};
    // A null key removes the whole section, and a null value removes only the key. For example,
    // "--delete f.ini S" drops [S], while "f.ini S K V" writes K=V.
    const WCHAR* key = p.size() >= 3 ? p[2].c_str() : nullptr;
    const WCHAR* value = p.size() == 4 ? p[3].c_str() : nullptr;
    if (!WritePrivateProfileStringW(p[1].c_str(), key, value, file.c_str())) {
      ReportError(fileArg, DescribeError(GetLastError()));
      return kExitFailed;
    }
    return kExitOk;
  }
  // Only the read paths check that the file exists. The profile read functions hand back the
  // default for a missing file, so without this check a wrong name would simply print nothing.
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ReportError(fileArg, DescribeError(GetLastError()));
    return kExitFailed;
  }
  if (p.size() == 3) {
    std::printf("%s\n", zk::Utf16ToUtf8(ReadValue(file, p[1], p[2])).c_str());
    return kExitOk;
  }
  if (p.size() == 2) {
    PrintSection(file, p[1]);
    return kExitOk;
  }
  const auto sections = ReadList([&](LPWSTR b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, file.c_str()); });
  for (const auto& section : sections) {
    std::printf("[%s]\n", zk::Utf16ToUtf8(section).c_str());
    PrintSection(file, section);
  }
  return kExitOk;
}

}  // namespace

const Command kIniCommand = {"ini", "ini [--delete] FILE [SECTION [KEY [VALUE]]]",
                             "read a profile file, a section or a value; write or delete one", kIniOptions, 4,
                             RunIni};

}  // namespace zktm
