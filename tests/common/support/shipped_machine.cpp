/*
 * Prepares a scratch machine from the shipped model data. Every top-level entry of the gathered
 * data directory is copied into the driver directory, the cache folder is created and the program
 * path is set. Each driver section of every family's index file is registered in the registry and
 * recorded with its family index before the model store is attached, and the destructor detaches
 * the store.
 */
#include "common/support/shipped_machine.h"

#include <filesystem>
#include <stdexcept>

#include "model_data.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktest {
namespace {

namespace fs = std::filesystem;

constexpr char kDriverDirectory[] = "drive/c/Windows/System32/spool/drivers/x64/3";
constexpr char kZktmFolder[] = "drive/c/ProgramData/Valmiro/Drv/ZKTM";
constexpr char16_t kDriverDirectoryPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// Each name ends with an embedded NUL, and the literal's implicit NUL closes the multi-string.
constexpr char16_t kDependentFiles[] = u"ZKTM_UI.DLL\0ZKTM.CAP\0ZKTM.VER\0ZKTM.DAT\0RNVU.DAT\0";

// The driver names of an index: its sections but [Common] and [General].
std::vector<std::u16string> DriverNames(const std::u16string& index) {
  // The section names come back as consecutive NUL-terminated strings in a 4096-character buffer.
  // The returned length bounds the walk, which steps past each name and its NUL.
  WCHAR names[4096];
  const DWORD length = GetPrivateProfileSectionNamesW(names, 4096, index.c_str());
  std::vector<std::u16string> drivers;
  for (DWORD at = 0; at < length;) {
    const std::u16string name = names + at;
    at += static_cast<DWORD>(name.size()) + 1;
    // Section names are compared without regard to case.
    if (lstrcmpiW(name.c_str(), u"Common") != 0 && lstrcmpiW(name.c_str(), u"General") != 0) drivers.push_back(name);
  }
  return drivers;
}

// The dependent files of a driver, as the spooler keeps them.
void RegisterDriver(const std::u16string& driverName) {
  const std::u16string path =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" + driverName;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot register a shipped driver");
  RegSetValueExW(key, u"Dependent Files", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kDependentFiles),
                 sizeof kDependentFiles);
  RegCloseKey(key);
}

}  // namespace

bool HaveShippedData() { return fs::exists(fs::path(ZK_SHIPPED_DATA) / "ZKTM.DAT"); }

ShippedMachine::ShippedMachine() {
  const fs::path driverDirectory = fs::path(root_.path()) / kDriverDirectory;
  fs::create_directories(driverDirectory);
  // Copies the directory's top-level entries one by one into the driver directory.
  for (const auto& entry : fs::directory_iterator(ZK_SHIPPED_DATA))
    fs::copy_file(entry.path(), driverDirectory / entry.path().filename());
  fs::create_directories(fs::path(root_.path()) / kZktmFolder);
  zk::SetMachineSetting("program_path", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UI.DLL");
  for (int family = 0; family < kFamilyCount; ++family) {
    // The loop counter is both the position in kDriverFamilies and the family index stored with
    // each driver name.
    for (const std::u16string& name : DriverNames(kDriverDirectoryPath + std::u16string(kDriverFamilies[family].indexFile))) {
      drivers_.push_back({name, static_cast<DriverFamilyIndex>(family)});
      RegisterDriver(name);
    }
  }
  ModelDataAttach();
}

ShippedMachine::~ShippedMachine() { ModelDataDetach(); }

}  // namespace zktest
