// The demo document `zktm print` plays when it is given none: pages of filled areas,
// lines and a photograph, one of them on a user-defined paper size, drawn with ordinary
// GDI calls into a printer device context, the way an application draws its pages.
#pragma once

#include <span>

#include "windows.h"

namespace zktm {

// The user-defined size of the demo's custom page, in tenths of a millimetre.
inline constexpr SIZE kDemoCustomSize{1800, 2400};

struct DemoPage {
  const char* name;
  bool customSize;        // printed on kDemoCustomSize; else on the job's paper
  int (*draw)(HDC dc);    // the number of drawing calls that failed
};

std::span<const DemoPage> DemoPages();

}  // namespace zktm
