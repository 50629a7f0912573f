#include "demo/demo_vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "demo/demo_objects.h"

namespace zktm {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One page laid out in millimetres and in fractions of the printable area; failed calls
// are counted and the page goes on.
class Sheet {
 public:
  explicit Sheet(HDC dc)
      : dc_(dc),
        width_(GetDeviceCaps(dc, HORZRES)),
        height_(GetDeviceCaps(dc, VERTRES)),
        dpi_(std::max(1, GetDeviceCaps(dc, LOGPIXELSX))) {}

  HDC dc() const { return dc_; }
  int Mm(double mm) const { return static_cast<int>(std::lround(mm * dpi_ / 25.4)); }
  POINT At(double fx, double fy) const {
    return POINT{static_cast<LONG>(std::lround(fx * width_)), static_cast<LONG>(std::lround(fy * height_))};
  }
  RECT Box(double left, double top, double right, double bottom) const {
    const POINT a = At(left, top), b = At(right, bottom);
    return RECT{a.x, a.y, b.x, b.y};
  }
  // A point `mm` millimetres right of and below `from`.
  POINT Offset(POINT from, double dxMm, double dyMm) const {
    return POINT{from.x + Mm(dxMm), from.y + Mm(dyMm)};
  }

  void Check(bool ok) { failures_ += ok ? 0 : 1; }
  // Runs `draw` with `pen` and `brush` selected; a missing object counts as a failure.
  template <typename Draw>
  void With(HGDIOBJ pen, HGDIOBJ brush, Draw&& draw) {
    if (pen == nullptr || brush == nullptr) return Check(false);
    const Selection penSelected(dc_, pen);
    const Selection brushSelected(dc_, brush);
    Check(penSelected.ok() && brushSelected.ok() && draw() != FALSE);
  }
  int Failures() const { return failures_; }

 private:
  HDC dc_;
  int width_, height_, dpi_;
  int failures_ = 0;
};

HGDIOBJ NoPen() { return GetStockObject(NULL_PEN); }
HGDIOBJ NoBrush() { return GetStockObject(NULL_BRUSH); }
HGDIOBJ BlackPen() { return GetStockObject(BLACK_PEN); }

// A geometric pen of `width` pixels with a solid colour.
HPEN GeometricPen(DWORD style, int width, COLORREF colour) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return ExtCreatePen(PS_GEOMETRIC | style, static_cast<DWORD>(std::max(1, width)), &brush, 0, nullptr);
}

HPEN CosmeticPen(DWORD style, COLORREF colour, const std::vector<DWORD>& dashes = {}) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return ExtCreatePen(PS_COSMETIC | style, 1, &brush, static_cast<DWORD>(dashes.size()),
                      dashes.empty() ? nullptr : dashes.data());
}

// Bricks: a monochrome 8-by-8 pattern whose 0 bits take the text colour.
HBITMAP BrickBitmap() {
  // Rows of 16 bits (the rows of a monochrome bitmap are padded to two bytes).
  static const WORD kRows[8] = {0x00, 0xF7, 0xF7, 0xF7, 0x00, 0x7F, 0x7F, 0x7F};
  return CreateBitmap(8, 8, 1, 1, kRows);
}

// A colour tile of 16 by 16: four quarters in the primaries around a white diamond.
HBITMAP TileBitmap() {
  std::array<DWORD, 16 * 16> pixels{};
  const DWORD quarters[4] = {0x00E03020, 0x0020A040, 0x002050D0, 0x00F0C000};  // 0x00RRGGBB
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool diamond = std::abs(x - 8) + std::abs(y - 8) < 5;
      pixels[static_cast<size_t>(y * 16 + x)] = diamond ? 0x00FFFFFF : quarters[(y / 8) * 2 + x / 8];
    }
  return CreateBitmap(16, 16, 1, 32, pixels.data());
}

std::vector<POINT> Star(POINT centre, int radius, int points, int step) {
  std::vector<POINT> corners;
  for (int i = 0; i < points; ++i) {
    const double angle = -kPi / 2 + 2 * kPi * ((i * step) % points) / points;
    corners.push_back(POINT{centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
                            centre.y + static_cast<LONG>(std::lround(radius * std::sin(angle)))});
  }
  return corners;
}

// A row of `count` boxes across the page between `top` and `bottom`.
RECT Cell(const Sheet& page, int index, int count, double top, double bottom) {
  const double step = 0.9 / count;
  const double left = 0.05 + step * index;
  return page.Box(left + step * 0.08, top, left + step * 0.92, bottom);
}

}  // namespace

int VectorBrushes(HDC dc) {
  Sheet page(dc);
  const COLORREF hatchColours[] = {RGB(200, 0, 0), RGB(0, 130, 0), RGB(0, 0, 200),
                                   RGB(160, 0, 160), RGB(0, 120, 140), RGB(0, 0, 0)};
  // Each hatch style in a framed rectangle on white, then in an ellipse on a pale yellow
  // background colour.
  for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
    const OwnedObject hatch(CreateHatchBrush(style, hatchColours[style]));
    const RECT box = Cell(page, style, 6, 0.04, 0.17);
    page.With(BlackPen(), hatch.get(), [&] { return Rectangle(dc, box.left, box.top, box.right, box.bottom); });
    const RECT oval = Cell(page, style, 6, 0.20, 0.33);
    const COLORREF background = SetBkColor(dc, RGB(255, 250, 200));
    page.With(NoPen(), hatch.get(), [&] { return Ellipse(dc, oval.left, oval.top, oval.right, oval.bottom); });
    SetBkColor(dc, background);
  }

  // Pattern brushes: bricks in two colour pairs, and a colour tile in a rectangle, a
  // star and an ellipse.
  const OwnedObject bricks(BrickBitmap()), tile(TileBitmap());
  const OwnedObject brickBrush(bricks.get() ? CreatePatternBrush(static_cast<HBITMAP>(bricks.get())) : nullptr);
  const OwnedObject tileBrush(tile.get() ? CreatePatternBrush(static_cast<HBITMAP>(tile.get())) : nullptr);
  const COLORREF brickPairs[2][2] = {{RGB(150, 40, 20), RGB(230, 220, 200)}, {RGB(0, 0, 0), RGB(255, 255, 255)}};
  for (int i = 0; i < 2; ++i) {
    const RECT box = Cell(page, i, 5, 0.37, 0.52);
    const COLORREF text = SetTextColor(dc, brickPairs[i][0]);
    const COLORREF background = SetBkColor(dc, brickPairs[i][1]);
    page.With(BlackPen(), brickBrush.get(), [&] { return Rectangle(dc, box.left, box.top, box.right, box.bottom); });
    SetTextColor(dc, text);
    SetBkColor(dc, background);
  }
  const RECT tileBox = Cell(page, 2, 5, 0.37, 0.52);
  page.With(BlackPen(), tileBrush.get(), [&] { return Rectangle(dc, tileBox.left, tileBox.top, tileBox.right, tileBox.bottom); });
  const std::vector<POINT> star = Star(page.At(0.68, 0.445), page.Mm(18), 5, 2);
  page.Check(SetPolyFillMode(dc, WINDING) != 0);
  page.With(NoPen(), tileBrush.get(), [&] { return Polygon(dc, star.data(), static_cast<int>(star.size())); });
  const RECT tileOval = Cell(page, 4, 5, 0.37, 0.52);
  page.With(BlackPen(), tileBrush.get(), [&] { return Ellipse(dc, tileOval.left, tileOval.top, tileOval.right, tileOval.bottom); });

  // Solid brushes: overlapping triangles in the primaries, and a grey ramp of discs.
  const COLORREF primaries[] = {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 3; ++i) {
    const OwnedObject solid(CreateSolidBrush(primaries[i]));
    const POINT apex = page.At(0.18 + 0.09 * i, 0.58);
    const std::vector<POINT> triangle = {apex, page.Offset(apex, 30, 55), page.Offset(apex, -30, 55)};
    page.With(NoPen(), solid.get(), [&] { return Polygon(dc, triangle.data(), 3); });
  }
  for (int i = 0; i < 8; ++i) {
    const OwnedObject grey(CreateSolidBrush(RGB(i * 36, i * 36, i * 36)));
    const POINT centre = page.At(0.58 + 0.045 * (i % 4), 0.63 + 0.07 * (i / 4));
    const int r = page.Mm(9);
    page.With(BlackPen(), grey.get(), [&] { return Ellipse(dc, centre.x - r, centre.y - r, centre.x + r, centre.y + r); });
  }
  // A hatched frame round a solid square: a fill over a fill.
  const OwnedObject frame(CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 160)));
  const OwnedObject centre(CreateSolidBrush(RGB(255, 200, 0)));
  const RECT outer = page.Box(0.20, 0.82, 0.80, 0.95), inner = page.Box(0.30, 0.85, 0.70, 0.92);
  page.With(BlackPen(), frame.get(), [&] { return Rectangle(dc, outer.left, outer.top, outer.right, outer.bottom); });
  page.With(NoPen(), centre.get(), [&] { return Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom); });
  return page.Failures();
}

int VectorCurves(HDC dc) {
  Sheet page(dc);
  // A wave of Bezier curves with a thin pen, and the same wave with a thick round one.
  std::vector<POINT> wave{page.At(0.06, 0.10)};
  for (int i = 0; i < 6; ++i) {
    const POINT from = wave.back();
    const int swing = page.Mm(i % 2 ? 12 : -12);
    const int step = page.Mm(28);
    wave.insert(wave.end(), {POINT{from.x + step / 3, from.y + swing}, POINT{from.x + 2 * step / 3, from.y + swing},
                             POINT{from.x + step, from.y}});
  }
  const OwnedObject blue(GeometricPen(PS_ENDCAP_ROUND | PS_JOIN_ROUND, page.Mm(1.5), RGB(0, 90, 200)));
  page.With(BlackPen(), NoBrush(), [&] { return PolyBezier(dc, wave.data(), static_cast<DWORD>(wave.size())); });
  for (POINT& point : wave) point.y += page.Mm(22);
  page.With(blue.get(), NoBrush(), [&] { return PolyBezier(dc, wave.data(), static_cast<DWORD>(wave.size())); });

  // A loop drawn with PolyBezierTo from the current position.
  const POINT loopStart = page.At(0.12, 0.34);
  const OwnedObject red(GeometricPen(PS_ENDCAP_FLAT, page.Mm(0.8), RGB(200, 0, 40)));
  page.With(red.get(), NoBrush(), [&] {
    const POINT loop[] = {page.Offset(loopStart, 40, -25), page.Offset(loopStart, 40, 25), page.Offset(loopStart, 20, 0),
                          page.Offset(loopStart, 0, -25), page.Offset(loopStart, 60, -25), page.Offset(loopStart, 80, 0)};
    return MoveToEx(dc, loopStart.x, loopStart.y, nullptr) && PolyBezierTo(dc, loop, 6);
  });

  // Ellipses: a circle, a wide and a tall one, filled and outlined.
  const OwnedObject teal(CreateSolidBrush(RGB(0, 150, 140)));
  const OwnedObject outline(GeometricPen(0, page.Mm(1), RGB(0, 0, 0)));
  const RECT ovals[] = {page.Box(0.62, 0.29, 0.74, 0.29 + 0.12 * 0.7), page.Box(0.76, 0.30, 0.95, 0.36),
                        page.Box(0.56, 0.28, 0.60, 0.40)};
  for (const RECT& oval : ovals)
    page.With(outline.get(), teal.get(), [&] { return Ellipse(dc, oval.left, oval.top, oval.right, oval.bottom); });

  // Thick lines with each end cap, over hairlines that mark where the lines end.
  const DWORD caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
  for (int i = 0; i < 3; ++i) {
    const POINT from = page.At(0.15, 0.46 + 0.04 * i), to = page.At(0.45, 0.46 + 0.04 * i);
    const OwnedObject thick(GeometricPen(caps[i], page.Mm(4), RGB(120, 120, 120)));
    page.With(thick.get(), NoBrush(), [&] { return MoveToEx(dc, from.x, from.y, nullptr) && LineTo(dc, to.x, to.y); });
    for (const POINT end : {from, to})
      page.With(BlackPen(), NoBrush(), [&] {
        return MoveToEx(dc, end.x, end.y - page.Mm(4), nullptr) && LineTo(dc, end.x, end.y + page.Mm(4));
      });
  }

  // Zigzags with each join; the last miter join has a low limit and is cut off.
  const DWORD joins[] = {PS_JOIN_MITER, PS_JOIN_BEVEL, PS_JOIN_ROUND, PS_JOIN_MITER};
  for (int i = 0; i < 4; ++i) {
    const POINT base = page.At(0.53 + 0.11 * i, 0.55);
    const POINT zigzag[] = {base, page.Offset(base, 8, -14), page.Offset(base, 16, 0), page.Offset(base, 24, -14)};
    const OwnedObject thick(GeometricPen(PS_ENDCAP_FLAT | joins[i], page.Mm(3), RGB(170, 60, 0)));
    FLOAT previous = 10.0F;
    page.Check(SetMiterLimit(dc, i == 3 ? 1.5F : 10.0F, &previous) != FALSE);
    page.With(thick.get(), NoBrush(), [&] { return Polyline(dc, zigzag, 4); });
    page.Check(SetMiterLimit(dc, previous, nullptr) != FALSE);
  }

  // Cosmetic dashes: the predefined styles, every other pixel and a style of their own;
  // then a dashed geometric line.
  const struct {
    DWORD style;
    std::vector<DWORD> dashes;
  } dashed[] = {{PS_DASH, {}}, {PS_DOT, {}}, {PS_DASHDOT, {}}, {PS_DASHDOTDOT, {}}, {PS_ALTERNATE, {}},
                {PS_USERSTYLE, {8, 2, 1, 2}}};
  for (size_t i = 0; i < std::size(dashed); ++i) {
    const double y = 0.64 + 0.025 * static_cast<double>(i);
    const POINT from = page.At(0.08, y), to = page.At(0.92, y);
    const OwnedObject pen(CosmeticPen(dashed[i].style, RGB(0, 0, 0), dashed[i].dashes));
    page.With(pen.get(), NoBrush(), [&] { return MoveToEx(dc, from.x, from.y, nullptr) && LineTo(dc, to.x, to.y); });
  }
  const POINT dashFrom = page.At(0.08, 0.81), dashTo = page.At(0.92, 0.81);
  const OwnedObject dashes(GeometricPen(PS_DASH | PS_ENDCAP_FLAT, page.Mm(1), RGB(0, 110, 60)));
  page.With(dashes.get(), NoBrush(),
            [&] { return MoveToEx(dc, dashFrom.x, dashFrom.y, nullptr) && LineTo(dc, dashTo.x, dashTo.y); });

  // A hatched geometric pen round a star.
  const LOGBRUSH hatch{BS_HATCHED, RGB(90, 0, 140), HS_BDIAGONAL};
  const OwnedObject hatched(ExtCreatePen(PS_GEOMETRIC | PS_JOIN_BEVEL, static_cast<DWORD>(page.Mm(3)), &hatch, 0, nullptr));
  const std::vector<POINT> star = Star(page.At(0.5, 0.91), page.Mm(14), 5, 2);
  page.With(hatched.get(), NoBrush(), [&] { return Polygon(dc, star.data(), static_cast<int>(star.size())); });
  return page.Failures();
}

}  // namespace zktm
