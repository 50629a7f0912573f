/*
 * Turns the devmode's finishing flags into the PJL stapler, saddle-stitch and punch lines, and
 * into a 2-bit edge code for the page set-up. WriteFinishingLines writes these lines only for the
 * finisher bin and switches each unit off on any other bin. It then stores FinishingEdgeCode's
 * result in pdev.pageSetup.finishingEdges. The edge code ORs the values of the staple and punch
 * table rows that the flags select. Each row holds an across value and an along value, and the
 * orientation and N-up decide which one is taken.
 */
#include "jobcontrol/finishing.h"

#include <algorithm>
#include <bit>

#include "core/pdev.h"
#include "jobcontrol/pjl_lines.h"

namespace {

constexpr SHORT kFinisherBin = 18;  // the finisher's output that staples and punches
// The seven single positions 0x10 to 0x400, plus the saddle stitch 0x1000.
constexpr DWORD kStaplePositions = 0x17F0;
constexpr DWORD kSaddleStitch = 0x1000;
constexpr DWORD kPunchBits = 0xFFFF0000;
constexpr DWORD kThreeHoles = 1u << 17;
constexpr BYTE kPunchUnitMask = 0x1F;
constexpr BYTE kPunchUnitWithHoles = 6;

// The edge bits of one finishing position: with the page across the sheet (T false) and
// along it (T true).
struct EDGEROW {
  DWORD bits;  // any of these selects the row
  DWORD across;
  DWORD along;
};
constexpr EDGEROW kStapleEdges[] = {
    {0x10 | 0x400, 0x1, 0x2},
    {0x20 | 0x80 | 0x100, 0x2, 0x0},
    {0x40 | 0x200, 0x0, 0x3},
};
constexpr EDGEROW kPunchEdges[] = {
    {1u << 20, 0x2, 0x0},
    {1u << 21, 0x1, 0x2},
    {1u << 22, 0x0, 0x3},
};

// The position line of one staple position; the saddle stitch is the middle stitched.
struct STAPLEROW {
  DWORD position;
  LPCSTR name;
};
constexpr STAPLEROW kStaplePositionNames[] = {
    {0x10, "REARCORNER"}, {0x20, "FRONTCORNER"}, {0x40, "FRONTCORNER"}, {0x80, "REARCORNER"},
    {0x100, "MIDDLE"},    {0x200, "MIDDLE"},     {0x400, "MIDDLE"},     {kSaddleStitch, "MIDDLE"},
};

bool TwoSixOrEightUp(DWORD nupPages) { return nupPages == 2 || nupPages == 6 || nupPages == 8; }

DWORD EdgeBits(const EDGEROW* rows, size_t count, DWORD selection, bool along) {
  DWORD edges = 0;
  for (size_t i = 0; i < count; ++i)
    if (selection & rows[i].bits) edges |= along ? rows[i].along : rows[i].across;
  return edges;
}

BOOL WriteStaplerLines(PDEV& pdev, DWORD staples) {
  // With no staple both units are written off; if the first write fails, the second is skipped.
  if (staples == 0) return WritePjl(pdev, "@PJL SET QORSTAPLER=OFF") && WritePjl(pdev, "@PJL SET QORSADDLESTITCH=OFF");
  BOOL ok = WritePjl(pdev, "@PJL SET QORSTAPLER=ON");
  // Only a single position gets a position line. Every single bit the staple mask can leave is in
  // the name table, so the search below always finds a row.
  if (std::has_single_bit(staples)) {
    const auto row = std::find_if(std::begin(kStaplePositionNames), std::end(kStaplePositionNames),
                                  [&](const STAPLEROW& each) { return each.position == staples; });
    ok = WritePjl(pdev, "@PJL SET QORSTAPLERPOSITION=%s", {row->name}) && ok;
  }
  return WritePjlSwitch(pdev, "@PJL SET QORSADDLESTITCH=", staples == kSaddleStitch) && ok;
}

}  // namespace

DWORD FinishingEdgeCode(DWORD finishFlags, SHORT outputBin, bool landscape, DWORD nupPages) {
  if (outputBin != kFinisherBin) return 0;
  // For example, landscape at 1-up reads the across column and portrait at 1-up reads the along
  // column; 2, 6 or 8 up swaps both.
  const bool along = landscape == TwoSixOrEightUp(nupPages);
  const DWORD staples = finishFlags & kStaplePositions;
  DWORD edges = 0;
  // Several positions at once, or the saddle stitch, leave no single edge.
  if (std::has_single_bit(staples)) edges |= EdgeBits(kStapleEdges, std::size(kStapleEdges), staples, along);
  if (finishFlags & kPunchBits) edges |= EdgeBits(kPunchEdges, std::size(kPunchEdges), finishFlags, along);
  return edges;
}

BOOL WriteFinishingLines(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  const bool finisher = dm.OutputBin == kFinisherBin;
  // Off the finisher bin the stapler is written as off, whatever the flags say.
  const DWORD staples = finisher ? dm.FinishFlags & kStaplePositions : 0;
  BOOL ok = WriteStaplerLines(pdev, staples);
  if (finisher && (dm.FinishFlags & kPunchBits)) {
    ok = WritePjl(pdev, "@PJL SET QORPUNCH=ON") && ok;
    if ((dm.fPunchUnit & kPunchUnitMask) == kPunchUnitWithHoles)
      ok = WritePjl(pdev, "@PJL SET QORPUNCHHOLES=%s", {(dm.FinishFlags & kThreeHoles) ? "3" : "2"}) && ok;
  } else {
    ok = WritePjl(pdev, "@PJL SET QORPUNCH=OFF") && ok;
  }
  // Stored whatever the writes above returned.
  pdev.pageSetup.finishingEdges =
      FinishingEdgeCode(dm.FinishFlags, dm.OutputBin, pdev.geometry.landscape != FALSE, dm.NupPages);
  return ok;
}
