// DrvEscape over arbitrary payloads. Byte 0 picks a code of the supported list (or, past
// its end, bytes 1-2 give any code), bit 0 of byte 3 opens a document whose job header is
// out, bytes 4-5 give the output size, and the rest is the input, in a buffer of exactly
// its size, so that a read past the input or a write past the output is caught. Every
// escape is sent twice, as a replacing payload would be, and every kept block must be
// terminated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/hooks.h"
#include "core/job_info.h"
#include "core/pdev.h"

namespace {

constexpr ULONG kCodes[] = {8,     17,    19,    10000, 10001, 10100, 10200, 11000, 11001, 11010, 11011, 11012,
                            11023, 11024, 11029, 11030, 11032, 11033, 11034, 11035, 11036, 11037, 11038, 11039,
                            11040, 11041, 11042, 11043, 11044, 11045, 11046, 11047, 11050, 11051, 11052, 11053,
                            11054, 11055, 11056, 11057, 11100, 11200, 11201, 11202, 11203, 11204};
constexpr size_t kHeaderBytes = 6;
constexpr size_t kLargestOutput = 4096;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_escapes: %s\n", what);
  std::abort();
}

void CheckTerminated(const JOBINFO& job) {
  for (const JOBBLOCK& block : job.blocks)
    if (block.data) Check(block.data[block.length] == 0 && block.data[block.length + 1] == 0, "block not terminated");
  Check(job.overlayCount <= kMaxOverlays, "too many overlays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const ULONG code = data[0] < std::size(kCodes) ? kCodes[data[0]] : (ULONG{data[1]} << 8 | data[2]);
  const bool documentOpen = data[3] & 1;
  const size_t outSize = (size_t{data[4]} << 8 | data[5]) % (kLargestOutput + 1);
  std::vector<uint8_t> input(data + kHeaderBytes, data + size);
  std::vector<uint8_t> output(outSize);

  PDEV* pdev = AllocatePdev();
  if (!pdev) return 0;
  if (documentOpen) {
    pdev->output.buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kOutputBufferSize));
    pdev->flags |= kDocOpen | kDocHeaderWritten;
  }
  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  for (int call = 0; call < 2; ++call) {
    DrvEscape(&surface, code, static_cast<ULONG>(input.size()), input.empty() ? nullptr : input.data(),
              static_cast<ULONG>(output.size()), output.empty() ? nullptr : output.data());
    CheckTerminated(pdev->job);
    Check(pdev->document.copies <= 99, "copy count above 99");
  }
  FreeJobInfo(pdev->job);
  if (pdev->output.buffer) GlobalFree(pdev->output.buffer);
  FreePdev(pdev);
  return 0;
}
