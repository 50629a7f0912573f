// A hive file is outside input: whatever bytes it holds, the registry either refuses it
// with ERROR_BADDB or reads it whole, and a hive it accepts reads back the same after
// being saved again.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr char16_t kProbe[] = u"zk fuzz probe";

// A root of its own for the whole run, removed at exit.
const std::string& FuzzRoot() {
  static const std::string* root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zktm-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    zk::SetRoot(pattern);
    std::filesystem::create_directories(pattern + "/registry");
    auto* path = new std::string(pattern);  // outlives the exit handler below
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzRoot(), ignored);
    });
    return path;
  }();
  return *root;
}

// Puts a hive file in place the way a writer does: a new file renamed over the old one.
void PlaceHive(const std::string& contents) {
  const std::string path = FuzzRoot() + "/registry/HKLM.reg";
  std::ofstream(path + ".new", std::ios::binary) << contents;
  std::filesystem::rename(path + ".new", path);
}

std::string ReadHive() {
  std::ifstream in(FuzzRoot() + "/registry/HKLM.reg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything under a key, as text to compare; false when a read failed.
bool Dump(HKEY key, std::u16string& out) {
  for (DWORD i = 0;; ++i) {
    std::u16string name(16384, u'\0');
    DWORD nameSize = 16384, type = 0, dataSize = 0;
    LSTATUS status = RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type, nullptr, &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    std::vector<BYTE> data(dataSize);
    status = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &dataSize);
    if (status != ERROR_SUCCESS) return false;
    out += u"value " + name.substr(0, nameSize) + u" " + static_cast<char16_t>(type);
    for (const BYTE b : data) out += static_cast<char16_t>(b);
    out += u"\n";
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameSize = 256;
    LSTATUS status = RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    HKEY child = nullptr;
    if (status != ERROR_SUCCESS || RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) return false;
    out += u"key " + std::u16string(name, nameSize) + u"\n";
    const bool ok = Dump(child, out);
    RegCloseKey(child);
    out += u"end\n";
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  PlaceHive(contents);
  std::u16string before;
  if (!Dump(HKEY_LOCAL_MACHINE, before)) {
    if (ReadHive() != contents) std::abort();  // a refused hive is never touched
    return 0;
  }
  // Save the hive again through a change that leaves it as it was, then read it afresh.
  if (RegQueryValueExW(HKEY_LOCAL_MACHINE, kProbe, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND)
    return 0;
  const BYTE one = 1;
  if (RegSetValueExW(HKEY_LOCAL_MACHINE, kProbe, 0, REG_BINARY, &one, 1) != ERROR_SUCCESS ||
      RegDeleteValueW(HKEY_LOCAL_MACHINE, kProbe) != ERROR_SUCCESS)
    std::abort();
  PlaceHive(ReadHive());
  std::u16string after;
  if (!Dump(HKEY_LOCAL_MACHINE, after) || after != before) std::abort();
  return 0;
}
