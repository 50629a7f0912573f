// Modules: a test shared object (fixtures/testmodule) loaded as a module and as a data
// file, a resource container loaded as a module, and the loader's errors.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "fixtures/fixture_files.h"
#include "fixtures/testmodule/test_module_ids.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr WCHAR kPoison = 0xCCCC;
constexpr const char16_t* kModulePath = u"C:\\Windows\\System32\\zktestmod.dll";
constexpr const char16_t* kRefusingPath = u"C:\\Windows\\System32\\zkrefuse.dll";
constexpr const char16_t* kContainerPath = u"C:\\data\\ZKTM_F00.DLL";

using AddFunction = int(WINAPI*)(int, int);

class ModulesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_.WriteHostFile("drive/c/Windows/System32/zktestmod.dll", zktest::ReadFixture(ZK_TEST_MODULE));
    root_.WriteHostFile("drive/c/Windows/System32/zkrefuse.dll", zktest::ReadFixture(ZK_TEST_MODULE_REFUSING));
    root_.WriteHostFile("drive/c/data/ZKTM_F00.DLL", zktest::ReadFixture(ZK_TEST_RESOURCES));
  }

  // What the test module's DllMain logged: A for each attach, D for each detach. The
  // log's name has the case the module was loaded by: found as the platform finds names.
  static std::string DllMainLog(const char16_t* module = kModulePath) {
    std::string hostPath;
    if (!zk::MapPath((std::u16string(module) + u".log").c_str(), hostPath)) return "<refused>";
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static std::u16string FileName(HMODULE module) {
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::u16string(buffer, length);
  }

  static std::u16string String(HMODULE module, UINT id) {
    WCHAR buffer[64];
    return std::u16string(buffer, LoadStringW(module, id, buffer, 64));
  }

  zktest::ScratchRoot root_;
};

TEST_F(ModulesTest, SharedObjectRunsDllMainAndExportsItsFunctions) {
  // A bare name without extension: ".dll" is added and the system directory searched.
  const HMODULE module = LoadLibraryW(u"ZKTESTMOD");
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  EXPECT_EQ(DllMainLog(), "A");
  EXPECT_EQ(FileName(module), u"C:\\Windows\\System32\\ZKTESTMOD.dll");  // the name as it was given
  EXPECT_EQ(GetModuleHandleW(u"zktestmod.dll"), module);
  EXPECT_EQ(GetModuleHandleW(u"c:\\windows\\system32\\ZKTESTMOD.DLL"), module);

  // Through void (*)(), the one function type that casts to any other without a warning.
  const auto add = reinterpret_cast<AddFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, "TestModuleAdd")));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  // Only the module's own exports: not those of the libraries it links.
  for (const char* name : {"Missing", "GetLastError"}) {
    SetLastError(kSentinel);
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
  }
  SetLastError(kSentinel);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);  // no ordinals
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // Its embedded resources.
  EXPECT_EQ(String(module, IDS_MODULE_NAME), u"Test module");
  const HRSRC data = FindResourceW(module, MAKEINTRESOURCEW(IDR_MODULE_DATA), RT_RCDATA);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, data))), SizeofResource(module, data)),
            "module data");

  // Loaded again: the same module, DllMain not run again.
  EXPECT_EQ(LoadLibraryW(u"C:\\WINDOWS\\system32\\ZkTestMod.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(DllMainLog(), "A");
  EXPECT_EQ(GetModuleHandleW(u"zktestmod.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(DllMainLog(), "AD");

  SetLastError(kSentinel);
  EXPECT_EQ(GetModuleHandleW(u"zktestmod.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  SetLastError(kSentinel);
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModulesTest, DataFileLoadsReadResourcesAndRunNothing) {
  for (const DWORD flag : {LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE, LOAD_LIBRARY_AS_IMAGE_RESOURCE}) {
    const HMODULE data = LoadLibraryExW(kModulePath, nullptr, flag);
    ASSERT_NE(data, nullptr) << "flag " << flag;
    EXPECT_EQ(DllMainLog(), "") << "flag " << flag;
    EXPECT_EQ(String(data, IDS_MODULE_NAME), u"Test module") << "flag " << flag;

    const struct {
      const char* what;
      std::function<bool()> failed;
      DWORD error;
    } refusals[] = {
        {"GetProcAddress", [&] { return !GetProcAddress(data, "TestModuleAdd"); }, ERROR_PROC_NOT_FOUND},
        {"GetModuleHandleW", [&] { return !GetModuleHandleW(u"zktestmod.dll"); }, ERROR_MOD_NOT_FOUND},
        {"GetModuleFileNameW", [&] { return FileName(data).empty(); }, ERROR_MOD_NOT_FOUND},
    };
    for (const auto& refusal : refusals) {
      SetLastError(kSentinel);
      EXPECT_TRUE(refusal.failed()) << refusal.what << ", flag " << flag;
      EXPECT_EQ(GetLastError(), refusal.error) << refusal.what << ", flag " << flag;
    }

    // Loaded as a module besides: a module of its own, whose DllMain runs.
    const HMODULE module = LoadLibraryW(kModulePath);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, data);
    EXPECT_EQ(DllMainLog(), "A");
    EXPECT_TRUE(FreeLibrary(data));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(DllMainLog(), "AD");
    DeleteFileW((std::u16string(kModulePath) + u".log").c_str());
  }
  // The version functions read files as data too; this module has no version resource.
  SetLastError(kSentinel);
  EXPECT_EQ(GetFileVersionInfoSizeW(kModulePath, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(DllMainLog(), "");
}

TEST_F(ModulesTest, DllMainRefusingTheAttachFailsTheLoadAndUnloads) {
  SetLastError(kSentinel);
  EXPECT_EQ(LoadLibraryW(kRefusingPath), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(DllMainLog(kRefusingPath), "AD");  // detached at once, as on the platform
  EXPECT_EQ(GetModuleHandleW(u"zkrefuse.dll"), nullptr);
}

TEST_F(ModulesTest, ContainerIsLoadedAsAModuleButNeverExecuted) {
  const HMODULE module = LoadLibraryW(kContainerPath);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  EXPECT_EQ(FileName(module), kContainerPath);
  EXPECT_EQ(GetModuleHandleW(u"zktm_f00.dll"), module);
  // A bare name finds a loaded module wherever it was loaded from.
  EXPECT_EQ(LoadLibraryW(u"zktm_f00.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  SetLastError(kSentinel);
  EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(String(module, 1), u"Hello");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModulesTest, BareNamesSearchTheSystemDirectoryThenTheCurrentOne) {
  const std::string container = zktest::ReadFixture(ZK_TEST_RESOURCES);
  root_.WriteHostFile("drive/c/work/local.dll", container);
  root_.WriteHostFile("drive/c/work/both.dll", container);
  root_.WriteHostFile("drive/c/Windows/System32/both.dll", container);
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\work"));
  struct Row {
    const char16_t* name;
    const char16_t* found;  // nullptr: ERROR_MOD_NOT_FOUND
  };
  const Row rows[] = {
      {u"local.dll", u"C:\\work\\local.dll"},
      {u"both.dll", u"C:\\Windows\\System32\\both.dll"},
      {u"local.", nullptr},  // a trailing dot: no extension, and there is no "local"
      {u"absent.dll", nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    const HMODULE module = LoadLibraryW(rows[i].name);
    if (rows[i].found) {
      ASSERT_NE(module, nullptr) << "row " << i;
      EXPECT_EQ(FileName(module), rows[i].found) << "row " << i;
      FreeLibrary(module);
    } else {
      EXPECT_EQ(module, nullptr) << "row " << i;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << "row " << i;
    }
  }
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
}

TEST_F(ModulesTest, LoadErrors) {
  root_.WriteHostFile("drive/c/data/text.dll", "neither an ELF file nor a container");
  root_.WriteHostFile("drive/c/data/empty.dll", "");
  // An ELF header whose section table lies beyond the end of the file.
  Elf64_Ehdr elf{};
  std::memcpy(elf.e_ident, ELFMAG, SELFMAG);
  elf.e_ident[EI_CLASS] = ELFCLASS64;
  elf.e_ident[EI_DATA] = ELFDATA2LSB;
  elf.e_shoff = 4096;
  elf.e_shentsize = sizeof(Elf64_Shdr);
  elf.e_shnum = 2;
  elf.e_shstrndx = 1;
  root_.WriteHostFile("drive/c/data/elfhead.dll", std::string(reinterpret_cast<const char*>(&elf), sizeof elf));
  root_.WriteHostFile("drive/c/data/folder.dll/inside", "");
  struct Row {
    const char16_t* path;
    DWORD flags;
    DWORD error;
  };
  const Row rows[] = {
      {u"C:\\nowhere\\x.dll", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\nowhere\\x.dll", LOAD_LIBRARY_AS_DATAFILE, ERROR_MOD_NOT_FOUND},
      {u"C:\\data\\text.dll", 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\data\\text.dll", LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT},
      {u"C:\\data\\empty.dll", 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\data\\elfhead.dll", LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT},
      {u"C:\\data\\elfhead.dll", 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\data\\folder.dll", 0, ERROR_ACCESS_DENIED},
      {u"\\\\server\\share\\x.dll", 0, ERROR_BAD_NETPATH},
      {u"", 0, ERROR_INVALID_PARAMETER},
      {kContainerPath, 0x00100000, ERROR_INVALID_PARAMETER},  // a flag we do not know
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(LoadLibraryExW(rows[i].path, nullptr, rows[i].flags), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
  }
  SetLastError(kSentinel);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// GetModuleFileNameW: too small a buffer gets as much as fits with a NUL, the size as
// the answer, and ERROR_INSUFFICIENT_BUFFER.
TEST_F(ModulesTest, ModuleFileNameBuffers) {
  const HMODULE container = LoadLibraryW(kContainerPath);
  ASSERT_NE(container, nullptr);
  const std::u16string program = u"C:\\Program Files\\ZKTM\\zktm.exe";  // the default program_path
  const std::u16string path = kContainerPath;
  struct Row {
    HMODULE module;
    DWORD size;
    DWORD result;
    std::u16string text;  // the buffer afterwards (with its NUL); empty: untouched
    DWORD error;
  };
  const Row rows[] = {
      {nullptr, 64, 30, program + u'\0', kSentinel},
      {nullptr, 31, 30, program + u'\0', kSentinel},  // exact
      {nullptr, 30, 30, program.substr(0, 29) + u'\0', ERROR_INSUFFICIENT_BUFFER},
      {nullptr, 1, 1, std::u16string(1, u'\0'), ERROR_INSUFFICIENT_BUFFER},
      {nullptr, 0, 0, u"", ERROR_INSUFFICIENT_BUFFER},
      {GetModuleHandleW(nullptr), 64, 30, program + u'\0', kSentinel},
      {container, 64, static_cast<DWORD>(path.size()), path + u'\0', kSentinel},
      {container, 5, 5, path.substr(0, 4) + u'\0', ERROR_INSUFFICIENT_BUFFER},
      {reinterpret_cast<HMODULE>(&root_), 64, 0, u"", ERROR_MOD_NOT_FOUND},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), kPoison);
    SetLastError(kSentinel);
    EXPECT_EQ(GetModuleFileNameW(rows[i].module, buffer, rows[i].size), rows[i].result) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    const size_t written = rows[i].text.size();
    EXPECT_EQ(std::u16string(buffer, written), rows[i].text) << "row " << i;
    EXPECT_EQ(buffer[written], kPoison) << "row " << i;
  }

  ASSERT_TRUE(zk::SetMachineSetting("program_path", "C:\\Tools\\other.exe"));
  EXPECT_EQ(FileName(nullptr), u"C:\\Tools\\other.exe");
  EXPECT_EQ(GetModuleHandleW(u"other.exe"), GetModuleHandleW(nullptr));
  EXPECT_TRUE(FreeLibrary(container));
}

}  // namespace
