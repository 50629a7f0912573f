// Fuzzes the resource readers: the bytes become a file that is loaded as a data file
// (container, or ELF with a .zkrsrc section); every resource of the usual types is
// enumerated and read to its last byte, strings are loaded, and the version block is
// copied whole and cut short and queried.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr const char16_t* kFile = u"C:\\fuzz.dll";

// One root for the whole run, removed at exit.
class FuzzRoot {
 public:
  FuzzRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zktm-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    zk::SetRoot(path_);
    std::filesystem::create_directories(path_ + "/drive/c");
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File() const { return path_ + "/drive/c/fuzz.dll"; }

 private:
  std::string path_;
};

volatile unsigned g_sink;  // every byte read goes here, so that no read is optimised away

void Touch(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) g_sink = g_sink + bytes[i];
}

BOOL CALLBACK ReadLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR) {
  const HRSRC resource = FindResourceExW(module, type, name, language);
  Touch(LockResource(LoadResource(module, resource)), SizeofResource(module, resource));
  return TRUE;
}

BOOL CALLBACK ReadName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR) {
  EnumResourceLanguagesW(module, type, name, ReadLanguage, 0);
  const HRSRC resource = FindResourceW(module, name, type);
  Touch(LockResource(LoadResource(module, resource)), SizeofResource(module, resource));
  return TRUE;
}

void QueryVersion(const std::vector<BYTE>& block) {
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), u"\\", &value, &length)) Touch(value, length);
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length)) return;
  const std::vector<BYTE> pairs(static_cast<const BYTE*>(value), static_cast<const BYTE*>(value) + length);
  for (size_t i = 0; i + 4 <= pairs.size() && i < 16; i += 4) {
    WORD language, codePage;
    std::memcpy(&language, pairs.data() + i, sizeof language);
    std::memcpy(&codePage, pairs.data() + i + 2, sizeof codePage);
    for (const char* name : {"ProductName", "CompanyName", "FileVersion"}) {
      char path[64];
      std::snprintf(path, sizeof path, "\\StringFileInfo\\%04X%04X\\%s", language, codePage, name);
      if (VerQueryValueW(block.data(), zk::Utf8ToUtf16(path).c_str(), &value, &length))
        Touch(value, length * sizeof(WCHAR));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzRoot root;
  std::ofstream(root.File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                        static_cast<std::streamsize>(size));

  if (const HMODULE module = LoadLibraryExW(kFile, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    const LPCWSTR types[] = {RT_STRING,  RT_DIALOG, RT_BITMAP,           RT_ICON,   RT_GROUP_ICON,
                             RT_VERSION, RT_RCDATA, MAKEINTRESOURCEW(263), u"PICK_UI"};
    for (const LPCWSTR type : types) EnumResourceNamesW(module, type, ReadName, 0);
    for (UINT id = 0; id < 48; ++id) {
      WCHAR buffer[8];
      LoadStringW(module, id, buffer, 8);
      const WCHAR* text = nullptr;
      const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
      Touch(text, static_cast<size_t>(length) * sizeof(WCHAR));
    }
    FreeLibrary(module);
  }

  const DWORD versionSize = GetFileVersionInfoSizeW(kFile, nullptr);
  for (const DWORD copied : {versionSize, versionSize / 2}) {
    std::vector<BYTE> block(copied);
    if (copied > 0 && GetFileVersionInfoW(kFile, 0, copied, block.data())) QueryVersion(block);
  }
  return 0;
}
