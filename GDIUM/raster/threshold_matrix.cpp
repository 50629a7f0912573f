// Threshold matrix construction. The tone curve is piecewise linear through five points
// that darkness (a) and contrast (b) move; it is evaluated in units of a quarter of the
// output scale so that the neutral curve (a = 0, b = 255) is exactly the identity.
#include "raster/threshold_matrix.h"

#include <algorithm>
#include <iterator>

#include "core/pdev.h"
#include "gray_slot.h"

namespace {

constexpr LONG kToneLimit = 50;          // darkness and contrast in the record: -50..50
constexpr LONG kToneStep = 4;            // matrix units per record step
constexpr LONG kNeutralContrast = 255;
constexpr LONG kNoThresholds = 256;      // a at or above it leaves the matrix all zero
constexpr LONG kHalfScale = 510;         // the curve's parameter scale: a + 255 and b in 0..510
constexpr LONGLONG kCurveScale = 4LL * 65025;  // 65025 = 255 x 255, the output level scale
constexpr SHORT kIdentityToneBit = 0x2;  // fColor: use the table's own curve
constexpr SHORT kInvertBit = 0x4;        // reserved424: invert the tone curve
constexpr int kLastLevel = 255;

struct CurvePoint {
  LONGLONG x;
  LONGLONG y;
};

// The curve through (0, 0), ((1 - s) t, (1 - t) s), (1 - s, s), (1 - s t, s + (1 - s) t),
// (1, 1) with s = (a + 255) / 510 and t = b / 510, scaled by kCurveScale.
struct ToneCurve {
  explicit ToneCurve(LONG a, LONG b) {
    const LONGLONG s = std::clamp<LONG>(a, -255, 255) + 255;
    const LONGLONG t = std::clamp<LONG>(b, 0, kHalfScale);
    const LONGLONG n = kHalfScale;
    points[0] = {0, 0};
    points[1] = {(n - s) * t, (n - t) * s};
    points[2] = {n * (n - s), n * s};
    points[3] = {kCurveScale - s * t, n * s + (n - s) * t};
    points[4] = {kCurveScale, kCurveScale};
  }

  // The input level (0..65025) whose tone becomes output level o (0..65025).
  LONGLONG InputLevel(LONGLONG o) const {
    const LONGLONG x = 4 * o;
    for (size_t i = 0; i + 1 < std::size(points); ++i) {
      const CurvePoint& from = points[i];
      const CurvePoint& to = points[i + 1];
      if (x >= to.x) continue;
      if (to.x == from.x) return from.y / 4;
      return (from.y + (x - from.x) * (to.y - from.y) / (to.x - from.x)) / 4;
    }
    return points[4].y / 4;
  }

  CurvePoint points[5];
};

// The table's tone curve, optionally reflected through its middle.
LONG Tone(const GRAYTABLE& table, bool invert, int level) {
  return invert ? table.curve[255] - table.curve[255 - level] : table.curve[level];
}

// The tone of input level d (0..65025), interpolated between the curve's 256 entries.
LONG ToneOfLevel(const GRAYTABLE& table, bool invert, LONGLONG d) {
  const int p = static_cast<int>(d / 255);
  const LONG f = static_cast<LONG>(d - 255LL * p);
  if (p >= 255) return Tone(table, invert, 255);
  const LONG here = Tone(table, invert, p);
  return here + (f * (Tone(table, invert, p + 1) - here) + 127) / 255;
}

// The table's thresholds in their place in the matrix: doubled across, turned with a
// landscape page when the table is square.
void PlaceThresholds(const GRAYTABLE& table, const MATRIXLAYOUT& layout, THRESHOLDMATRIX& matrix, BYTE* placed) {
  const int w = table.width;
  const int sourceWidth = layout.doubleWidth ? 2 * w : w;
  const int sourceHeight = table.height;
  const bool turn = layout.landscape && table.width == table.height;
  matrix.width = static_cast<WORD>(turn ? sourceHeight : sourceWidth);
  matrix.height = static_cast<WORD>(turn ? sourceWidth : sourceHeight);
  for (int r = 0; r < sourceHeight; ++r) {
    for (int c = 0; c < sourceWidth; ++c) {
      int x = c, y = r;
      if (turn && layout.turnLeft) {
        x = r;
        y = matrix.height - 1 - c;
      } else if (turn) {
        x = matrix.width - 1 - r;
        y = c;
      }
      placed[y * matrix.width + x] = table.thresholds[r * w + (layout.doubleWidth ? c / 2 : c)];
    }
  }
}

}  // namespace

GREYTONE GreyToneOf(const DRVDEVMODE& devmode) {
  if (devmode.fColor & kIdentityToneBit) return GREYTONE{0, 0};
  return GREYTONE{std::clamp<LONG>(devmode.Darkness, -kToneLimit, kToneLimit),
                  std::clamp<LONG>(devmode.Contrast, -kToneLimit, kToneLimit)};
}

TONEPARAMETERS ToneParametersOf(const DRVDEVMODE& devmode) {
  const GREYTONE tone = GreyToneOf(devmode);
  return TONEPARAMETERS{-kToneStep * tone.darkness, kNeutralContrast + kToneStep * tone.contrast,
                        (devmode.reserved424 & kInvertBit) != 0};
}

BOOL BuildThresholdMatrix(const GRAYTABLE& table, const TONEPARAMETERS& tone, const MATRIXLAYOUT& layout,
                          THRESHOLDMATRIX& matrix) {
  matrix.width = matrix.height = 0;
  std::fill(std::begin(matrix.cells), std::end(matrix.cells), BYTE{0});
  const int sourceCells = table.width * table.height;
  if (sourceCells <= 0 || sourceCells > kGrayCells) return FALSE;

  BYTE placed[kThresholdCells];
  PlaceThresholds(table, layout, matrix, placed);
  if (tone.a >= kNoThresholds) return TRUE;

  const int cells = matrix.width * matrix.height;
  const ToneCurve curve(tone.a, tone.b);
  for (int level = 1; level < kLastLevel; ++level) {
    const LONG tonePoint = ToneOfLevel(table, tone.invert, curve.InputLevel(255LL * level));
    for (int i = 0; i < cells; ++i)
      if (matrix.cells[i] == 0 && placed[i] <= tonePoint) matrix.cells[i] = static_cast<BYTE>(level);
  }
  for (int i = 0; i < cells; ++i)
    if (matrix.cells[i] == 0) matrix.cells[i] = kLastLevel;
  return TRUE;
}

void InitThresholdMatrix(PDEV& pdev) {
  THRESHOLDMATRIX& matrix = pdev.palettes.threshold;
  matrix.width = matrix.height = 0;
  const GRAYTABLE* table = nullptr;
  if (pdev.model.info && pdev.model.common)
    table = FindGrayTable(*pdev.model.info, pdev.model.common->grayTables, pdev.resolution, pdev.devmode.ScreenSelect);
  if (table) {
    const DRVDEVMODE& dm = pdev.devmode;
    MATRIXLAYOUT layout{};
    layout.doubleWidth = pdev.resolution == 1200 && pdev.resolutionMode >= 0 && (pdev.resolutionMode & 0x1);
    layout.landscape = dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
    layout.turnLeft = dm.reserved428 < 0;
    BuildThresholdMatrix(*table, ToneParametersOf(dm), layout, matrix);
  }
  pdev.halftoneCell = static_cast<SHORT>(matrix.width);
}
