// The default settings record of a model.
#pragma once

#include "devmode_layout.h"
#include "model_view.h"

// Fills all 4424 bytes of `record` with the defaults of the model in `view` for the
// printer `printerName` (the driver name `driverName` selects the model; `stamps` are the
// model data's version stamps from LoadModelData). Reads the shared model entry and
// writes nothing into it. FALSE when the view has no model.
BOOL BuildDefaultDevmode(DRVDEVMODE& record, const MODELVIEW& view, const DATAVERSION& stamps,
                         LPCWSTR printerName, LPCWSTR driverName);

// The colour mode (0 colour, 1 and 2 the other modes, 2 monochrome) and colour
// sub-selection a model's "UDColorTabPosition" gives.
struct COLOURDEFAULT {
  SHORT mode;
  SHORT tab;
};
COLOURDEFAULT DefaultColourMode(const MODELINFO& info, SHORT colorTabPosition);
