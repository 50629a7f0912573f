/*
 * Tells held jobs (job type 1 or 2) from the others and checks their PIN against 0 to 9999. It
 * overwrites the PIN, or any buffer, through volatile writes that cannot be optimised away.
 */
#include "jobcontrol/job_secrets.h"

#include "core/pdev.h"

namespace {

constexpr SHORT kProofJob = 1;
constexpr SHORT kSecureJob = 2;

}  // namespace

bool JobNeedsPin(const PDEV& pdev) {
  return pdev.devmode.wJobType == kProofJob || pdev.devmode.wJobType == kSecureJob;
}

bool HoldJobPinInRange(const PDEV& pdev) { return pdev.devmode.HoldJobPin <= kHighestPin; }

void WipeHoldJobPin(PDEV& pdev) {
  volatile DWORD* pin = &pdev.devmode.HoldJobPin;
  *pin = kWipedPin;
}

void WipeBytes(void* bytes, size_t length) {
  volatile BYTE* byte = static_cast<volatile BYTE*>(bytes);
  for (size_t i = 0; i < length; ++i) byte[i] = 0;
}
