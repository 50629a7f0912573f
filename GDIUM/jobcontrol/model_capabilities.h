// The model facts the job control tests: its capability bits and its kind of machine.
// A PDEV without a model (none loaded) has neither.
#pragma once

#include "core/pdev.h"

// Capability bits by what the job control makes of them.
inline constexpr CAPFLAGS kCapTurnsWideEnvelopes = CAP_A3PRINTER;  // bit 3
inline constexpr CAPFLAGS kCapTurnsEnvelopes = CAP_ENVROTATE;      // bit 9
inline constexpr CAPFLAGS kCapTrayOneEnvelopes = CAP_ENVMODE;      // bit 25: envelopes and custom tray sizes
inline constexpr CAPFLAGS kCapControllerPjl = CAP_SHORTMENU;       // bit 26: a controller with its own PJL

inline bool HasCapability(const PDEV& pdev, CAPFLAGS bits) {
  return pdev.model.info != nullptr && (pdev.model.info->capFlags & bits) == bits;
}

