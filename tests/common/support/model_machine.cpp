/*
 * Sets up and tears down a scratch machine for the model-data tests. The constructor writes the
 * fixtures into the driver directory under a fresh ScratchRoot, creates the cache folder, sets the
 * program path and records each test driver's dependent files in the registry, and only then
 * attaches the model store; the destructor detaches it. The file helpers resolve names against the
 * driver directory or against the root. Restart detaches and reattaches the store without touching
 * the files.
 */
#include "common/support/model_machine.h"

#include <filesystem>
#include <stdexcept>

#include "fixtures/fixture_files.h"
#include "model_data.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktest {
namespace {

// The fixtures written on construction; TESTGRAY.DLL is written separately after them.
const char* const kSourceFixtures[] = {"ZKTM.DAT",     "RNVU.DAT",     "TESTPAPR.INI", "TESTPRST.INI", "ZKA3TEST.INI",
                                       "ZKA3CUST.INI", "ZKA4TEST.INI", "RNJTEST.INI",  "RNJCUST.INI",  "ZKTEST.CAP",
                                       "ZKTEST.VER"};
const char16_t* const kDrivers[] = {kA3Model, kA4Model, kRnvuModel};
// What the spooler lists as the test drivers' dependent files: the capability file is
// not the first entry.
constexpr char16_t kDependentFiles[] = u"ZKTM_UI.DLL\0zktest.cap\0ZKTM.DAT\0RNVU.DAT\0ZKTEST.VER\0";

// Host path of a driver file, relative to the root.
std::string Driver(const std::string& name) { return std::string(kDriverDirectory) + "/" + name; }

}  // namespace

// Prefers the copy in the source tree and falls back to the build tree when the source tree lacks
// the file.
std::string ModelFixture(const std::string& name) {
  const std::string source = std::string(ZK_MODEL_FIXTURES_SOURCE) + "/" + name;
  return zktest::ReadFixture(std::filesystem::exists(source) ? source
                                                               : std::string(ZK_MODEL_FIXTURES_BUILD) + "/" + name);
}

ModelMachine::ModelMachine() {
  for (const char* name : kSourceFixtures) WriteDriverFile(name, ModelFixture(name));
  WriteDriverFile("TESTGRAY.DLL", ModelFixture("TESTGRAY.DLL"));
  std::filesystem::create_directories(std::filesystem::path(root_.path()) / kZktmFolder);
  // The driver's libraries run from the driver directory.
  zk::SetMachineSetting("program_path", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\test.exe");
  // The files and the drivers' registry records are all in place before the store is first
  // attached.
  for (const char16_t* driver : kDrivers) RegisterDriver(driver);
  ModelDataAttach();
}

ModelMachine::~ModelMachine() { ModelDataDetach(); }

void ModelMachine::RegisterDriver(const std::u16string& driverName) const {
  const std::u16string path =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" + driverName;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot create the driver's key");
  // sizeof includes the literal's implicit final NUL, which follows the last embedded NUL and so
  // ends the list with the double NUL that REG_MULTI_SZ needs.
  RegSetValueExW(key, u"Dependent Files", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kDependentFiles),
                 sizeof kDependentFiles);
  RegCloseKey(key);
}

std::string ModelMachine::ReadDriverFile(const std::string& name) const { return Read(Driver(name)); }

void ModelMachine::WriteDriverFile(const std::string& name, const std::string& contents) const {
  root_.WriteHostFile(Driver(name), contents);
}

void ModelMachine::RemoveDriverFile(const std::string& name) const { Remove(Driver(name)); }

// Replaces only the first occurrence. Throwing when from is absent stops a test from going on with
// an unchanged file.
void ModelMachine::EditDriverFile(const std::string& name, const std::string& from, const std::string& to) const {
  std::string contents = ReadDriverFile(name);
  const size_t at = contents.find(from);
  if (at == std::string::npos) throw std::runtime_error(name + " does not hold " + from);
  WriteDriverFile(name, contents.replace(at, from.size(), to));
}

std::string ModelMachine::Read(const std::string& relative) const { return root_.ReadHostFile(relative); }

bool ModelMachine::Exists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::path(root_.path()) / relative);
}

// The error_code overload makes a missing file give -1 instead of throwing.
long long ModelMachine::Size(const std::string& relative) const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(root_.path()) / relative, ec);
  return ec ? -1 : static_cast<long long>(size);
}

void ModelMachine::Remove(const std::string& relative) const {
  std::filesystem::remove(std::filesystem::path(root_.path()) / relative);
}

// Mimics a new process: after the detach and attach the store starts empty, while the files under
// the root stay as they are.
void ModelMachine::Restart() const {
  ModelDataDetach();
  ModelDataAttach();
}

}  // namespace zktest
