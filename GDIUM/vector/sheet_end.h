// Placing logical pages on a sheet and ending the sheet. For now the cell origin of N-up
// and super-long sheets and the plain sheet end; borders and registration marks come with
// the vector work.
#pragma once

#include "windows.h"

struct PDEV;

// The origin of the logical page that starts now (the pdev's N-up or super-long counters
// already count it), kept in the document state, and the PCL cursor moved there. TRUE for
// an N-up or super-long sheet; otherwise the origin is the sheet's and the result FALSE.
BOOL SetCellOrigin(PDEV& pdev);

// Back to PCL and the form feed that ejects the sheet.
BOOL FinishSheetDrawing(PDEV& pdev);
