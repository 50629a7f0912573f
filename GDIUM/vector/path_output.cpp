#include "vector/path_output.h"

BOOL WritePath(PDEV&, PATHOBJ*, BOOL) { return FALSE; }
BOOL WriteClipPolygon(PDEV&, PATHOBJ*) { return FALSE; }
BOOL WriteEllipse(PDEV&, PATHOBJ*) { return FALSE; }
BOOL FillRectCorners(PDEV&, const RECTL&) { return FALSE; }
