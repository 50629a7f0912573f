// MergeDevmode over arbitrary bytes as the input record, merged into the default record
// of a shipped model: the merge never reads outside the input and always ends in a record
// of this driver that a second validation leaves as it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/support/shipped_machine.h"
#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "model_data.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_merge_devmode: %s\n", what);
  std::abort();
}

struct Setup {
  zktest::ShippedMachine machine;
  DRVDEVMODE defaults{};
  std::u16string driver;

  Setup() {
    driver = machine.drivers().front().name;
    DATAVERSION stamps{};
    MODELVIEW view{};
    Check(LoadModelData(driver.c_str(), &stamps, FALSE) && GetModelView(driver.c_str(), &view), "model loads");
    Check(BuildDefaultDevmode(defaults, view, stamps, u"Fuzz", driver.c_str()), "defaults");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup* setup = new Setup;  // kept for the whole run
  // The input in a buffer of its own size, so that a read past it is caught.
  auto input = std::make_unique<uint8_t[]>(size ? size : 1);
  if (size) std::memcpy(input.get(), data, size);
  DRVDEVMODE working = setup->defaults;
  const MERGECONTEXT rendering{nullptr, false};
  MODELVIEW view{};
  Check(MergeDevmode(working, input.get(), size, rendering, &view), "merge");
  Check(working.dm.dmSize == kDevmodePublicBytes && working.dm.dmDriverExtra == kDevmodePrivateBytes, "sizes");
  Check(working.dm.dmScale >= 1 && working.dm.dmScale <= 400, "scale");
  Check(working.dm.dmCopies >= 1 && working.dm.dmCopies <= 999, "copies");
  Check(working.ValCode_Pass[0] == 0, "password kept");
  DRVDEVMODE again = working;
  ValidateDevmode(again, view, nullptr);
  Check(std::memcmp(&again, &working, sizeof again) == 0, "validation settles");
  return 0;
}
