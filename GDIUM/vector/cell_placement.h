// Where each logical page goes on an N-up or super-long sheet.
#pragma once

#include "windows.h"

struct PDEV;

// The origin of the logical page that starts now (the pdev's N-up or super-long counters
// already count it), kept in the document state, and the PCL cursor moved there. TRUE for
// an N-up or super-long sheet; otherwise the origin is the sheet's and the result FALSE.
BOOL SetCellOrigin(PDEV& pdev);
