#include "vector/sheet_end.h"

#include <algorithm>

#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/page_setup.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "vector/cell_placement.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr BYTE kFormFeed = 0x0C;
constexpr WORD kDriverExpand = 0x1;      // DetailFlags "UDfDriverExpand"
constexpr DWORD kPosterLayout = 2;
constexpr DWORD kRegistrationMarks = 0x4; // EnlargeFlags "UDRegistMarks"
constexpr LONG kSourceCopy = 0xF0;        // merge: the pen paints over
constexpr LONG kPenPalette = 5;
constexpr LONG kPlotterUnits = 1016;
constexpr COLORREF kBlack = 0;
// Round ends and joins, an unlimited miter and a thin pen for the sheet's own lines.
constexpr char kSheetLinePen[] = "LA1,4,2,4,3,32767PW0.08";
constexpr LONG kMarkHalfLengthTenthsMm = 30;

// The border line type by dwPageBorder; any other value draws solid lines. Pattern
// lengths are millimetres (mode 1) in 24.8.
struct BORDERLINE {
  LONG border;
  LONG type;
  LONG patternMm;
};
constexpr BORDERLINE kBorderLines[] = {{2, 2, 5}, {3, 2, 2}, {4, 5, 8}, {5, 6, 10}};

// What FinishSheetDrawing changes for the sheet's own lines, put back when it ends.
class SheetDrawingScope {
 public:
  explicit SheetDrawingScope(PDEV& pdev)
      : pdev_(pdev),
        detailFlags_(pdev.devmode.DetailFlags),
        flags_(pdev.flags),
        logicalPage_(pdev.geometry.logicalPage),
        cell_(pdev.geometry.cell),
        pageOrigin_(pdev.hpgl.pageOrigin),
        cellOrigin_(pdev.document.cellOrigin) {
    pdev.devmode.DetailFlags &= static_cast<WORD>(~kDriverExpand);
  }
  ~SheetDrawingScope() {
    pdev_.devmode.DetailFlags = detailFlags_;
    pdev_.flags = (pdev_.flags & ~kDocNupOrientationChanged) | (flags_ & kDocNupOrientationChanged);
    pdev_.geometry.logicalPage = logicalPage_;
    pdev_.geometry.cell = cell_;
    pdev_.hpgl.pageOrigin = pageOrigin_;
    pdev_.document.cellOrigin = cellOrigin_;
  }
  SheetDrawingScope(const SheetDrawingScope&) = delete;
  SheetDrawingScope& operator=(const SheetDrawingScope&) = delete;

 private:
  PDEV& pdev_;
  WORD detailFlags_;
  DWORD flags_;
  SIZEL logicalPage_;
  SIZEL cell_;
  POINTL pageOrigin_;
  POINTL cellOrigin_;
};

// A line as an encoded polyline of one relative point.
BOOL DrawLine(PDEV& pdev, POINTL from, POINTL to) {
  return MoveTo(pdev, from) && WriteHpgl(pdev, "PE") && WriteEncodedPoint(pdev, to) && WriteHpgl(pdev, ";");
}

// The pen of the sheet's lines, with the line and fill caches forgotten behind it.
BOOL SetSheetLinePen(PDEV& pdev, COLORREF colour) {
  if (!WriteHpgl(pdev, kSheetLinePen)) return FALSE;
  ForgetHpglCaches(pdev, kCacheLineAttributes | kCachePenWidth | kCacheFillType);
  // The grey route has pen 1 black from the page defaults; another grey needs its colour.
  const bool colourPen = IsColourMode(pdev.devmode) || colour != kBlack;
  if (colourPen && !SetSolidColour(pdev, colour, FALSE)) return FALSE;
  return SetScreenedVectors(pdev, 0, 0);
}

BOOL SelectPenPalette(PDEV& pdev) { return !IsColourMode(pdev.devmode) || SelectPalette(pdev, kPenPalette); }

BOOL SetBorderLineType(PDEV& pdev) {
  const LONG border = pdev.devmode.dwPageBorder;
  for (const BORDERLINE& line : kBorderLines)
    if (line.border == border) return SetLineType(pdev, line.type, line.patternMm * 256, 1);
  return SetLineType(pdev, 0, 0, 0);
}

// The lines between the cells and round the sheet: vertical at x = 1, w, 2w, …, (g-1)w and
// g·w - 2; horizontal at y = H - 2, H - h - 1, …, H - (f-1)h - 1 and 1.
BOOL DrawCellBorders(PDEV& pdev) {
  const SIZEL sheet = SheetSize(pdev);
  const SIZEL grid = NupGrid(pdev);
  const LONG cellWidth = sheet.cx / grid.cx;
  const LONG cellHeight = sheet.cy / grid.cy;
  const LONG resolution = pdev.resolution;

  if (!SetMergeControl(pdev, kSourceCopy)) return FALSE;
  pdev.flags &= ~kDocNupOrientationChanged;
  // One frame over the whole sheet, anchored at its origin: the borders' plotter points
  // are sheet points less that anchor, as the cells' own are.
  pdev.geometry.logicalPage = sheet;
  pdev.geometry.cell = sheet;
  pdev.document.cellOrigin = pdev.geometry.sheetOrigin;
  UpdatePageOrigin(pdev);
  if (!SetHpglMode(pdev, FALSE) || !WritePictureFrame(pdev, sheet.cx, sheet.cy) ||
      !PositionCellCursor(pdev, POINTL{0, 0}) ||
      !WritePclCommand(pdev, "\x1B*c", 't', LONG{0}, TRUE) ||
      !SetInputPoints(pdev, 0, 0, kPlotterUnits, kPlotterUnits) || !SetScale(pdev, resolution, resolution) ||
      !SelectPenPalette(pdev))
    return FALSE;
  if (pdev.devmode.dm.dmDuplex == DMDUP_SIMPLEX && !ClearInputWindow(pdev)) return FALSE;
  if (!SetSheetLinePen(pdev, kBlack) || !SetBorderLineType(pdev)) return FALSE;

  for (LONG column = 0; column <= grid.cx; ++column) {
    const LONG x = column == 0 ? 1 : column == grid.cx ? grid.cx * cellWidth - 2 : column * cellWidth;
    if (!DrawLine(pdev, POINTL{x, sheet.cy - 1}, POINTL{x, 0})) return FALSE;
  }
  for (LONG row = 0; row <= grid.cy; ++row) {
    const LONG y = row == 0 ? sheet.cy - 2 : row == grid.cy ? 1 : sheet.cy - row * cellHeight - 1;
    if (!DrawLine(pdev, POINTL{sheet.cx - 1, y}, POINTL{0, y})) return FALSE;
  }
  return TRUE;
}

BOOL DrawCross(PDEV& pdev, POINTL at, LONG half) {
  return DrawLine(pdev, POINTL{at.x, at.y - half}, POINTL{at.x, at.y + half}) &&
         DrawLine(pdev, POINTL{at.x - half, at.y}, POINTL{at.x + half, at.y});
}

// A cross at each corner of the tile that meets another tile, v = half the overlap in
// from the page's edges (its last dots). A grid without tiles (a custom count of 0) is
// one tile.
BOOL DrawRegistrationMarks(PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const LONG columns = std::max(geometry.posterColumns, LONG{1});
  const LONG rows = std::max(geometry.posterRows, LONG{1});
  const LONG tile = static_cast<LONG>(pdev.document.pagesSent % static_cast<DWORD>(columns * rows));
  const bool firstColumn = tile % columns == 0;
  const bool lastColumn = tile % columns == columns - 1;
  const bool firstRow = tile / columns == 0;
  const bool lastRow = tile / columns == rows - 1;
  if (columns * rows == 1) return TRUE;  // a single tile has no inner corners

  if (!SetMergeControl(pdev, kSourceCopy) || !SelectPenPalette(pdev)) return FALSE;
  pdev.hpgl.pageOrigin = POINTL{0, 0};
  if (!ClearInputWindow(pdev) || !SetSheetLinePen(pdev, pdev.devmode.dwRegistColor)) return FALSE;

  const LONG half = pdev.resolution * kMarkHalfLengthTenthsMm / 254;
  const LONG inset = geometry.posterOverlap / 2;
  const LONG left = inset;
  const LONG top = inset;
  const LONG right = geometry.logicalPage.cx - 1 - inset;
  const LONG bottom = geometry.logicalPage.cy - 1 - inset;
  struct MARK {
    bool wanted;
    POINTL at;
  };
  const MARK marks[] = {
      {!firstColumn || !firstRow, POINTL{left, top}},
      {!firstColumn || !lastRow, POINTL{left, bottom}},
      {!lastColumn || !firstRow, POINTL{right, top}},
      {!lastColumn || !lastRow, POINTL{right, bottom}},
  };
  for (const MARK& mark : marks)
    if (mark.wanted && !DrawCross(pdev, mark.at, half)) return FALSE;
  return TRUE;
}

}  // namespace

BOOL FinishSheetDrawing(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  BOOL drawn = TRUE;
  {
    SheetDrawingScope scope(pdev);
    if (NupCellCount(pdev) > 1 && dm.dwPageBorder != 0) {
      drawn = DrawCellBorders(pdev);
    } else if (dm.dwFinishingMode == kPosterLayout && (dm.EnlargeFlags & kRegistrationMarks)) {
      drawn = DrawRegistrationMarks(pdev);
    }
  }
  return SetHpglMode(pdev, FALSE) && WriteOutput(pdev, &kFormFeed, 1) && drawn;
}
