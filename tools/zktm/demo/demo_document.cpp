/*
 * Builds the demo document: a fixed table of seven pages, each with a name, a flag for the
 * user-defined paper size and a function that draws the page on a device context. Each drawing
 * function returns how many drawing calls failed. The pages in this file lay out their shapes
 * through Painter, which turns millimetres and fractions of the printable area into device pixels.
 * Painter counts failed GDI calls instead of stopping the page. The photograph is made once, on
 * first use, and shared by every page that draws it. DemoPages hands the table out in print order.
 */
#include "demo/demo_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "demo/demo_objects.h"
#include "demo/demo_picture.h"
#include "demo/demo_vector.h"

namespace zktm {
namespace {

constexpr double kPi = 3.14159265358979323846;
// RGB puts colours in the low 24 bits, so no colour it builds has the top byte set. That is why
// this value can mark a missing pen or brush.
constexpr COLORREF kNone = 0xFFFFFFFF;  // no outline, or no fill
constexpr COLORREF kBlack = RGB(0, 0, 0);
// This is the size of the photograph's pixel data. It is also the source rectangle of every
// StretchDIBits call and the 3:2 ratio the pages keep.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 480;

COLORREF Grey(int level) { return RGB(level, level, level); }

// A hue of the colour wheel (0 to 360 degrees) at full saturation.
COLORREF Hue(double degrees) {
  // Splits the wheel into six 60° sextants, where x rises or falls across each one. For example,
  // 90° gives h = 1.5 and x = 0.5, which takes the second branch {0.5, 1, 0} and rounds to
  // RGB(128, 255, 0).
  const double h = std::fmod(degrees, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  const std::array<double, 3> rgb = h < 1 ? std::array{1.0, x, 0.0}
                                    : h < 2 ? std::array{x, 1.0, 0.0}
                                    : h < 3 ? std::array{0.0, 1.0, x}
                                    : h < 4 ? std::array{0.0, x, 1.0}
                                    : h < 5 ? std::array{x, 0.0, 1.0}
                                            : std::array{1.0, 0.0, x};
  const auto channel = [](double v) { return static_cast<BYTE>(std::lround(v * 255.0)); };
  return RGB(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

const DemoPicture& Photograph() {
  // A function-local static, so it is built on the first call and reused after that.
  static const DemoPicture picture = MakeDemoPicture(kPictureWidth, kPictureHeight);
  return picture;
}

// Draws on one page in device pixels, laid out in millimetres and in fractions of the
// printable area, so that every page fits whatever paper it is printed on. A call that
// fails is counted and the page goes on, as applications go on.
class Painter {
 public:
  // The sizes are the printable area in device pixels. The resolution is held at 1 or more, so a
  // device that reports 0 does not turn every millimetre size into 0.
  explicit Painter(HDC dc)
      : dc_(dc),
        width_(GetDeviceCaps(dc, HORZRES)),
        height_(GetDeviceCaps(dc, VERTRES)),
        dpi_(std::max(1, GetDeviceCaps(dc, LOGPIXELSX))) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // At 600 dpi, 0.3 mm gives 0.3 × 600 / 25.4 = 7.09, which rounds to 7 pixels.
  int Mm(double mm) const { return static_cast<int>(std::lround(mm * dpi_ / 25.4)); }
  // A point at fractions of the printable area.
  POINT At(double fx, double fy) const {
    // Fractions are of the printable width and height. On a width of 4800, 0.25 gives x = 1200.
    return POINT{static_cast<LONG>(std::lround(fx * width_)), static_cast<LONG>(std::lround(fy * height_))};
  }
  RECT Box(double left, double top, double right, double bottom) const {
    const POINT a = At(left, top), b = At(right, bottom);
    return RECT{a.x, a.y, b.x, b.y};
  }

  void Rectangle(const RECT& box, COLORREF fill, COLORREF outline = kNone, int width = 0) {
    With(fill, outline, width, [&] { return ::Rectangle(dc_, box.left, box.top, box.right, box.bottom); });
  }
  void Ellipse(const RECT& box, COLORREF fill, COLORREF outline = kNone, int width = 0) {
    With(fill, outline, width, [&] { return ::Ellipse(dc_, box.left, box.top, box.right, box.bottom); });
  }
  void Polygon(const std::vector<POINT>& points, COLORREF fill, int fillMode, COLORREF outline = kNone, int width = 0) {
    // The fill mode decides whether a self-intersecting polygon's inner overlaps are filled. It is
    // set before each polygon, because the mode stays on the device context between calls.
    Check(SetPolyFillMode(dc_, fillMode) != 0);
    With(fill, outline, width, [&] { return ::Polygon(dc_, points.data(), static_cast<int>(points.size())); });
  }
  void Polyline(const std::vector<POINT>& points, COLORREF colour, int width) {
    With(kNone, colour, width, [&] { return ::Polyline(dc_, points.data(), static_cast<int>(points.size())); });
  }
  // A dashed line: the pattern alternates dash and gap lengths in millimetres. The
  // dashes are drawn one by one, as applications do for patterns a pen cannot carry.
  void Dashed(POINT from, POINT to, COLORREF colour, int width, const std::vector<double>& pattern) {
    // Even pattern entries are dashes and odd ones are gaps, and the last dash is cut at the
    // line's end. Each step moves at least one pixel, so an entry that rounds to 0 pixels still
    // lets the loop finish. For example, {6, 3} at 600 dpi gives 142-pixel dashes and 71-pixel
    // gaps.
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    double at = 0;
    for (size_t i = 0; at < length; ++i) {
      const double step = Mm(pattern[i % pattern.size()]);
      if (i % 2 == 0) {
        const double end = std::min(length, at + step);
        Polyline({Along(from, dx, dy, at / length), Along(from, dx, dy, end / length)}, colour, width);
      }
      at += std::max(1.0, step);
    }
  }
  void Picture(const RECT& box) {
    const DemoPicture& picture = Photograph();
    // Stretches the whole 720×480 source into the box. StretchDIBits returns the number of scan
    // lines it copied, so 0 counts as a failure.
    Check(StretchDIBits(dc_, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, kPictureWidth,
                        kPictureHeight, picture.bits.data(), &picture.info, DIB_RGB_COLORS, SRCCOPY) > 0);
  }

  int Failures() const { return failures_; }

 private:
  static POINT Along(POINT from, double dx, double dy, double t) {
    return POINT{static_cast<LONG>(std::lround(from.x + dx * t)), static_cast<LONG>(std::lround(from.y + dy * t))};
  }

  void Check(bool ok) { failures_ += ok ? 0 : 1; }

  // Runs `draw` with a pen and a brush of these colours selected.
  template <typename Draw>
  void With(COLORREF fill, COLORREF outline, int width, Draw&& draw) {
    // A pen or brush is created only for a real colour. Otherwise the stock null pen or brush is
    // selected, so the shape draws with no outline or no fill. A width of 0 gives a one-pixel pen.
    const OwnedObject pen(outline == kNone ? nullptr : CreatePen(PS_SOLID, width, outline));
    const OwnedObject brush(fill == kNone ? nullptr : CreateSolidBrush(fill));
    const Selection penSelected(dc_, outline == kNone ? GetStockObject(NULL_PEN) : pen.get());
    const Selection brushSelected(dc_, fill == kNone ? GetStockObject(NULL_BRUSH) : brush.get());
    // If either selection failed, draw() is not called, thanks to the short-circuit, and the call
    // counts as one failure.
    Check(penSelected.ok() && brushSelected.ok() && draw() != FALSE);
  }

  HDC dc_;
  int width_, height_, dpi_;
  int failures_ = 0;
};

// A regular star or polygon around `centre`: `points` corners, every `step`-th joined.
std::vector<POINT> Star(POINT centre, int radius, int points, int step) {
  std::vector<POINT> corners;
  for (int i = 0; i < points; ++i) {
    // Corners are visited in the order (i × step) mod points, starting at the top. Five points
    // with step 2 visit 0, 2, 4, 1, 3, which draws a pentagram, while step 1 gives a plain
    // polygon.
    const double angle = -kPi / 2 + 2 * kPi * ((i * step) % points) / points;
    corners.push_back(POINT{centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
                            centre.y + static_cast<LONG>(std::lround(radius * std::sin(angle)))});
  }
  return corners;
}

// One wedge of a colour wheel, from `start` to `end` degrees.
std::vector<POINT> Wedge(POINT centre, int radius, double start, double end) {
  // The wedge is the centre plus nine arc points. The y value subtracts the sine, so angles run
  // anticlockwise on a page whose y axis points down.
  std::vector<POINT> points{centre};
  for (int i = 0; i <= 8; ++i) {
    const double angle = (start + (end - start) * i / 8) * kPi / 180;
    points.push_back(POINT{centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
                           centre.y - static_cast<LONG>(std::lround(radius * std::sin(angle)))});
  }
  return points;
}

void ColourWheel(Painter& page, POINT centre, int radius, int wedges) {
  for (int i = 0; i < wedges; ++i) {
    const double start = 360.0 * i / wedges;
    page.Polygon(Wedge(centre, radius, start, start + 360.0 / wedges), Hue(start), ALTERNATE);
  }
  // A white disc a third of the radius wide, with a black outline, covers the point where the
  // wedges meet.
  page.Ellipse(RECT{centre.x - radius / 3, centre.y - radius / 3, centre.x + radius / 3, centre.y + radius / 3},
               Grey(255), kBlack, page.Mm(0.3));
}

// Rectangles in the primaries and a grey ramp, stars in both fill modes, overlapping
// polygons and ellipses.
int FilledAreas(HDC dc) {
  Painter page(dc);
  const COLORREF swatches[] = {RGB(255, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 255),   RGB(0, 255, 255),
                               RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),     RGB(255, 140, 0)};
  for (size_t i = 0; i < std::size(swatches); ++i) {
    // There are eight swatches 0.1 wide every 0.1125, so the last ends at 0.05 + 7 × 0.1125 + 0.1
    // = 0.9375.
    const double left = 0.05 + 0.1125 * i;
    page.Rectangle(page.Box(left, 0.04, left + 0.1, 0.12), swatches[i], kBlack, page.Mm(0.2));
  }
  for (int i = 0; i <= 10; ++i) {
    const double left = 0.05 + 0.082 * i;
    // Eleven steps from black to white with integer division, so step 5 is Grey(127).
    page.Rectangle(page.Box(left, 0.15, left + 0.082, 0.20), Grey(255 * i / 10), kBlack, 0);
  }
  const int starRadius = page.Height() / 10;
  // The same pentagram is drawn in both fill modes. With ALTERNATE the centre pentagon stays
  // empty, and with WINDING it is filled.
  page.Polygon(Star(page.At(0.25, 0.36), starRadius, 5, 2), RGB(255, 200, 0), ALTERNATE, RGB(120, 60, 0), page.Mm(0.5));
  page.Polygon(Star(page.At(0.75, 0.36), starRadius, 5, 2), RGB(255, 200, 0), WINDING, RGB(120, 60, 0), page.Mm(0.5));
  page.Polygon(Star(page.At(0.36, 0.60), starRadius, 6, 1), RGB(0, 128, 128), ALTERNATE);
  page.Polygon(Star(page.At(0.50, 0.60), starRadius, 3, 1), RGB(128, 0, 160), ALTERNATE, kBlack, page.Mm(1));
  page.Polygon(Star(page.At(0.64, 0.60), starRadius, 4, 1), Grey(160), ALTERNATE, Grey(64), page.Mm(2));
  for (int ring = 0; ring < 6; ++ring) {
    // The rings shrink by a sixtieth of the height and each covers the larger one before it. On a
    // height of 6000, the radii run 666, 566, 466 and so on in alternating red and white.
    const int r = page.Height() / 9 - ring * page.Height() / 60;
    const POINT c = page.At(0.27, 0.85);
    page.Ellipse(RECT{c.x - r, c.y - r, c.x + r, c.y + r}, ring % 2 ? RGB(255, 255, 255) : RGB(200, 0, 0));
  }
  for (int i = 0; i < 5; ++i) {
    const double left = 0.50 + 0.07 * i;
    page.Ellipse(page.Box(left, 0.78, left + 0.16, 0.92), Grey(40 + 45 * i), kBlack, page.Mm(0.25));
  }
  return page.Failures();
}

// Line widths from a hairline to four millimetres, dash patterns, a fan of hues and
// curves made of short segments.
int Lines(HDC dc) {
  Painter page(dc);
  // Widths are in millimetres. The 0 entry becomes a zero-width pen, which draws a one-pixel
  // hairline.
  const double widths[] = {0, 0.1, 0.25, 0.5, 1, 2, 4};
  for (size_t i = 0; i < std::size(widths); ++i) {
    const double y = 0.05 + 0.035 * i;
    page.Polyline({page.At(0.08, y), page.At(0.92, y)}, kBlack, page.Mm(widths[i]));
  }
  const std::vector<double> patterns[] = {{6, 3}, {0.6, 2}, {6, 2, 0.6, 2}, {6, 2, 0.6, 2, 0.6, 2}};
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 200), Grey(90)};
  for (size_t i = 0; i < std::size(patterns); ++i) {
    const double y = 0.32 + 0.035 * i;
    page.Dashed(page.At(0.08, y), page.At(0.92, y), colours[i], page.Mm(0.6), patterns[i]);
  }
  const POINT corner = page.At(0.08, 0.95);
  // The fan's reach is 40% of the smaller side, and it rises from a corner at 95% of the height.
  // So it stays on the page whatever the paper's proportions.
  const int reach = std::min(page.Width() * 4 / 10, page.Height() * 4 / 10);
  // There are 37 rays from 0° to 90°, their hues stepping 10° from 0 to 360.
  for (int i = 0; i <= 36; ++i) {
    const double angle = kPi / 2 * i / 36;
    const POINT end{corner.x + static_cast<LONG>(std::lround(reach * std::cos(angle))),
                    corner.y - static_cast<LONG>(std::lround(reach * std::sin(angle)))};
    page.Polyline({corner, end}, Hue(10.0 * i), page.Mm(0.35));
  }
  std::vector<POINT> wave, spiral;
  const POINT centre = page.At(0.72, 0.72);
  // The sine has a period of 100 points, so the 401-point wave makes four periods. The spiral's
  // angle reaches 10π, making five turns, while its radius grows evenly to half the reach.
  for (int i = 0; i <= 400; ++i) {
    wave.push_back(page.At(0.08 + 0.84 * i / 400, 0.49 + 0.04 * std::sin(i * kPi / 50)));
    const double angle = i * kPi / 40, radius = reach * 0.5 * i / 400;
    spiral.push_back(POINT{centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
                           centre.y + static_cast<LONG>(std::lround(radius * std::sin(angle)))});
  }
  page.Polyline(wave, RGB(0, 90, 160), page.Mm(0.8));
  page.Polyline(spiral, RGB(160, 0, 90), page.Mm(0.5));
  return page.Failures();
}

// The photograph across the page, and once more pixel for pixel.
int PhotographPage(HDC dc) {
  Painter page(dc);
  // The picture takes the width inside 5% margins, and its height keeps the 3:2 ratio. A width of
  // 4320 gives a height of 2880.
  const int left = page.Width() / 20, width = page.Width() - 2 * left;
  const int height = width * kPictureHeight / kPictureWidth;
  const int top = page.Height() / 20;
  // A black rectangle 1 mm larger on each side is drawn first. The picture then covers all of it
  // but a frame.
  page.Rectangle(RECT{left - page.Mm(1), top - page.Mm(1), left + width + page.Mm(1), top + height + page.Mm(1)},
                 kBlack);
  page.Picture(RECT{left, top, left + width, top + height});
  const int below = top + height + page.Mm(15);
  // The second copy is 720×480 device pixels, 15 mm below the first.
  page.Picture(RECT{left, below, left + kPictureWidth, below + kPictureHeight});
  return page.Failures();
}

// A card on the user-defined size: a framed photograph above a colour wheel and shapes.
int Card(HDC dc) {
  Painter page(dc);
  page.Rectangle(page.Box(0.02, 0.02, 0.98, 0.98), kNone, RGB(0, 60, 120), page.Mm(2));
  // The picture is 0.84 of the width wide. Its bottom, as a fraction of the height, adds 0.84 × W
  // / H × 480 / 720. For a 3000×4000 card that is 0.42, so the picture ends at 0.48.
  page.Picture(page.Box(0.08, 0.06, 0.92, 0.06 + 0.84 * page.Width() / page.Height() * kPictureHeight / kPictureWidth));
  ColourWheel(page, page.At(0.32, 0.72), std::min(page.Width(), page.Height()) / 5, 12);
  page.Ellipse(page.Box(0.60, 0.60, 0.90, 0.70), RGB(255, 220, 160), RGB(160, 80, 0), page.Mm(1));
  // Seven points with step 3 make a heptagram, and WINDING fills it whole.
  page.Polygon(Star(page.At(0.75, 0.84), page.Height() / 14, 7, 3), RGB(0, 100, 200), WINDING);
  return page.Failures();
}

// Back on the job's paper: a colour wheel, a grey disc in rings and a chequerboard.
int ColourChart(HDC dc) {
  Painter page(dc);
  const int radius = std::min(page.Width(), page.Height()) * 7 / 20;
  const POINT wheel{page.Width() / 2, page.Height() / 25 + radius};
  ColourWheel(page, wheel, radius, 24);
  const int below = wheel.y + radius + page.Mm(15);
  // The disc's radius is limited to a fifth of the width and to half the room left below the wheel
  // less 5 mm. It is held at 0 or more so a short page gets no negative radius.
  const int disc = std::max(0, std::min(page.Width() / 5, (page.Height() - below) / 2 - page.Mm(5)));
  const POINT c{page.Width() * 3 / 10, below + disc};
  for (int ring = 0; ring < 16; ++ring) {
    const int r = disc * (16 - ring) / 16;
    // Sixteen discs, each smaller and lighter, drawn over one another. The innermost one, ring 15,
    // is Grey(255).
    page.Ellipse(RECT{c.x - r, c.y - r, c.x + r, c.y + r}, Grey(ring * 17));
  }
  const int square = page.Mm(8);
  const POINT origin{page.Width() * 55 / 100, below};
  // An 8×6 grid of 8 mm squares where only squares with an even row + column are filled. Each row
  // steps 45° in hue, from 0° to 315°.
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 6; ++column)
      if ((row + column) % 2 == 0)
        page.Rectangle(RECT{origin.x + column * square, origin.y + row * square, origin.x + (column + 1) * square,
                            origin.y + (row + 1) * square},
                       Hue(row * 45.0));
  return page.Failures();
}

// The true flag marks the one page meant for the user-defined paper size. The order here is the
// order the pages print in.
constexpr DemoPage kPages[] = {
    {"filled areas", false, FilledAreas}, {"lines", false, Lines},        {"photograph", false, PhotographPage},
    {"custom size", true, Card},          {"colour chart", false, ColourChart},
    {"brushes", false, VectorBrushes},    {"curves and pens", false, VectorCurves},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const DemoPage> DemoPages() { return kPages; }

}  // namespace zktm
