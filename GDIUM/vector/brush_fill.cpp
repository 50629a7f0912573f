#include "vector/brush_fill.h"

BOOL SetFillFromBrush(PDEV&, BRUSHOBJ*, BOOL, BrushFill& result) {
  result = BrushFill::DrawsNothing;
  return FALSE;
}
BOOL SetPenFromColour(PDEV&, COLORREF) { return FALSE; }
