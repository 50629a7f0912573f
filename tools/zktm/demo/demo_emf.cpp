#include "demo/demo_emf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "demo/demo_picture.h"
#include "emfwriter/emf_writer.h"
#include "emfwriter/spool_writer.h"

namespace zktm {
namespace {

using zkemf::Point;
using zkemf::Rect;

constexpr double kPi = 3.14159265358979323846;
constexpr zkemf::Colour kNone = 0xFFFFFFFF;  // no outline, or no fill
constexpr zkemf::Colour kBlack = zkemf::Rgb(0, 0, 0);
constexpr zkemf::Colour kInk = zkemf::Rgb(0x1F, 0x2A, 0x44);

// The pages are recorded for an A4 page at 600 dots per inch.
constexpr zkemf::HeaderInfo kReferencePage{
    .devicePixels = {4960, 7015}, .deviceMillimetres = {210, 297}, .frame = std::nullopt, .bounds = std::nullopt};
constexpr int kMargin = 300;
constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 320;

// The demo photograph as the DIB records carry it: 24 bits, rows from the bottom.
zkemf::Dib Photograph() {
  const DemoPicture picture = MakeDemoPicture(kPictureWidth, kPictureHeight);
  zkemf::Dib dib;
  dib.width = kPictureWidth;
  dib.height = kPictureHeight;
  dib.bitCount = 24;
  dib.bits.assign(picture.bits.begin(), picture.bits.end());
  return dib;
}

// Colour tables, 0x00RRGGBB, for the lower depths.
std::vector<std::uint32_t> BlackAndWhite() { return {0x000000, 0xFFFFFF}; }

std::vector<std::uint32_t> SixteenColours() {
  return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// A 6 × 6 × 6 colour cube, then 40 greys between its levels.
std::vector<std::uint32_t> ColourCubeAndGreys() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t r = 0; r < 6; ++r)
    for (std::uint32_t g = 0; g < 6; ++g)
      for (std::uint32_t b = 0; b < 6; ++b) palette.push_back((r * 51) << 16 | (g * 51) << 8 | (b * 51));
  for (std::uint32_t i = 0; i < 40; ++i) {
    const std::uint32_t level = 3 + i * 250 / 39;
    palette.push_back(level << 16 | level << 8 | level);
  }
  return palette;
}

// The photograph at a lower depth: each pixel the nearest colour of `palette` after an
// ordered dither whose amplitude is `spread` (about the distance between the table's
// neighbouring levels), so that gradients keep their look.
zkemf::Dib Quantised(const zkemf::Dib& photo, std::uint16_t bits, std::vector<std::uint32_t> palette, int spread) {
  static constexpr std::array<std::array<int, 4>, 4> kBayer{
      {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
  zkemf::Dib dib;
  dib.width = photo.width;
  dib.height = photo.height;
  dib.bitCount = bits;
  dib.palette = std::move(palette);
  dib.bits.assign(dib.ImageSize(), 0);
  const int perByte = 8 / bits;
  for (int y = 0; y < photo.height; ++y) {
    const std::uint8_t* in = photo.bits.data() + photo.Stride() * static_cast<size_t>(y);
    std::uint8_t* out = dib.bits.data() + dib.Stride() * static_cast<size_t>(y);
    for (int x = 0; x < photo.width; ++x) {
      const int offset = (2 * kBayer[y & 3][x & 3] - 15) * spread / 32;
      const int b = in[3 * x] + offset, g = in[3 * x + 1] + offset, r = in[3 * x + 2] + offset;
      size_t best = 0;
      int bestDistance = 1 << 30;
      for (size_t i = 0; i < dib.palette.size(); ++i) {
        const std::uint32_t c = dib.palette[i];
        const int dr = r - static_cast<int>(c >> 16), dg = g - static_cast<int>((c >> 8) & 0xFF),
                  db = b - static_cast<int>(c & 0xFF);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) bestDistance = distance, best = i;
      }
      const int shift = 8 - bits * (x % perByte + 1);
      out[x / perByte] |= static_cast<std::uint8_t>(best << shift);
    }
  }
  return dib;
}

zkemf::Colour Hue(double degrees) {
  const double h = std::fmod(degrees, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  const std::array<double, 3> rgb = h < 1   ? std::array{1.0, x, 0.0}
                                    : h < 2 ? std::array{x, 1.0, 0.0}
                                    : h < 3 ? std::array{0.0, 1.0, x}
                                    : h < 4 ? std::array{0.0, x, 1.0}
                                    : h < 5 ? std::array{x, 0.0, 1.0}
                                            : std::array{1.0, 0.0, x};
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255.0)); };
  return zkemf::Rgb(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

Point Polar(Point centre, double radiusX, double radiusY, double degrees) {
  const double a = degrees * kPi / 180;
  return Point{centre.x + static_cast<int>(std::lround(radiusX * std::cos(a))),
               centre.y - static_cast<int>(std::lround(radiusY * std::sin(a)))};
}

std::vector<Point> Star(Point centre, int radius, int corners, int step) {
  std::vector<Point> points;
  for (int i = 0; i < corners; ++i)
    points.push_back(Polar(centre, radius, radius, 90 - 360.0 * ((i * step) % corners) / corners));
  return points;
}

// One page being recorded, with the pen and brush of each figure created, selected and
// deleted around it as applications do.
class Page {
 public:
  Page() : writer_(kReferencePage) {}

  zkemf::Writer& writer() { return writer_; }
  std::vector<std::uint8_t> Bytes() const { return writer_.Bytes(); }

  // Runs `draw` with a solid brush of `fill` and a pen of `outline` selected.
  template <typename Draw>
  void Filled(zkemf::Colour fill, zkemf::Colour outline, int width, Draw&& draw) {
    const std::uint32_t brush = fill == kNone ? 0 : writer_.CreateBrushIndirect({BS_SOLID, fill, 0});
    const std::uint32_t pen = outline == kNone ? 0 : writer_.CreatePen(PS_SOLID, width, outline);
    Select(brush, NULL_BRUSH);
    Select(pen, NULL_PEN);
    draw(writer_);
    Release(brush, WHITE_BRUSH);
    Release(pen, BLACK_PEN);
  }
  // Runs `draw` with `object` (a pen or brush the caller created) selected, then deletes it.
  template <typename Draw>
  void With(std::uint32_t object, std::uint32_t stockAfter, Draw&& draw) {
    writer_.SelectObject(object);
    draw(writer_);
    Release(object, stockAfter);
  }

 private:
  void Select(std::uint32_t object, std::uint32_t stock) {
    if (object)
      writer_.SelectObject(object);
    else
      writer_.SelectStockObject(stock);
  }
  void Release(std::uint32_t object, std::uint32_t stock) {
    writer_.SelectStockObject(stock);
    if (object) writer_.DeleteObject(object);
  }

  zkemf::Writer writer_;
};

// A frame of `width` around `box`.
void Frame(Page& page, const Rect& box, int width) {
  page.Filled(kNone, kInk, width, [&](zkemf::Writer& w) { w.Rectangle(box); });
}

// Page 1: the photograph at each depth, two by two, each with as many dots beneath it as
// it has bits per pixel.
std::vector<std::uint8_t> ImagePage(const zkemf::Dib& photo, const zkemf::Dib& photo8) {
  Page page;
  zkemf::Writer& w = page.writer();
  const int width = kReferencePage.devicePixels.cx;
  page.Filled(kInk, kNone, 0, [&](zkemf::Writer& out) {
    out.Rectangle({kMargin, kMargin, width - kMargin, kMargin + 160});
  });
  w.SetStretchBltMode(HALFTONE);
  const zkemf::Dib depths[] = {photo, photo8, Quantised(photo, 4, SixteenColours(), 128),
                               Quantised(photo, 1, BlackAndWhite(), 255)};
  const int cellWidth = (width - 2 * kMargin - 200) / 2;
  const int cellHeight = cellWidth * kPictureHeight / kPictureWidth;
  for (int i = 0; i < 4; ++i) {
    const int left = kMargin + (i % 2) * (cellWidth + 200);
    const int top = kMargin + 400 + (i / 2) * (cellHeight + 600);
    const Rect box{left, top, left + cellWidth, top + cellHeight};
    w.StretchDiBits(box, {0, 0, kPictureWidth, kPictureHeight}, depths[i], SRCCOPY);
    Frame(page, {box.left - 12, box.top - 12, box.right + 12, box.bottom + 12}, 12);
    for (int dot = 0; dot < depths[i].bitCount; ++dot) {
      const int x = left + dot * 80, y = box.bottom + 120;
      page.Filled(Hue(dot * 15.0), kNone, 0, [&](zkemf::Writer& out) { out.Ellipse({x, y, x + 60, y + 60}); });
    }
  }
  return page.Bytes();
}

// The rectangles of an elliptic region in bands `step` pixels high, as a recording
// context writes a region that is not a rectangle.
std::vector<Rect> EllipseRegion(Point centre, int radiusX, int radiusY, int step) {
  std::vector<Rect> bands;
  for (int y = -radiusY; y < radiusY; y += step) {
    const double middle = (y + step / 2.0) / radiusY;
    const int half = static_cast<int>(std::lround(radiusX * std::sqrt(std::max(0.0, 1.0 - middle * middle))));
    if (half > 0)
      bands.push_back({centre.x - half, centre.y + y, centre.x + half, centre.y + std::min(y + step, radiusY)});
  }
  return bands;
}

// Page 2, top: hue stripes, a star and the 8-bit photograph inside an elliptic clip;
// bottom: a frame, an ellipse, a star and the photograph turned 30 degrees about the
// centre of the lower half.
std::vector<std::uint8_t> ClipAndTurnPage(const zkemf::Dib& photo, const zkemf::Dib& photo8) {
  Page page;
  zkemf::Writer& w = page.writer();
  const int width = kReferencePage.devicePixels.cx, height = kReferencePage.devicePixels.cy;

  w.SetStretchBltMode(HALFTONE);
  const Point clipCentre{width / 2, 1900};
  const Rect area{kMargin, 450, width - kMargin, 3350};
  Frame(page, area, 8);
  w.SaveDc();
  w.ExtSelectClipRgn(EllipseRegion(clipCentre, 2000, 1350, 8), RGN_COPY);
  const int stripes = 24;
  for (int i = 0; i < stripes; ++i) {
    const int left = area.left + (area.right - area.left) * i / stripes;
    const int right = area.left + (area.right - area.left) * (i + 1) / stripes;
    page.Filled(Hue(i * 360.0 / stripes), kNone, 0, [&](zkemf::Writer& out) {
      out.Rectangle({left, area.top, right, area.bottom});
    });
  }
  w.SetPolyFillMode(WINDING);
  page.Filled(zkemf::Rgb(255, 255, 255), kBlack, 16,
              [&](zkemf::Writer& out) { out.Polygon(Star(clipCentre, 1300, 5, 2)); });
  w.StretchDiBits({clipCentre.x - 600, clipCentre.y - 400, clipCentre.x + 600, clipCentre.y + 400},
                  {0, 0, kPictureWidth, kPictureHeight}, photo8, SRCCOPY);
  w.RestoreDc(-1);

  const float angle = static_cast<float>(30 * kPi / 180);
  w.SaveDc();
  w.SetWorldTransform({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle),
                       static_cast<float>(width / 2), static_cast<float>(height - 1900)});
  page.Filled(zkemf::Rgb(0xF2, 0xEE, 0xE0), kInk, 24, [&](zkemf::Writer& out) {
    out.Rectangle({-1500, -1100, 1500, 1100});
  });
  w.StretchDiBits({-1000, -667, 1000, 667}, {0, 0, kPictureWidth, kPictureHeight}, photo, SRCCOPY);
  page.Filled(kNone, zkemf::Rgb(0xC0, 0x20, 0x20), 20, [&](zkemf::Writer& out) {
    out.Ellipse({-1400, -1000, 1400, 1000});
  });
  page.Filled(Hue(200), kInk, 8, [&](zkemf::Writer& out) { out.Polygon(Star({1200, -850}, 180, 5, 2)); });
  page.Filled(kNone, kInk, 12, [&](zkemf::Writer& out) {
    out.MoveTo({-1500, 0});
    out.LineTo({1500, 0});
    out.MoveTo({0, -1100});
    out.LineTo({0, 1100});
  });
  w.RestoreDc(-1);
  return page.Bytes();
}

// Page 3, in tenths of a millimetre with y going up: a 150 mm ruler, a 50 mm square and
// a 40 mm circle, arcs, chords and pies, a rounded rectangle, a Bézier wave, a
// poly-polygon with a hole, a hatched and a pattern brush and a dashed geometric pen.
std::vector<std::uint8_t> MetricPage() {
  Page page;
  zkemf::Writer& w = page.writer();
  w.SetMapMode(MM_LOMETRIC);
  // One millimetre of the ruler: a tick, longer every 5 and 10 mm.
  page.Filled(kNone, kBlack, 2, [&](zkemf::Writer& out) {
    out.Rectangle({200, -200, 1700, -400});
    for (int mm = 0; mm <= 150; ++mm) {
      const int length = mm % 10 == 0 ? 80 : mm % 5 == 0 ? 55 : 30;
      out.MoveTo({200 + 10 * mm, -200});
      out.LineTo({200 + 10 * mm, -200 - length});
    }
  });
  page.Filled(zkemf::Rgb(0x30, 0x70, 0xC0), kBlack, 3, [&](zkemf::Writer& out) {
    out.Rectangle({200, -600, 700, -1100});
  });
  page.Filled(zkemf::Rgb(0xE0, 0x60, 0x20), kBlack, 3, [&](zkemf::Writer& out) {
    out.Ellipse({900, -600, 1300, -1000});
  });
  page.Filled(zkemf::Rgb(0x60, 0xB0, 0x40), kInk, 5, [&](zkemf::Writer& out) {
    out.RoundRect({1450, -600, 1950, -1000}, {120, 120});
  });

  const Rect boxes[] = {{200, -1300, 600, -1700}, {750, -1300, 1150, -1700}, {1300, -1300, 1700, -1700}};
  page.Filled(kNone, zkemf::Rgb(0x80, 0x10, 0x60), 8, [&](zkemf::Writer& out) {
    out.Arc(boxes[0], {600, -1500}, {200, -1500});
  });
  page.Filled(zkemf::Rgb(0xF0, 0xD0, 0x40), kInk, 4, [&](zkemf::Writer& out) {
    out.Chord(boxes[1], {1150, -1400}, {750, -1600});
  });
  page.Filled(zkemf::Rgb(0x40, 0xA0, 0xD0), kInk, 4, [&](zkemf::Writer& out) {
    out.Pie(boxes[2], {1700, -1500}, {1500, -1300});
  });

  std::vector<Point> wave{{200, -2000}};
  for (int i = 0; i < 6; ++i) {
    const int x = 200 + i * 250;
    wave.insert(wave.end(), {{x + 80, -1850}, {x + 170, -2150}, {x + 250, -2000}});
  }
  const std::uint32_t dashes[] = {60, 30};
  const std::uint32_t dashed = w.ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 12,
                                              {BS_SOLID, zkemf::Rgb(0x20, 0x40, 0xA0), 0}, dashes);
  page.With(dashed, BLACK_PEN, [&](zkemf::Writer& out) { out.PolyBezier16(wave); });

  const std::vector<std::vector<Point>> ring{{{200, -2300}, {900, -2300}, {900, -2900}, {200, -2900}},
                                             {{400, -2450}, {700, -2450}, {700, -2750}, {400, -2750}}};
  w.SetPolyFillMode(ALTERNATE);
  const std::uint32_t hatched = w.CreateBrushIndirect({BS_HATCHED, zkemf::Rgb(0xA0, 0x20, 0x20), HS_DIAGCROSS});
  page.With(hatched, WHITE_BRUSH, [&](zkemf::Writer& out) { out.PolyPolygon16(ring); });

  zkemf::Dib checks;
  checks.width = 8;
  checks.height = 8;
  checks.bitCount = 24;
  checks.bits.assign(checks.ImageSize(), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool dark = (x / 4 + y / 4) % 2 == 0;
      std::uint8_t* pixel = checks.bits.data() + checks.Stride() * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
      pixel[0] = dark ? 0x80 : 0xF0, pixel[1] = dark ? 0x30 : 0xE0, pixel[2] = dark ? 0x20 : 0xD0;
    }
  const std::uint32_t pattern = w.CreateDibPatternBrush(checks);
  page.With(pattern, WHITE_BRUSH, [&](zkemf::Writer& out) {
    out.SelectStockObject(BLACK_PEN);
    out.Polygon16(Star({1400, -2600}, 300, 7, 3));
  });
  return page.Bytes();
}

}  // namespace

std::vector<std::uint8_t> DemoEmfDocument() {
  const zkemf::Dib photo = Photograph();
  const zkemf::Dib photo8 = Quantised(photo, 8, ColourCubeAndGreys(), 51);
  zkemf::SpoolWriter spool(u"ZKTM demo document (EMF)");
  spool.AddPage(ImagePage(photo, photo8));
  spool.AddPage(ClipAndTurnPage(photo, photo8));
  spool.AddPage(MetricPage());
  return spool.Bytes();
}

}  // namespace zktm
