// The demo's EMF document, as an application's pages reach the spooler: an EMF spool file
// of three pages made with the EMF writer. Page 1: the demo photograph at 1, 4, 8 and 24
// bits; page 2: a filled drawing clipped by an elliptic region, and shapes and the
// photograph turned 30 degrees by a world transform; page 3: shapes, brushes and pens
// measured in tenths of a millimetre (MM_LOMETRIC). No text.
#pragma once

#include <cstdint>
#include <vector>

namespace zktm {

// The whole spool file; the same bytes every time.
std::vector<std::uint8_t> DemoEmfDocument();

}  // namespace zktm
