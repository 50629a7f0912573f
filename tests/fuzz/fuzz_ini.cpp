// The profile functions over any file: the first input byte picks the machine's ANSI
// code page, the rest is the INI file. Every name the file holds is read through every
// read, with large and tiny buffers; then one value is written, and it must read back.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr const char16_t* kFile = u"C:\\fuzz.ini";
constexpr UINT kCodePages[] = {1252, 932, CP_UTF8};
constexpr size_t kMaxNames = 16;  // names read per list, to keep each run short

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_ini: %s\n", what);
  std::abort();
}

// One scratch root for the whole run, removed at exit.
std::string g_root;

const std::string& HostFile() {
  static const std::string path = [] {
    std::string root = (std::filesystem::temp_directory_path() / "zktm-fuzz-ini-XXXXXX").string();
    Check(::mkdtemp(root.data()) != nullptr, "cannot make a scratch root");
    g_root = root;
    std::atexit([] { std::filesystem::remove_all(g_root); });
    zk::SetRoot(root);
    std::filesystem::create_directories(root + "/drive/c");
    return root + "/drive/c/fuzz.ini";
  }();
  return path;
}

void UseCodePage(UINT codePage) {
  static UINT current = 0;
  if (codePage == current) return;
  Check(zk::SetMachineSetting("acp", std::to_string(codePage)), "cannot set the code page");
  current = codePage;
}

std::vector<std::u16string> SplitList(const std::u16string& buffer, DWORD length) {
  std::vector<std::u16string> items;
  for (size_t start = 0; start < length && items.size() < kMaxNames;) {
    const std::u16string item(buffer.c_str() + start);
    items.push_back(item);
    start += item.size() + 1;
  }
  return items;
}

// The buffer rules hold for every size: the answer fits, and a NUL follows it.
// Large enough for any list the file can hold: each byte is at most one character and
// at most one NUL follows it.
DWORD g_large = 0;

void CheckBuffer(const std::u16string& buffer, DWORD size, DWORD length) {
  if (size == 0) return Check(length == 0, "answer for an empty buffer");
  Check(length < size && buffer[length] == 0, "answer beyond the buffer or unterminated");
}

std::u16string ReadString(LPCWSTR section, LPCWSTR key, DWORD size, DWORD& length) {
  std::u16string buffer(size + 1, u'\xCCCC');
  length = GetPrivateProfileStringW(section, key, u"default", buffer.data(), size, kFile);
  CheckBuffer(buffer, size, length);
  return buffer;
}

void ReadEverything() {
  DWORD length;
  const std::u16string sections = ReadString(nullptr, nullptr, g_large, length);
  for (const auto& section : SplitList(sections, length)) {
    DWORD keysLength;
    const std::u16string keys = ReadString(section.c_str(), nullptr, g_large, keysLength);
    for (const auto& key : SplitList(keys, keysLength)) {
      ReadString(section.c_str(), key.c_str(), g_large, length);
      GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, kFile);
    }
    std::u16string lines(g_large, u'\0');
    CheckBuffer(lines, g_large, GetPrivateProfileSectionW(section.c_str(), lines.data(), g_large, kFile));
  }
  for (DWORD size = 0; size < 4; ++size) {
    ReadString(nullptr, nullptr, size, length);
    std::u16string names(size + 1, u'\xCCCC');
    CheckBuffer(names, size, GetPrivateProfileSectionNamesW(names.data(), size, kFile));
  }
  std::string ansi(g_large, '\0');
  GetPrivateProfileStringA(nullptr, nullptr, "", ansi.data(), g_large, "C:\\fuzz.ini");
}

// A value written into the file's first section (or a new one) reads back as written,
// and is gone once deleted.
void WriteAndReadBack() {
  DWORD length;
  const std::u16string sections = ReadString(nullptr, nullptr, g_large, length);
  const auto names = SplitList(sections, length);
  // A name holding U+FFFD, which stands for bytes the code page could not read, would
  // be written back as '?' and name another section, as on the platform.
  const bool usable = !names.empty() && names.front().find(u'\uFFFD') == std::u16string::npos;
  const std::u16string section = usable ? names.front() : u"fuzz";
  const std::u16string value = u"written value";
  Check(WritePrivateProfileStringW(section.c_str(), u"fuzz key", value.c_str(), kFile), "write failed");
  const std::u16string read = ReadString(section.c_str(), u"FUZZ KEY", g_large, length);
  Check(length == value.size() && std::u16string_view(read.c_str()) == value, "written value not read back");
  Check(WritePrivateProfileStringW(section.c_str(), u"fuzz key", nullptr, kFile), "delete failed");
  const std::u16string gone = ReadString(section.c_str(), u"fuzz key", g_large, length);
  Check(std::u16string_view(gone.c_str()) == u"default", "deleted value read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& hostFile = HostFile();
  UseCodePage(kCodePages[data[0] % std::size(kCodePages)]);
  g_large = static_cast<DWORD>(2 * size + 16);
  std::ofstream(hostFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                    static_cast<std::streamsize>(size - 1));
  ReadEverything();
  WriteAndReadBack();
  return 0;
}
