// A machine for the model data tests: a fresh root with the test model files in the
// driver directory, the programs running from there, the spooler's record of the test
// drivers' dependent files, the ZKTM cache folder (as the installer makes it), and an
// attached model store that is detached at the end.
#pragma once

#include <string>

#include "support/scratch_root.h"

namespace zktest {

inline constexpr char16_t kA3Model[] = u"Valmiro ZK-A3 Test";     // ZKTM.DAT, both model files
inline constexpr char16_t kA4Model[] = u"Valmiro ZK-A4 Test";     // ZKTM.DAT, no CustomFile
inline constexpr char16_t kRnvuModel[] = u"Valmiro RN-J Test";    // RNVU.DAT only

inline constexpr char kDriverDirectory[] = "drive/c/Windows/System32/spool/drivers/x64/3";
inline constexpr char kZktmFolder[] = "drive/c/ProgramData/Valmiro/Drv/ZKTM";
inline constexpr char kRnvuFolder[] = "drive/c/ProgramData/Valmiro/Drv/RNVU";

class ModelMachine {
 public:
  ModelMachine();
  ~ModelMachine();
  ModelMachine(const ModelMachine&) = delete;
  ModelMachine& operator=(const ModelMachine&) = delete;

  ScratchRoot& root() { return root_; }
  const ScratchRoot& root() const { return root_; }

  // Files of the driver directory, by name.
  std::string ReadDriverFile(const std::string& name) const;
  void WriteDriverFile(const std::string& name, const std::string& contents) const;
  void RemoveDriverFile(const std::string& name) const;
  // Replaces `from` by `to` in a driver file (which must hold it).
  void EditDriverFile(const std::string& name, const std::string& from, const std::string& to) const;

  // Files below the root, by relative host path.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  long long Size(const std::string& relative) const;  // -1 when absent
  void Remove(const std::string& relative) const;

  // A new process: the store is detached and attached again, empty.
  void Restart() const;

  // Records the dependent files of a driver as the spooler keeps them.
  void RegisterDriver(const std::u16string& driverName) const;

 private:
  ScratchRoot root_;
};

// The fixture files, from the source and the build tree.
std::string ModelFixture(const std::string& name);

}  // namespace zktest
