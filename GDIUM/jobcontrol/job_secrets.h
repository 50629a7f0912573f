// The secrets a job carries to the printer: the PIN of a held (secure or proof) job. The
// printer needs it in the clear, so it goes out as it is, but only when it is a PIN the
// printer can take, and no copy of it outlives the document.
#pragma once

#include <cstddef>

#include "windows.h"

struct PDEV;

inline constexpr DWORD kHighestPin = 9999;
// What a wiped PIN reads as: outside the range, so a held job started later on the same
// PDEV fails instead of going out with a PIN the user never chose.
inline constexpr DWORD kWipedPin = 0xFFFFFFFF;

// Whether the job needs a PIN (proof or secure job).
bool JobNeedsPin(const PDEV& pdev);
// Whether the PDEV's PIN is one the printer takes: 0 to 9999.
bool HoldJobPinInRange(const PDEV& pdev);
// Overwrites the PDEV's copy of the PIN (the document has ended).
void WipeHoldJobPin(PDEV& pdev);
// Clears bytes so that the compiler cannot leave the clearing out.
void WipeBytes(void* bytes, size_t length);
