// Papers the page set-up treats alike, by paper code.
#pragma once

#include <span>

#include "windows.h"

inline constexpr SHORT kTrayOneEnvelopes[] = {272, 273, 274};
inline constexpr SHORT kWideEnvelopes[] = {272, 273};
inline constexpr SHORT kTurnedEnvelopes[] = {73, 74, 91, 271, 272, 273, 274};
inline constexpr SHORT kSmallEnvelopes[] = {73, 74, 91, 259, 271};
inline constexpr SHORT kCustomSizeEnvelopes[] = {73, 74, 91, 271};   // sent with the custom page size
inline constexpr SHORT kLongEdgePapers[] = {1, 9, 13};               // Letter, A4, B5
inline constexpr SHORT kTrayPapersFedShortEdge[] = {260, 261, 262};  // the same from the trays

inline bool IsOneOf(SHORT code, std::span<const SHORT> codes) {
  for (SHORT each : codes)
    if (each == code) return true;
  return false;
}
