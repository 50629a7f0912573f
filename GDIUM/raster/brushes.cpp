#include "raster/brushes.h"

const RBRUSH* RealizedBrush(BRUSHOBJ*) { return nullptr; }
LONG IsColourRoute(const PDEV&, const RBRUSH*, COLORREF) { return 0; }
BOOL DownloadBrushPattern(PDEV&, const RBRUSH&, BOOL, BOOL) { return FALSE; }
LONG BrushPatternId(const RBRUSH&) { return 0; }
ULONG BrushPatternBytes24(const RBRUSH&) { return 0; }
void FreeSolidBrush(PDEV&) {}
