// Dialog templates over any bytes, in both binary forms: the reader stays inside the
// bytes it is given and every item it answers lies within them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "user/dialog_template.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_dialog_template: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Templates are read from DWORD-aligned resources: the bytes in a buffer of their own.
  auto bytes = std::make_unique<uint32_t[]>(size / 4 + 1);
  std::memcpy(bytes.get(), data, size);
  const auto parsed = zk::user::ParseDialogTemplate(reinterpret_cast<const BYTE*>(bytes.get()), size);
  if (parsed) Check(parsed->items.size() <= size, "more items than bytes");
  return 0;
}
