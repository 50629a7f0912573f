// The papers and sources a printer offers applications, in the order and with the names
// they are shown: what DrvDeviceCapabilities answers for its paper and bin indexes, and
// what the print ticket describes.
#pragma once

#include <vector>

#include "devmode_layout.h"
#include "model_view.h"

inline constexpr int kOfferedPaperNameChars = 64;  // with the terminator
inline constexpr int kOfferedSourceNameChars = 24;

struct OFFEREDPAPER {
  WORD id;
  LONG width;   // 0.1 mm
  LONG length;
  WCHAR name[kOfferedPaperNameChars];
};

struct OFFEREDSOURCE {
  WORD id;
  WCHAR name[kOfferedSourceNameChars];
};

// The model's papers for the view's locale, then the machine's user papers and long
// papers inside the user-size range. With a finisher installed (the view's finisher bit)
// papers that cannot reach a face-down stacker or the finisher are left out; the custom
// envelope size is never offered. Sizes and names of user-size rows follow `record`.
// `strings` is the language string module, or none for the tables' own names. Reloads
// the user paper lists when ZKTM.INI changed them.
std::vector<OFFEREDPAPER> OfferedPapers(const MODELVIEW& view, const DRVDEVMODE& record, HINSTANCE strings);

// Automatic selection first, then the model's other sources that the installed trays
// (`record`'s SouceOption) make available, then the model's paper types.
std::vector<OFFEREDSOURCE> OfferedSources(const MODELINFO& info, const DRVDEVMODE& record);
