#include "vector/sheet_end.h"

#include "core/pdev.h"

namespace {

constexpr BYTE kFormFeed = 0x0C;

}  // namespace

BOOL FinishSheetDrawing(PDEV& pdev) { return SetHpglMode(pdev, FALSE) && WriteOutput(pdev, &kFormFeed, 1); }
