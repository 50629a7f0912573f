// A machine with the shipped model data: a fresh root whose driver directory holds the
// data as the build gathers it, the programs running from there, every driver of
// ZKTM.DAT and RNVU.DAT registered with its dependent files, and an attached model store
// that is detached at the end.
#pragma once

#include <string>
#include <vector>

#include "driver_family.h"
#include "support/scratch_root.h"

namespace zktest {

struct ShippedDriver {
  std::u16string name;
  DriverFamilyIndex family;
};

// True when the build has gathered the shipped data (tests skip without it).
bool HaveShippedData();

class ShippedMachine {
 public:
  ShippedMachine();
  ~ShippedMachine();
  ShippedMachine(const ShippedMachine&) = delete;
  ShippedMachine& operator=(const ShippedMachine&) = delete;

  const std::vector<ShippedDriver>& drivers() const { return drivers_; }
  const ScratchRoot& root() const { return root_; }

 private:
  ScratchRoot root_;
  std::vector<ShippedDriver> drivers_;
};

}  // namespace zktest
