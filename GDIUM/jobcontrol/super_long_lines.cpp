// The settings of a job on super-long paper: how the printer takes the long sheet in,
// where it starts and cuts, and how many pages one sheet groups.
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/pjl_lines.h"

namespace {

constexpr SHORT kAdjustNone = 1;
constexpr LONG kStartPositionBase = 1193;  // 1/600 inch the printer adds to the start

LPCSTR PrintMode(SHORT mode) {
  switch (mode) {
    case 0: return "DISKONTHEFLY";
    case 1: return "RIP";
    default: return "OFF";
  }
}

LPCSTR AdjustMode(SHORT mode) {
  switch (mode) {
    case kAdjustNone: return "NOADJUST";
    case 2: return "ADJUSTABLE";
    default: return "NORMAL";
  }
}

}  // namespace

BOOL WriteSuperLongLines(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  const LONG start = dm.EffSLP_AdjMode == kAdjustNone ? dm.EffSLP_Start : dm.EffSLP_Start - kStartPositionBase;
  const bool cut = dm.EffPaperCut == 1 || dm.EffSLP_CutFly == 1;
  BOOL ok = WritePjl(pdev, "@PJL SET QORSUPERLONGPRINT=%s", {PrintMode(dm.EffSLP_PrtMode)});
  ok = WritePjl(pdev, "@PJL SET QORSUPERLONGMODE=%s", {AdjustMode(dm.EffSLP_AdjMode)}) && ok;
  ok = WritePjl(pdev, "@PJL SET QORSUPERLONGPRINTSTARTPOSITION=%d", {start}) && ok;
  ok = WritePjl(pdev, "@PJL SET QORSUPERLONGCUTPOSITION=%d", {dm.EffSLP_Cut}) && ok;
  ok = WritePjl(pdev, "@PJL SET QORPAGEENDWHITEMARGIN=%d", {dm.EffSLP_Margin}) && ok;
  ok = WritePjl(pdev, "@PJL SET QORSUPERLONGNUMCONNECTEDPAGE=%d", {LONGLONG{SuperLongGroupSize(pdev)}}) && ok;
  ok = WritePjlSwitch(pdev, "@PJL SET QORPAGECUT=", cut) && ok;
  return WritePjl(pdev, "@PJL SET QORPAGECUTEVERYNPAGES=%d", {dm.EffSLP_CutFly}) && ok;
}
