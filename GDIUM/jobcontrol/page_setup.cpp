#include "jobcontrol/page_setup.h"

#include "core/pdev.h"

namespace {

// Paper code → PCL page size code.
struct PCLPAGESIZE {
  SHORT paperCode;
  WORD pclCode;
};
constexpr PCLPAGESIZE kPclPageSizes[] = {
    {9, 26},  // A4
    {11, 25},  // A5
    {70, 24},  // A6
    {13, 100},  // B5
    {1, 2},  // Letter
    {5, 3},  // Legal
    {14, 9},  // Legal 13
    {7, 1},  // Executive
};

// Source code → PCL paper source.
struct PCLSOURCE {
  SHORT sourceCode;
  WORD pclCode;
};
constexpr PCLSOURCE kPclSources[] = {
    {1, 1},  // tray 2
    {4, 4},  // tray 1, the multi-purpose tray
    {257, 4},
    {258, 4},
    {259, 5},  // tray 3
    {260, 20},  // tray 5
    {261, 21},  // tray 6
    {262, 22},  // tray 7
};
constexpr WORD kPrinterChoosesSource = 7;


}  // namespace

WORD PclPageSizeCode(SHORT paperCode) {
  for (const PCLPAGESIZE& row : kPclPageSizes)
    if (row.paperCode == paperCode) return row.pclCode;
  return 0;
}

WORD PclSourceCode(SHORT sourceCode) {
  for (const PCLSOURCE& row : kPclSources)
    if (row.sourceCode == sourceCode) return row.pclCode;
  return kPrinterChoosesSource;
}

BOOL WritePageSetup(PDEV& pdev) {
  const WORD size = PclPageSizeCode(pdev.devmode.dm.dmPaperSize);
  const LONG copies = pdev.devmode.dm.dmCopies > 1 ? pdev.devmode.dm.dmCopies : 1;
  return SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, "\x1B&l", 'o', LONG{pdev.geometry.landscape ? 1 : 0}, FALSE) &&
         (size == 0 || WritePclCommand(pdev, "\x1B&l", 'a', static_cast<LONG>(size), FALSE)) &&
         WritePclCommand(pdev, "\x1B&l", 'x', copies, TRUE);
}
