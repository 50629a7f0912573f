/*
 * Renders a decoded print job into one-bit ink pages so tests can check what a page shows. A
 * Renderer takes items in order: escape sequences go through a table of handlers that update
 * cursor, frame, raster and palette state, and raster rows are turned into ink or erasure through
 * the active palette. HP-GL/2 instructions go through a second table that keeps pen, scaling and
 * polygon state. Every shape ends up in FillContours, which paints pixels whose centres lie
 * inside. The first item that cannot be rendered stops the run with an error naming its offset.
 * ReduceToCells then coarsens a page by majority vote per cell.
 */
#include "support/page_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string_view>
#include <utility>

namespace zkrender {

// Rows outside the page are ignored and columns are clipped to it. x1 is exclusive, so x0 == x1
// paints nothing.
void InkPage::SetSpan(int y, int x0, int x1, bool ink) {
  if (y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x0 >= x1) return;
  std::fill(ink_.begin() + std::size_t(y) * width_ + x0, ink_.begin() + std::size_t(y) * width_ + x1, ink ? 1 : 0);
}

// Counts inked pixels in the half-open rectangle [x0,x1)×[y0,y1), clipped to the page. Areas
// outside the page count as blank.
std::size_t InkPage::CountInk(int x0, int y0, int x1, int y1) const {
  std::size_t count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) count += ink_[std::size_t(y) * width_ + x];
  }
  return count;
}

InkPage ReduceToCells(const InkPage& page, int factor) {
  // Cell counts round up: a width of 10 with factor 4 gives 3 cells, the last covering only 2 page
  // columns.
  InkPage cells((page.width() + factor - 1) / factor, (page.height() + factor - 1) / factor);
  // A cell is inked when at least half of a full factor×factor square is inked: 8 of 16 pixels for
  // factor 4, 5 of 9 for factor 3. Edge cells that overhang the page need the same count from
  // fewer pixels.
  const std::size_t half = (std::size_t(factor) * factor + 1) / 2;
  for (int cy = 0; cy < cells.height(); ++cy) {
    for (int cx = 0; cx < cells.width(); ++cx) {
      const int x = cx * factor;
      const int y = cy * factor;
      cells.Set(cx, cy, page.CountInk(x, y, x + factor, y + factor) >= half);
    }
  }
  return cells;
}

namespace {

using zkdecode::Item;
using zkdecode::ItemKind;

// A point in whichever space the caller works in: user units, plotter units or page pixels.
struct Pt {
  double x = 0;
  double y = 0;
};
using Contour = std::vector<Pt>;

// What a drawing does to the pixels it covers.
enum class Paint { Ink, Erase, Nothing };

// (x0,y0) is the top-left corner in page pixels. Intersect can yield an empty box with x0 > x1;
// FillContours and SetSpan then paint nothing.
struct Box {
  double x0, y0, x1, y1;
  Box Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// HP-GL/2 plotter units: 40 per millimetre.
constexpr double kPlotterUnitsPerInch = 1016;
constexpr double kDecipointsPerInch = 720;
// Each BZ curve is flattened into this many straight segments.
constexpr int kBezierSteps = 16;

// Pixels are painted when their centre lies inside: the fill convention both of the
// printer's polygons and of the engine's.
void FillContours(InkPage& page, const std::vector<Contour>& contours, bool nonZero, Paint paint, const Box& clip) {
  if (paint == Paint::Nothing) return;
  struct Edge {
    Pt a, b;  // a.y < b.y
    int direction;
  };
  std::vector<Edge> edges;
  // top and bottom span only the non-horizontal edges, which are the only edges that can cross a
  // row centre.
  double top = HUGE_VAL;
  double bottom = -HUGE_VAL;
  for (const Contour& contour : contours) {
    // A contour of one point adds no edges. The modulo adds the closing edge from the last point
    // back to the first.
    for (std::size_t i = 0; contour.size() > 1 && i < contour.size(); ++i) {
      const Pt a = contour[i];
      const Pt b = contour[(i + 1) % contour.size()];
      if (a.y == b.y) continue;
      // Edges are stored top to bottom; direction +1 marks an edge that ran downward on the page
      // and −1 one that ran upward, which feeds the non-zero winding count.
      edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
      top = std::min({top, a.y, b.y});
      bottom = std::max({bottom, a.y, b.y});
    }
  }
  if (edges.empty()) return;
  // Row y is painted when its centre y+0.5 lies in [top,bottom). ceil(top−0.5) is the first such
  // row: top 2.3 gives row 2 (centre 2.5), and top 2.6 gives row 3.
  const int firstRow = std::max({static_cast<int>(std::ceil(std::max(top, clip.y0) - 0.5)), 0});
  // The end row is exclusive: bottom 5.5 gives 5, so row 4 (centre 4.5) is the last painted and
  // row 5 (centre 5.5) is left out.
  const int endRow = std::min(static_cast<int>(std::ceil(std::min(bottom, clip.y1) - 0.5)), page.height());
  std::vector<std::pair<double, int>> crossings;
  for (int y = firstRow; y < endRow; ++y) {
    const double centre = y + 0.5;
    crossings.clear();
    for (const Edge& edge : edges) {
      // Each edge covers the half-open interval [a.y,b.y), so a vertex shared by two edges is
      // counted once and a centre exactly at the bottom is not counted.
      if (centre < edge.a.y || centre >= edge.b.y) continue;
      const double x = edge.a.x + (centre - edge.a.y) * (edge.b.x - edge.a.x) / (edge.b.y - edge.a.y);
      crossings.emplace_back(x, edge.direction);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    // Each gap between neighbouring crossings is tested in turn. For two overlapping squares drawn
    // the same way round, crossings +1,+1,−1,−1 give windings 1,2,1, so non-zero fills all three
    // gaps. Even-odd fills only gaps 0 and 2, leaving the overlap as a hole.
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      const bool inside = nonZero ? winding != 0 : i % 2 == 0;
      if (!inside) continue;
      const double left = std::max(crossings[i].first, clip.x0);
      const double right = std::min(crossings[i + 1].first, clip.x1);
      // Columns follow the same centre rule as rows: pixel x is painted when x+0.5 lies in
      // [left,right), so left 2.3 starts at column 2.
      page.SetSpan(y, static_cast<int>(std::ceil(left - 0.5)), static_cast<int>(std::ceil(right - 0.5)),
                   paint == Paint::Ink);
    }
  }
}

// A regular 24-sided polygon inscribed in the circle, used for round joins and caps.
Contour Disc(Pt centre, double radius) {
  constexpr int kSides = 24;
  Contour disc;
  for (int i = 0; i < kSides; ++i) {
    const double angle = 2 * std::numbers::pi * i / kSides;
    disc.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return disc;
}

// Line ends of "LA1,<code>": butt, square, triangular, round.
enum LineEnd { kButt = 1, kSquare = 2, kTriangular = 3, kRound = 4 };

// A wide line as one quadrilateral per segment, with round joins; lines narrower than a
// pixel are drawn one pixel wide, as the printer does.
void StrokeLine(InkPage& page, const Contour& points, bool closed, double width, int ends, Paint paint,
                const Box& clip) {
  // Without the empty check, size()−1 below would wrap around for an open line with no points.
  if (paint == Paint::Nothing || points.empty()) return;
  // Widths below one pixel are raised to one: half is never below 0.5.
  const double half = std::max(width, 1.0) / 2;
  // A closed line has one segment more, running from the last point back to the first.
  const std::size_t segments = closed ? points.size() : points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    Pt a = points[i];
    Pt b = points[(i + 1) % points.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // A zero-length segment has no direction and would divide by zero, so it is skipped.
    if (length == 0) continue;
    // `along` is the segment's unit direction scaled to half the width. Square ends push only the
    // first and last point of the whole line outward by that much.
    const Pt along{(b.x - a.x) / length * half, (b.y - a.y) / length * half};
    if (!closed && ends == kSquare) {
      if (i == 0) a = {a.x - along.x, a.y - along.y};
      if (i + 1 == segments) b = {b.x + along.x, b.y + along.y};
    }
    // The normal is `along` turned by 90°, so the quadrilateral spans half the width on each side
    // of the segment.
    const Pt normal{-along.y, along.x};
    FillContours(page,
                 {{{a.x + normal.x, a.y + normal.y},
                   {b.x + normal.x, b.y + normal.y},
                   {b.x - normal.x, b.y - normal.y},
                   {a.x - normal.x, a.y - normal.y}}},
                 true, paint, clip);
  }
  // Joins and caps are drawn only for lines at least two pixels wide, where half reaches 1.
  if (half < 1) return;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool end = !closed && (i == 0 || i + 1 == points.size());
    // Every interior vertex gets a disc as a round join. The two ends of an open line get one only
    // with round ends.
    if (!end || ends == kRound) FillContours(page, {Disc(points[i], half)}, true, paint, clip);
  }
}

// Pixel formats of raster images and the palette that colours them.
struct Palette {
  // The declared order matches the pixel-encoding byte of ESC*v6W, which ConfigureImageData casts
  // straight into this enum.
  enum class Encoding { IndexedByPlane, IndexedByPixel, DirectByPlane, DirectByPixel };
  Encoding encoding = Encoding::IndexedByPlane;
  int bits = 1;  // bits per index (indexed), per primary (direct)
  bool cmy = false;
  // The component value that means full intensity. White is every component at or above it for
  // RGB, or every component at or below 0 for CMY.
  int maxComponent = 1;
  std::vector<std::array<int, 3>> entries;

  // The number of rows of bytes that make up one image row: one per index bit for
  // indexed-by-plane, three for direct-by-plane, and one for both by-pixel encodings.
  int Planes() const {
    switch (encoding) {
      case Encoding::IndexedByPlane:
        return bits;
      case Encoding::DirectByPlane:
        return 3;
      default:
        return 1;
    }
  }
  bool White(const std::array<int, 3>& colour) const {
    return std::all_of(colour.begin(), colour.end(), [&](int c) { return cmy ? c <= 0 : c >= maxComponent; });
  }
  // An index past the end of the palette is never white, so it paints ink.
  bool EntryWhite(std::size_t index) const { return index < entries.size() && White(entries[index]); }

  // The printer's defaults: white and black for one bit per index, else the colour whose
  // primaries are the index bits (RGB: black, red, green, yellow, blue, magenta, cyan,
  // white; CMY the reverse), repeated every eight entries.
  void FillDefaults() {
    // Direct-by-pixel needs no entries because colours are read from the bytes. Direct-by-plane
    // takes 8 entries for its 3 plane bits, and indexed palettes take 2^bits: 1 bit gives 2 and 4
    // bits give 16.
    const std::size_t count = encoding == Encoding::DirectByPixel   ? 0
                              : encoding == Encoding::DirectByPlane ? 8
                                                                    : std::size_t{1} << bits;
    entries.assign(count, {});
    const int m = maxComponent;
    for (std::size_t i = 0; i < count; ++i) {
      // Bit 0 sets the first primary, bit 1 the second and bit 2 the third: with bits 3, i=5 gives
      // {m,0,m}. Higher bits are ignored, which repeats the colours every 8 entries.
      entries[i] = {(i & 1) ? m : 0, (i & 2) ? m : 0, (i & 4) ? m : 0};
      if (count == 2) {
        // Index 0 is white and index 1 is black in both spaces. RGB i=0 gives v=m (white) and i=1
        // gives 0. CMY i=0 gives 0, which is no colourant and so white, and i=1 gives m.
        const int v = (i == 1) != cmy ? 0 : m;
        entries[i] = {v, v, v};
      }
    }
  }
};

Palette SimplePalette(int planes, bool cmy) {
  Palette palette;
  // One plane gives a 1-bit indexed palette (white, black). Three planes give direct-by-plane with
  // 8 entries, each plane supplying one index bit.
  palette.encoding = planes == 1 ? Palette::Encoding::IndexedByPlane : Palette::Encoding::DirectByPlane;
  palette.cmy = cmy;
  palette.FillDefaults();
  return palette;
}

class Renderer {
 public:
  explicit Renderer(const RenderOptions& options) : options_(options), page_(options.width, options.height) { Reset(); }

  // Items are taken in order until one fails. A failed run still returns the pages ejected before
  // the failure together with the message. The current page is ejected at the end only when no
  // error occurred and it holds ink.
  RenderedJob Run(const std::vector<Item>& items) {
    for (const Item& item : items) {
      if (!Take(item)) break;
    }
    if (error_.empty() && marked_) EjectPage();
    return RenderedJob{std::move(pages_), std::move(error_)};
  }

 private:
  struct Hpgl {
    Pt p1, p2;  // plotter units
    bool scaled = false;
    // Until SC scales them, user units equal plotter units.
    double scale[4] = {0, 1, 0, 1};  // xmin, xmax, ymin, ymax
    int rotation = 0;
    bool pixelCentred = false;  // PP1: coordinates name the centres of printer pixels
    Pt position;                // user units
    bool penDown = false;
    int pen = 0;
    // Pen numbers mapped to whether the pen is white. Pens never listed count as black;
    // InitialiseHpgl lists pen 0 as white.
    std::map<int, bool> whitePens;
    // The default pen width in millimetres, also restored by PW without parameters.
    double penWidthMm = 0.35;
    int ends = kButt;
    int fillType = 1;
    double fillLevel = 0;
    int screenType = 0;
    double screenLevel = 0;
    bool transparent = true;
    bool windowSet = false;
    Box window{};  // pixels
    bool polygonMode = false;
    // True when the next pen-down line in polygon mode must start a new sub-polygon.
    bool newContour = true;
    // Sub-polygons in page pixels. They are kept after polygon mode ends so that FP and EP can
    // draw them.
    std::vector<Contour> polygon;
  };

  using Handler = bool (Renderer::*)(const Item&, double);

  bool Fail(const Item& item, const std::string& what) {
    // Always returns false, so a handler can `return Fail(...)` and Run stops at this item.
    error_ = "offset " + std::to_string(item.offset) + ": " + what;
    return false;
  }

  bool Take(const Item& item) {
    switch (item.kind) {
      // PJL items are accepted without any effect on the pages.
      case ItemKind::Pjl:
        return true;
      case ItemKind::FormFeed:
        // A form feed ejects unconditionally, so it appends a blank page when nothing was drawn.
        EjectPage();
        return true;
      case ItemKind::Escape:
      // Data items share the escape dispatch, so payload commands such as ESC*v6W reach their
      // handlers here.
      case ItemKind::Data:
        return Escape(item);
      case ItemKind::Raster:
        return RasterRows(item);
      case ItemKind::Hpgl:
        return HpglInstruction(item);
      case ItemKind::Text:
        return Fail(item, "text is not rendered");
      case ItemKind::Error:
        return Fail(item, "the stream is malformed: " + item.text);
    }
    return Fail(item, "unknown item");
  }

  void EjectPage() {
    // The finished page is copied into the job and a blank page of the configured size replaces
    // it.
    pages_.push_back(page_);
    page_ = InkPage(options_.width, options_.height);
    marked_ = false;
  }

  void Reset() {
    // PCL units per inch.
    unit_ = 300;
    cursor_ = {};
    anchor_ = {};
    // The picture frame defaults to the whole page in decipoints: 2400 pixels at 300 dpi is 8
    // inches, or 5760 decipoints.
    frameDecipoints_ = {options_.width / options_.resolution * kDecipointsPerInch,
                        options_.height / options_.resolution * kDecipointsPerInch};
    rasterResolution_ = 75;
    sourceWidth_ = sourceHeight_ = 0;
    destination_ = {};
    inImage_ = false;
    sourceTransparent_ = true;
    palettes_.clear();
    activePalette_ = 0;
    // Palette 0 is rebuilt as white and black, and selected.
    palettes_[0] = SimplePalette(1, false);
    controlId_ = 0;
    component_ = {};
    rectangle_ = {};
    InitialiseHpgl();
  }

  // IN: the picture frame is the plotter's whole area, default pens and attributes.
  void InitialiseHpgl() {
    hpgl_ = Hpgl{};
    // P2 starts at the far corner of the frame: a 5760-decipoint frame width becomes 5760×1016/720
    // = 8128 plotter units.
    hpgl_.p2 = FramePlotterUnits();
    hpgl_.whitePens[0] = true;
  }

  Pt FramePlotterUnits() const {
    return {frameDecipoints_.x * kPlotterUnitsPerInch / kDecipointsPerInch,
            frameDecipoints_.y * kPlotterUnitsPerInch / kDecipointsPerInch};
  }
  // 720 decipoints make an inch, so at 300 dpi a value of 720 is 300 pixels.
  double DecipointsToPixels(double value) const { return value * options_.resolution / kDecipointsPerInch; }
  // unit_ counts PCL units per inch: 600 units at a unit of 300 and a resolution of 600 is 1200
  // pixels.
  double UnitsToPixels(double value) const { return value * options_.resolution / unit_; }
  Box PageBox() const { return {0, 0, double(options_.width), double(options_.height)}; }
  // The frame starts at the anchor set by ESC*c0T and extends by the frame size in pixels.
  Box FrameBox() const {
    return {anchor_.x, anchor_.y, anchor_.x + DecipointsToPixels(frameDecipoints_.x),
            anchor_.y + DecipointsToPixels(frameDecipoints_.y)};
  }

  // ---- PCL -------------------------------------------------------------------------

  bool Escape(const Item& item) {
    // Keys are the escape's prefix plus its final letter, such as "*pX". The parsed value is
    // handed to the handler.
    static const std::map<std::string, Handler> kHandlers = {
        {"E", &Renderer::PrinterReset},
        {"%B", &Renderer::EnterHpgl},
        {"&lO", &Renderer::Orientation},
        {"&uD", &Renderer::UnitOfMeasure},
        {"&aP", &Renderer::PrintDirection},
        {"*pX", &Renderer::CursorX},
        {"*pY", &Renderer::CursorY},
        {"*cX", &Renderer::FrameWidth},
        {"*cY", &Renderer::FrameHeight},
        {"*cT", &Renderer::FrameAnchor},
        {"*tR", &Renderer::RasterResolution},
        {"*tH", &Renderer::DestinationWidth},
        {"*tV", &Renderer::DestinationHeight},
        {"*rS", &Renderer::SourceWidth},
        {"*rT", &Renderer::SourceHeight},
        {"*rA", &Renderer::StartRaster},
        {"*rC", &Renderer::EndRaster},
        {"*rB", &Renderer::EndRaster},
        {"*bY", &Renderer::SkipRows},
        {"*rU", &Renderer::SimplePaletteCommand},
        {"*vW", &Renderer::ConfigureImageData},
        {"*vA", &Renderer::Component},
        {"*vB", &Renderer::Component},
        {"*vC", &Renderer::Component},
        {"*vI", &Renderer::AssignColour},
        {"&pI", &Renderer::PaletteControlId},
        {"&pC", &Renderer::PaletteControl},
        {"&pS", &Renderer::SelectPalette},
        {"*vN", &Renderer::SourceTransparency},
        {"*cA", &Renderer::RectangleWidth},
        {"*cB", &Renderer::RectangleHeight},
        {"*cH", &Renderer::RectangleWidthDecipoints},
        {"*cV", &Renderer::RectangleHeightDecipoints},
        {"*cP", &Renderer::FillRectangle},
    };
    // Commands that set up the page, the job or the colour machinery without moving or
    // colouring anything the renderer draws.
    static constexpr std::string_view kNoDrawing[] = {
        "%A",  "%X",  "&lA", "&lD", "&lE", "&lF", "&lH", "&lS", "&lX", "&lZ", "/lO", "&nW", "&aG", "&cT",
        "&tP", "&bM", "*rF", "*oW", "*tJ", "*tI", "*vS", "*vO", "*vT", "*lO", "*cG", "*cW", "*cQ", "*bM",
    };
    // The same prefix and letter form the key for both the handler table and the list of accepted
    // no-op commands.
    const std::string key = item.prefix + item.letter;
    if (const auto handler = kHandlers.find(key); handler != kHandlers.end()) {
      // strtod turns an unparseable value into 0. A leading sign stays in the number, and Relative
      // looks it up in the raw text.
      return (this->*handler->second)(item, std::strtod(item.value.c_str(), nullptr));
    }
    // The listed commands are accepted with no effect. Any other escape ends the run.
    if (std::find(std::begin(kNoDrawing), std::end(kNoDrawing), key) != std::end(kNoDrawing)) return true;
    return Fail(item, "escape " + item.text + " is not rendered");
  }

  bool PrinterReset(const Item&, double) {
    // Only a page that holds ink is ejected, so a reset at the start of a job adds no blank page.
    if (marked_) EjectPage();
    Reset();
    return true;
  }
  bool EnterHpgl(const Item& item, double value) {
    // ESC%1B would start the pen at the PCL cursor.
    return value == 0 ? true : Fail(item, "HP-GL/2 entered at the PCL cursor is not rendered");
  }
  bool Orientation(const Item& item, double value) {
    return value == 0 ? true : Fail(item, "orientations other than portrait are not rendered");
  }
  // ESC&a<deg>P: only the unturned direction is rendered.
  bool PrintDirection(const Item& item, double value) {
    return value == 0 ? true : Fail(item, "print direction " + item.value + " is not rendered");
  }
  bool UnitOfMeasure(const Item& item, double value) {
    // The value must be positive because UnitsToPixels divides by it.
    if (value <= 0) return Fail(item, "unit of measure " + item.value);
    unit_ = value;
    return true;
  }
  static bool Relative(const Item& item) {
    // A signed value moves relative to the cursor: "+150" adds to it, while "150" sets it.
    return !item.value.empty() && (item.value[0] == '+' || item.value[0] == '-');
  }
  bool CursorX(const Item& item, double value) {
    // At a unit of 300 and a resolution of 600, ESC*p+150X moves 300 pixels right.
    cursor_.x = (Relative(item) ? cursor_.x : 0) + UnitsToPixels(value);
    return true;
  }
  bool CursorY(const Item& item, double value) {
    cursor_.y = (Relative(item) ? cursor_.y : 0) + UnitsToPixels(value);
    return true;
  }
  // A new picture frame also resets the scaling points to it.
  bool FrameWidth(const Item&, double value) {
    frameDecipoints_.x = value;
    // P1 returns to the frame origin and P2 to its new far corner.
    hpgl_.p1 = {};
    hpgl_.p2 = FramePlotterUnits();
    return true;
  }
  bool FrameHeight(const Item&, double value) {
    frameDecipoints_.y = value;
    hpgl_.p1 = {};
    hpgl_.p2 = FramePlotterUnits();
    return true;
  }
  bool FrameAnchor(const Item& item, double value) {
    // Only anchor code 0 is rendered. It places the frame's top-left corner at the current cursor.
    if (value != 0) return Fail(item, "picture frame anchor " + item.text);
    anchor_ = cursor_;
    return true;
  }
  bool RasterResolution(const Item& item, double value) {
    // The value must be positive because StartRaster divides by it.
    if (value <= 0) return Fail(item, "raster resolution " + item.value);
    rasterResolution_ = value;
    return true;
  }
  bool DestinationWidth(const Item&, double value) {
    destination_.x = value;
    return true;
  }
  bool DestinationHeight(const Item&, double value) {
    destination_.y = value;
    return true;
  }
  bool SourceWidth(const Item&, double value) {
    sourceWidth_ = value;
    return true;
  }
  bool SourceHeight(const Item&, double value) {
    sourceHeight_ = value;
    return true;
  }
  bool SourceTransparency(const Item&, double value) {
    // Only a value of 0 makes white source pixels transparent. Any other value makes them erase.
    sourceTransparent_ = value == 0;
    return true;
  }

  // ESC*r<n>A: 0 and 2 start at the left edge of the logical page, 1 and 3 at the cursor;
  // 2 and 3 scale the image to the destination size.
  bool StartRaster(const Item& item, double value) {
    const int mode = static_cast<int>(value);
    if (mode < 0 || mode > 3) return Fail(item, "raster start " + item.text);
    inImage_ = true;
    // The image's top always follows the cursor. Only odd modes also take the cursor's x.
    imageOrigin_ = {mode % 2 == 1 ? cursor_.x : 0, cursor_.y};
    // Page pixels per image pixel without scaling: 600 dpi over a raster resolution of 75 gives 8.
    const double natural = options_.resolution / rasterResolution_;
    pixelSize_ = {natural, natural};
    // Scaling needs a destination size. A missing dimension copies the other, so pixels stay
    // square: a 1440-decipoint width at 600 dpi is 1200 pixels, which over a source width of 300
    // gives 4 pixels per image pixel in both directions.
    if (mode >= 2 && (destination_.x > 0 || destination_.y > 0)) {
      if (sourceWidth_ <= 0) return Fail(item, "a scaled image without its source width");
      if (destination_.x > 0) pixelSize_.x = DecipointsToPixels(destination_.x) / sourceWidth_;
      if (destination_.y > 0 && sourceHeight_ > 0) pixelSize_.y = DecipointsToPixels(destination_.y) / sourceHeight_;
      if (destination_.x <= 0) pixelSize_.x = pixelSize_.y;
      if (destination_.y <= 0 || sourceHeight_ <= 0) pixelSize_.y = pixelSize_.x;
    }
    imageRow_ = 0;
    // Plane rows left over from an earlier image are dropped, so the first row starts a fresh
    // plane group.
    pendingPlanes_.clear();
    return true;
  }
  bool EndRaster(const Item&, double) {
    inImage_ = false;
    return true;
  }
  bool SkipRows(const Item&, double value) {
    // Negative counts skip nothing. A partly collected plane group is dropped along with the
    // skipped rows.
    imageRow_ += static_cast<std::size_t>(std::max(value, 0.0));
    pendingPlanes_.clear();
    return true;
  }

  // activePalette_ always has an entry: Reset creates it, PaletteControl case 2 recreates it, and
  // SelectPalette only selects ids that exist.
  Palette& Active() { return palettes_[activePalette_]; }

  bool SimplePaletteCommand(const Item& item, double value) {
    const int code = static_cast<int>(value);
    // 1 gives one black-and-white plane, 3 gives three RGB planes and −3 gives three CMY planes.
    // Each replaces the active palette.
    if (code != 1 && code != 3 && code != -3) return Fail(item, "simple palette " + item.text);
    Active() = SimplePalette(code == 1 ? 1 : 3, code < 0);
    return true;
  }
  // ESC*v6W: colour space, encoding, bits per index, bits per primary.
  bool ConfigureImageData(const Item& item, double) {
    const zkdecode::Bytes& data = item.payload;
    // The six bytes are the colour space, the encoding, the bits per index and the bits for each
    // of the three primaries.
    if (data.size() < 6) return Fail(item, "image data configuration of " + std::to_string(data.size()) + " bytes");
    Palette palette;
    if (data[0] > 2) return Fail(item, "colour space " + std::to_string(data[0]) + " is not rendered");
    // Colour spaces 0 and 2 are treated as RGB; only 1 is CMY.
    palette.cmy = data[0] == 1;
    if (data[1] > 3) return Fail(item, "pixel encoding " + std::to_string(data[1]));
    palette.encoding = static_cast<Palette::Encoding>(data[1]);
    const bool direct = data[1] >= 2;
    // Direct encodings take their width from the bits per primary, and indexed ones from the bits
    // per index.
    palette.bits = direct ? data[3] : data[2];
    // Direct pixels need all three primaries equally wide, either 1 or 8 bits.
    if (direct && (data[3] != data[4] || data[3] != data[5] || (data[3] != 1 && data[3] != 8))) {
      return Fail(item, "direct pixels other than 1 or 8 bits per primary");
    }
    // By-pixel indices must divide a byte evenly (1, 2, 4 or 8 bits) so that no pixel straddles
    // two bytes.
    if (!direct && (palette.bits < 1 || palette.bits > 8 ||
                    (palette.encoding == Palette::Encoding::IndexedByPixel && 8 % palette.bits != 0))) {
      return Fail(item, std::to_string(palette.bits) + " bits per index");
    }
    // Full intensity comes from the first primary's width even for indexed data: 8 bits give 255.
    // The cap at 16 keeps the shift in range.
    palette.maxComponent = (1 << std::min<int>(data[3], 16)) - 1;
    palette.FillDefaults();
    Active() = palette;
    return true;
  }
  bool Component(const Item& item, double value) {
    component_[item.letter - 'A'] = static_cast<int>(value);
    return true;
  }
  bool AssignColour(const Item& item, double value) {
    Palette& palette = Active();
    const auto index = static_cast<std::size_t>(value);
    // Direct-by-pixel palettes have no entries, so every assignment to them fails.
    if (value < 0 || index >= palette.entries.size())
      return Fail(item, "palette index " + item.value + " out of range");
    palette.entries[index] = component_;
    // Components reset to 0 after each assignment, so an unset component in the next colour is 0.
    component_ = {};
    return true;
  }
  bool PaletteControlId(const Item&, double value) {
    controlId_ = static_cast<int>(value);
    return true;
  }
  bool PaletteControl(const Item& item, double value) {
    switch (static_cast<int>(value)) {
      case 0:
      case 1: {
        // Codes 0 and 1 delete every palette except the active one, which keeps its id and
        // colours.
        const Palette kept = Active();
        palettes_.clear();
        palettes_[activePalette_] = kept;
        return true;
      }
      case 2:
        palettes_.erase(controlId_);
        // Deleting the active palette puts a fresh black-and-white palette in its place, which
        // keeps Active valid.
        if (controlId_ == activePalette_) palettes_[activePalette_] = SimplePalette(1, false);
        return true;
      case 6:
        // Copies the active palette to the id set by ESC&p<id>I, replacing any palette already
        // there.
        palettes_[controlId_] = Active();
        return true;
      default:
        return Fail(item, "palette control " + item.text);
    }
  }
  bool SelectPalette(const Item& item, double value) {
    const int id = static_cast<int>(value);
    if (!palettes_.contains(id)) return Fail(item, "palette " + item.value + " selected but never made");
    activePalette_ = id;
    return true;
  }

  // Pixel i of a row whose planes are `planes`: is it white?
  bool PixelWhite(const Palette& palette, const std::vector<zkdecode::Bytes>& planes, std::size_t i) const {
    const auto bit = [&](const zkdecode::Bytes& row, std::size_t index) {
      // Bits are read most significant first within each byte. Bits past the end of a row read as
      // 0.
      return index / 8 < row.size() && (row[index / 8] >> (7 - index % 8)) & 1;
    };
    switch (palette.encoding) {
      case Palette::Encoding::IndexedByPlane:
      case Palette::Encoding::DirectByPlane: {
        std::size_t index = 0;
        // Plane p supplies bit p of the index, so planes reading 1, 0, 1 give index 5.
        for (std::size_t p = 0; p < planes.size(); ++p) index |= std::size_t{bit(planes[p], i)} << p;
        return palette.EntryWhite(index);
      }
      case Palette::Encoding::IndexedByPixel: {
        const std::size_t first = i * palette.bits;
        std::size_t index = 0;
        // Index bits run most significant first: at 2 bits, pixel 3 is bits 6 and 7 of the first
        // byte.
        for (int b = 0; b < palette.bits; ++b) index = index << 1 | bit(planes[0], first + b);
        return palette.EntryWhite(index);
      }
      case Palette::Encoding::DirectByPixel: {
        const zkdecode::Bytes& row = planes[0];
        // A pixel cut short by a short row paints ink.
        if (3 * i + 2 >= row.size()) return false;
        return palette.White({row[3 * i], row[3 * i + 1], row[3 * i + 2]});
      }
    }
    return false;
  }

  std::size_t PixelsInRow(const Palette& palette, const zkdecode::Bytes& row) const {
    switch (palette.encoding) {
      case Palette::Encoding::IndexedByPixel:
        // At 2 bits per index, 3 bytes hold 12 pixels.
        return row.size() * 8 / palette.bits;
      case Palette::Encoding::DirectByPixel:
        return row.size() / 3;
      default:
        return row.size() * 8;
    }
  }

  bool RasterRows(const Item& item) {
    if (!inImage_) {
      // A transfer outside an image starts one at the left edge, as the printer does.
      StartRaster(item, 0);
    }
    const Palette& palette = Active();
    const std::size_t planes = static_cast<std::size_t>(palette.Planes());
    // The decoder's plane count must match the active palette's. Otherwise the rows could not be
    // grouped into pixels.
    if (item.raster.planes != planes) {
      return Fail(item, "the decoder saw " + std::to_string(item.raster.planes) + " planes, the palette has " +
                            std::to_string(planes));
    }
    for (const zkdecode::RasterRow& row : item.raster.rows) {
      // Rows are collected until one group holds every plane. Each full group paints one image row
      // and advances imageRow_.
      pendingPlanes_.push_back(row.bytes);
      if (pendingPlanes_.size() < planes) continue;
      PaintRow(palette, pendingPlanes_);
      pendingPlanes_.clear();
      ++imageRow_;
    }
    return true;
  }

  // Runs of pixels that paint alike become one box each.
  void PaintRow(const Palette& palette, const std::vector<zkdecode::Bytes>& planes) {
    // The width is measured from the first plane, in image pixels, and limited to the source width
    // when one is set.
    std::size_t width = PixelsInRow(palette, planes[0]);
    if (sourceWidth_ > 0) width = std::min(width, static_cast<std::size_t>(sourceWidth_));
    const double top = imageOrigin_.y + imageRow_ * pixelSize_.y;
    const auto paintOf = [&](std::size_t i) {
      if (!PixelWhite(palette, planes, i)) return Paint::Ink;
      return sourceTransparent_ ? Paint::Nothing : Paint::Erase;
    };
    // Neighbouring pixels that paint alike merge into a single box, so a row of 300 black pixels
    // is one fill.
    for (std::size_t start = 0; start < width;) {
      const Paint paint = paintOf(start);
      std::size_t end = start + 1;
      while (end < width && paintOf(end) == paint) ++end;
      if (paint != Paint::Nothing) {
        // Image pixel boundaries are scaled by pixelSize_. The fill rule then decides which page
        // pixels each box covers.
        FillBox({imageOrigin_.x + start * pixelSize_.x, top, imageOrigin_.x + end * pixelSize_.x, top + pixelSize_.y},
                paint, PageBox());
      }
      start = end;
    }
  }

  void FillBox(const Box& box, Paint paint, const Box& clip) {
    // Only ink marks the page. An image or rectangle that only erases does not cause an ejection
    // at the end.
    if (paint == Paint::Ink) marked_ = true;
    FillContours(page_, {{{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}}}, true, paint, clip);
  }

  bool RectangleWidth(const Item&, double value) {
    rectangle_.x = UnitsToPixels(value);
    return true;
  }
  bool RectangleHeight(const Item&, double value) {
    rectangle_.y = UnitsToPixels(value);
    return true;
  }
  bool RectangleWidthDecipoints(const Item&, double value) {
    rectangle_.x = DecipointsToPixels(value);
    return true;
  }
  bool RectangleHeightDecipoints(const Item&, double value) {
    rectangle_.y = DecipointsToPixels(value);
    return true;
  }
  // ESC*c<n>P: 1 fills white, every other pattern leaves ink.
  bool FillRectangle(const Item&, double value) {
    // The rectangle starts at the cursor and has the size set by the last width and height
    // commands. The cursor does not move.
    FillBox({cursor_.x, cursor_.y, cursor_.x + rectangle_.x, cursor_.y + rectangle_.y},
            value == 1 ? Paint::Erase : Paint::Ink, PageBox());
    return true;
  }

  // ---- HP-GL/2 ---------------------------------------------------------------------

  Pt UserToPlotter(Pt user) const {
    // SC maps [xmin,xmax] onto [P1.x,P2.x], and likewise for y. With SC0,100,0,100, P1 (0,0) and
    // P2 (1000,2000), user (50,50) becomes (500,1000).
    if (!hpgl_.scaled) return user;
    const double* s = hpgl_.scale;
    return {hpgl_.p1.x + (user.x - s[0]) * (hpgl_.p2.x - hpgl_.p1.x) / (s[1] - s[0]),
            hpgl_.p1.y + (user.y - s[2]) * (hpgl_.p2.y - hpgl_.p1.y) / (s[3] - s[2])};
  }
  // Plotter units turned by RO inside the frame, then pixels of the page (y down).
  Pt PlotterToPage(Pt plotter) const {
    const Pt frame = FramePlotterUnits();
    Pt p = plotter;
    switch (hpgl_.rotation) {
      case 90:
        // At 90° a plotter point (x,y) lands at (frame width − y, x) within the frame.
        p = {frame.x - plotter.y, plotter.x};
        break;
      case 180:
        p = {frame.x - plotter.x, frame.y - plotter.y};
        break;
      case 270:
        p = {plotter.y, frame.y - plotter.x};
        break;
      default:
        break;
    }
    // Plotter y grows upward, so y is measured up from the frame's bottom edge, whose page
    // position is the anchor plus the frame height.
    const double scale = options_.resolution / kPlotterUnitsPerInch;
    // PP1 shifts every point by half a pixel, so integer coordinates fall on pixel centres.
    const double centre = hpgl_.pixelCentred ? 0.5 : 0;
    return {anchor_.x + p.x * scale + centre,
            anchor_.y + DecipointsToPixels(frameDecipoints_.y) - p.y * scale + centre};
  }
  Pt ToPage(Pt user) const { return PlotterToPage(UserToPlotter(user)); }

  Box Clip() const {
    // Drawing is limited to the frame and the page, and further to the IW window when one is set.
    const Box clip = FrameBox().Intersect(PageBox());
    return hpgl_.windowSet ? clip.Intersect(hpgl_.window) : clip;
  }
  // Millimetres to pixels: 0.35 mm at 600 dpi is about 8.27 pixels.
  double PenWidthPixels() const { return hpgl_.penWidthMm * options_.resolution / 25.4; }
  bool PenWhite() const {
    const auto pen = hpgl_.whitePens.find(hpgl_.pen);
    return pen != hpgl_.whitePens.end() && pen->second;
  }
  // Fill and screen types 21 and 22 always paint ink, whatever the pen.
  static bool IsPattern(int type) { return type == 21 || type == 22; }
  Paint PaintFor(bool white) {
    if (!white) {
      // The page is marked as soon as ink is chosen, even if the clip then leaves nothing painted.
      marked_ = true;
      return Paint::Ink;
    }
    // White marks nothing under TR1 (transparent) and erases under TR0.
    return hpgl_.transparent ? Paint::Nothing : Paint::Erase;
  }
  Paint StrokePaint() {
    if (IsPattern(hpgl_.screenType)) return PaintFor(false);
    // Screen type 1 at level 0 paints like a white pen.
    return PaintFor(PenWhite() || (hpgl_.screenType == 1 && hpgl_.screenLevel == 0));
  }
  Paint FillPaint() {
    if (IsPattern(hpgl_.fillType)) return PaintFor(false);
    // Fill type 10 at level 0 paints like a white pen.
    return PaintFor(PenWhite() || (hpgl_.fillType == 10 && hpgl_.fillLevel == 0));
  }

  void Stroke(const Contour& points, bool closed) {
    StrokeLine(page_, points, closed, PenWidthPixels(), hpgl_.ends, StrokePaint(), Clip());
  }

  // A pen-down line to `user`: into the polygon buffer in polygon mode, else on the page.
  void LineTo(Pt user, Contour& drawn) {
    if (hpgl_.polygonMode) {
      // The first line after a pen-up or a PM starts a new sub-polygon at the current position.
      // Points are stored already converted to page pixels.
      if (hpgl_.newContour || hpgl_.polygon.empty()) hpgl_.polygon.push_back({ToPage(hpgl_.position)});
      hpgl_.newContour = false;
      hpgl_.polygon.back().push_back(ToPage(user));
    } else {
      // A polyline starts at the current position before its first pen-down point.
      if (drawn.empty()) drawn.push_back(ToPage(hpgl_.position));
      drawn.push_back(ToPage(user));
    }
    hpgl_.position = user;
  }
  void MoveTo(Pt user) {
    hpgl_.position = user;
    // In polygon mode, a pen-up makes the next pen-down line start a new sub-polygon.
    if (hpgl_.polygonMode) hpgl_.newContour = true;
  }

  bool HpglInstruction(const Item& item) {
    // Keys are the two-letter mnemonic that the decoder puts in item.text.
    static const std::map<std::string, bool (Renderer::*)(const Item&)> kInstructions = {
        {"IN", &Renderer::In}, {"IP", &Renderer::Ip}, {"SC", &Renderer::Sc}, {"IW", &Renderer::Iw},
        {"RO", &Renderer::Ro}, {"PU", &Renderer::Pu}, {"PD", &Renderer::Pd}, {"PE", &Renderer::Pe},
        {"BZ", &Renderer::Bz}, {"PM", &Renderer::Pm}, {"FP", &Renderer::Fp}, {"EP", &Renderer::Ep},
        {"RR", &Renderer::Rr}, {"CI", &Renderer::Ci}, {"FT", &Renderer::Ft}, {"SV", &Renderer::Sv},
        {"PW", &Renderer::Pw}, {"LA", &Renderer::La}, {"PC", &Renderer::Pc}, {"SP", &Renderer::Sp},
        {"TR", &Renderer::Tr}, {"WU", &Renderer::Wu}, {"PP", &Renderer::Pp},
    };
    // Instructions that change nothing the renderer paints: font and label set-up, merge control (painted as plain
    // ink), line types and user patterns (dashes are painted solid), the anchor corner of fill patterns.
    static constexpr std::string_view kNoDrawing[] = {"SB", "LO", "DI", "MC", "LT", "UL", "AC"};
    if (const auto handler = kInstructions.find(item.text); handler != kInstructions.end()) {
      return (this->*handler->second)(item);
    }
    if (std::find(std::begin(kNoDrawing), std::end(kNoDrawing), item.text) != std::end(kNoDrawing)) return true;
    return Fail(item, "HP-GL/2 instruction " + item.text + " is not rendered");
  }

  bool In(const Item&) {
    InitialiseHpgl();
    return true;
  }
  bool Ip(const Item& item) {
    const std::vector<double>& n = item.numbers;
    if (n.empty()) {
      // IP without parameters puts P1 and P2 back at the frame's corners.
      hpgl_.p1 = {};
      hpgl_.p2 = FramePlotterUnits();
    } else if (n.size() == 2) {
      // With one point, P1 moves there and P2 keeps its offset from P1: with P1 (0,0) and P2
      // (1000,2000), IP100,100 gives P2 (1100,2100).
      hpgl_.p2 = {hpgl_.p2.x - hpgl_.p1.x + n[0], hpgl_.p2.y - hpgl_.p1.y + n[1]};
      hpgl_.p1 = {n[0], n[1]};
    } else if (n.size() == 4) {
      hpgl_.p1 = {n[0], n[1]};
      hpgl_.p2 = {n[2], n[3]};
    } else {
      return Fail(item, "IP with " + std::to_string(n.size()) + " parameters");
    }
    return true;
  }
  // SC xmin,xmax,ymin,ymax[,0]: anisotropic scaling only.
  bool Sc(const Item& item) {
    const std::vector<double>& n = item.numbers;
    if (n.empty()) {
      hpgl_.scaled = false;
      return true;
    }
    // A fifth parameter must be 0. Equal minimum and maximum values are rejected because
    // UserToPlotter divides by their difference.
    if ((n.size() != 4 && n.size() != 5) || (n.size() == 5 && n[4] != 0) || n[0] == n[1] || n[2] == n[3]) {
      return Fail(item, "scaling SC" + item.detail + " is not rendered");
    }
    hpgl_.scaled = true;
    std::copy(n.begin(), n.begin() + 4, hpgl_.scale);
    return true;
  }
  bool Iw(const Item& item) {
    const std::vector<double>& n = item.numbers;
    if (n.empty()) {
      hpgl_.windowSet = false;
      return true;
    }
    if (n.size() != 4) return Fail(item, "IW with " + std::to_string(n.size()) + " parameters");
    // The window is converted with the scaling and rotation in force now. Later SC, IP or RO calls
    // do not move it.
    const Pt a = ToPage({n[0], n[1]});
    const Pt b = ToPage({n[2], n[3]});
    hpgl_.windowSet = true;
    hpgl_.window = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
  }
  bool Ro(const Item& item) {
    const int angle = item.numbers.empty() ? 0 : static_cast<int>(item.numbers[0]);
    // Only 0, 90, 180 and 270 are accepted.
    if (angle % 90 != 0 || angle < 0 || angle >= 360) return Fail(item, "rotation RO" + item.detail);
    hpgl_.rotation = angle;
    return true;
  }
  static bool Pairs(const Item& item) { return item.numbers.size() % 2 == 0; }
  bool Pu(const Item& item) {
    if (!Pairs(item)) return Fail(item, "PU with an odd number of coordinates");
    hpgl_.penDown = false;
    // Each pair is a move, so only the last one matters. PU without coordinates only lifts the
    // pen.
    for (std::size_t i = 0; i < item.numbers.size(); i += 2) MoveTo({item.numbers[i], item.numbers[i + 1]});
    return true;
  }
  bool Pd(const Item& item) {
    if (!Pairs(item)) return Fail(item, "PD with an odd number of coordinates");
    hpgl_.penDown = true;
    Contour drawn;
    // All pairs of one PD form a single polyline, so their vertices get joins. PD without
    // coordinates only lowers the pen.
    for (std::size_t i = 0; i < item.numbers.size(); i += 2) LineTo({item.numbers[i], item.numbers[i + 1]}, drawn);
    // In polygon mode LineTo fills the polygon buffer and `drawn` stays empty, so nothing is
    // stroked.
    if (!drawn.empty()) Stroke(drawn, false);
    return true;
  }
  // PE: relative pen-down points; the pen stays down after them.
  bool Pe(const Item& item) {
    std::size_t start = 0;
    const std::string& tokens = item.detail;
    // detail is scanned as space-separated tokens. Tokens starting with '<', '=', ':' or '>', or a
    // token that is exactly "7", end the run.
    while (start < tokens.size()) {
      const char flag = tokens[start];
      if (flag == '<' || flag == '=' || flag == ':' || flag == '>' ||
          (flag == '7' && (start + 1 == tokens.size() || tokens[start + 1] == ' '))) {
        return Fail(item, std::string("PE flag '") + flag + "' is not rendered");
      }
      const std::size_t space = tokens.find(' ', start);
      start = space == std::string::npos ? tokens.size() : space + 1;
    }
    Contour drawn;
    // Numbers are taken as relative pairs from the moving current position. A trailing odd number
    // is ignored.
    for (std::size_t i = 0; i + 1 < item.numbers.size(); i += 2) {
      LineTo({hpgl_.position.x + item.numbers[i], hpgl_.position.y + item.numbers[i + 1]}, drawn);
    }
    // PE with no numbers leaves the pen state unchanged.
    if (!item.numbers.empty()) hpgl_.penDown = true;
    if (!drawn.empty()) Stroke(drawn, false);
    return true;
  }
  // BZ: absolute cubic Béziers from the current point, flattened; drawn with the pen
  // state, a pen-up curve only moves.
  bool Bz(const Item& item) {
    const std::vector<double>& n = item.numbers;
    // Each curve needs exactly six numbers: two control points and an end point.
    if (n.empty() || n.size() % 6 != 0) return Fail(item, "BZ with " + std::to_string(n.size()) + " coordinates");
    Contour drawn;
    for (std::size_t i = 0; i < n.size(); i += 6) {
      // LineTo updates the position, so each curve starts where the previous one ended.
      const Pt p0 = hpgl_.position;
      const Pt p1{n[i], n[i + 1]}, p2{n[i + 2], n[i + 3]}, p3{n[i + 4], n[i + 5]};
      if (!hpgl_.penDown) {
        MoveTo(p3);
        continue;
      }
      for (int step = 1; step <= kBezierSteps; ++step) {
        // t runs from 1/16 to 1, so the last step lands exactly on p3. The four weights always sum
        // to 1.
        const double t = double(step) / kBezierSteps;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        LineTo({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y}, drawn);
      }
    }
    if (!drawn.empty()) Stroke(drawn, false);
    return true;
  }
  bool Pm(const Item& item) {
    const int mode = item.numbers.empty() ? 0 : static_cast<int>(item.numbers[0]);
    switch (mode) {
      case 0:
        // PM0 starts an empty polygon buffer, dropping the previous polygon.
        hpgl_.polygonMode = true;
        hpgl_.polygon.clear();
        hpgl_.newContour = true;
        return true;
      case 1:
      case 2:
        if (!hpgl_.polygonMode) return Fail(item, "PM" + std::to_string(mode) + " outside polygon mode");
        hpgl_.newContour = true;
        // PM1 closes the current sub-polygon and stays in polygon mode. PM2 also leaves polygon
        // mode, keeping the buffer for FP and EP.
        hpgl_.polygonMode = mode == 1;
        return true;
      default:
        return Fail(item, "PM" + item.detail);
    }
  }
  bool Fp(const Item& item) {
    if (hpgl_.polygonMode) return Fail(item, "FP inside polygon mode");
    const int rule = item.numbers.empty() ? 0 : static_cast<int>(item.numbers[0]);
    // FP1 fills by non-zero winding. Any other rule, or none, fills even-odd. The buffer stays, so
    // EP can still outline it.
    FillContours(page_, hpgl_.polygon, rule == 1, FillPaint(), Clip());
    return true;
  }
  bool Ep(const Item& item) {
    if (hpgl_.polygonMode) return Fail(item, "EP inside polygon mode");
    // Each sub-polygon is outlined as a closed line with the current pen.
    for (const Contour& contour : hpgl_.polygon) Stroke(contour, true);
    return true;
  }
  bool Rr(const Item& item) {
    if (item.numbers.size() != 2) return Fail(item, "RR with " + std::to_string(item.numbers.size()) + " parameters");
    if (hpgl_.polygonMode) return Fail(item, "RR inside polygon mode");
    const Pt a = hpgl_.position;
    const Pt b{a.x + item.numbers[0], a.y + item.numbers[1]};
    // Each corner is converted on its own, so rotation and scaling apply to the whole shape. The
    // pen does not move.
    FillContours(page_, {{ToPage(a), ToPage({b.x, a.y}), ToPage(b), ToPage({a.x, b.y})}}, true, FillPaint(), Clip());
    return true;
  }
  // CI radius[,chord angle]: a circle of user units around the pen, an ellipse under an
  // anisotropic scale; in polygon mode a closed sub-polygon of its own.
  bool Ci(const Item& item) {
    if (item.numbers.empty() || item.numbers.size() > 2) return Fail(item, "CI" + item.detail);
    const double radius = item.numbers[0];
    // Chord angles default to 5° and are limited to 0.5°–180°. Steps never drop below 8: 5° gives
    // 72 points, and 90° gives 4, raised to 8.
    const double chord = item.numbers.size() == 2 ? std::clamp(std::abs(item.numbers[1]), 0.5, 180.0) : 5.0;
    const int steps = std::max(8, static_cast<int>(std::ceil(360 / chord)));
    Contour circle;
    for (int i = 0; i < steps; ++i) {
      const double angle = 2 * std::numbers::pi * i / steps;
      // Points are made in user units and then converted, so unequal x and y scaling turns the
      // circle into an ellipse.
      circle.push_back(
          ToPage({hpgl_.position.x + radius * std::cos(angle), hpgl_.position.y + radius * std::sin(angle)}));
    }
    if (hpgl_.polygonMode) {
      // The circle becomes its own closed sub-polygon. newContour makes the next pen-down line
      // start another.
      hpgl_.polygon.push_back(std::move(circle));
      hpgl_.newContour = true;
    } else {
      Stroke(circle, true);
    }
    return true;
  }
  bool Ft(const Item& item) {
    const std::vector<double>& n = item.numbers;
    // FT without parameters selects type 1. The level matters only for type 10.
    hpgl_.fillType = n.empty() ? 1 : static_cast<int>(n[0]);
    hpgl_.fillLevel = n.size() > 1 ? n[1] : 0;
    static constexpr int kKnown[] = {1, 2, 3, 4, 10, 21, 22};
    if (std::find(std::begin(kKnown), std::end(kKnown), hpgl_.fillType) == std::end(kKnown)) {
      return Fail(item, "fill type FT" + item.detail);
    }
    if (hpgl_.fillType == 10 && n.size() < 2) return Fail(item, "shading fill without its level");
    return true;
  }
  bool Sv(const Item& item) {
    const std::vector<double>& n = item.numbers;
    // SV without parameters selects type 0. The level matters only for type 1.
    hpgl_.screenType = n.empty() ? 0 : static_cast<int>(n[0]);
    hpgl_.screenLevel = n.size() > 1 ? n[1] : 0;
    static constexpr int kKnown[] = {0, 1, 2, 21, 22};
    if (std::find(std::begin(kKnown), std::end(kKnown), hpgl_.screenType) == std::end(kKnown)) {
      return Fail(item, "screened vectors SV" + item.detail);
    }
    return true;
  }
  bool Pw(const Item& item) {
    // A pen number is rejected because one width applies to all pens.
    if (item.numbers.size() > 1) return Fail(item, "pen width of one pen PW" + item.detail);
    hpgl_.penWidthMm = item.numbers.empty() ? 0.35 : item.numbers[0];
    return true;
  }
  bool La(const Item& item) {
    const std::vector<double>& n = item.numbers;
    if (n.size() % 2 != 0) return Fail(item, "LA with an odd number of parameters");
    // Only kind 1 (line ends) is read. Other kinds are accepted and ignored, and LA with no
    // parameters resets the ends to butt.
    if (n.empty()) hpgl_.ends = kButt;
    for (std::size_t i = 0; i < n.size(); i += 2) {
      if (n[i] == 1) hpgl_.ends = static_cast<int>(n[i + 1]);
    }
    return true;
  }
  bool Pc(const Item& item) {
    const std::vector<double>& n = item.numbers;
    if (n.size() != 4) return Fail(item, "PC" + item.detail + " (only pen, red, green, blue is rendered)");
    // A pen is white only when all three components are at least 255.
    hpgl_.whitePens[static_cast<int>(n[0])] = n[1] >= 255 && n[2] >= 255 && n[3] >= 255;
    return true;
  }
  bool Sp(const Item& item) {
    // SP without a number selects pen 0, which InitialiseHpgl lists as white.
    hpgl_.pen = item.numbers.empty() ? 0 : static_cast<int>(item.numbers[0]);
    return true;
  }
  bool Tr(const Item& item) {
    // Only TR0 makes white paint erase. TR and TR1 are transparent.
    hpgl_.transparent = item.numbers.empty() || item.numbers[0] != 0;
    return true;
  }
  bool Pp(const Item& item) {
    hpgl_.pixelCentred = !item.numbers.empty() && item.numbers[0] == 1;
    return true;
  }
  bool Wu(const Item& item) {
    // Only WU0, with widths in millimetres, is rendered.
    return item.numbers.empty() || item.numbers[0] == 0 ? true : Fail(item, "pen widths relative to P1 and P2");
  }

  RenderOptions options_;
  InkPage page_;
  std::vector<InkPage> pages_;
  std::string error_;
  // True once ink has been chosen for the current page. It decides whether a reset or the end of
  // the job ejects the page.
  bool marked_ = false;

  double unit_ = 300;
  // The PCL cursor in page pixels.
  Pt cursor_;
  // The picture frame's top-left corner in page pixels.
  Pt anchor_;
  // The picture frame's size in decipoints.
  Pt frameDecipoints_;
  double rasterResolution_ = 75;
  double sourceWidth_ = 0;
  double sourceHeight_ = 0;
  Pt destination_;  // decipoints
  bool inImage_ = false;
  // The top-left corner of the current raster image in page pixels.
  Pt imageOrigin_;
  // Page pixels per image pixel in each direction.
  Pt pixelSize_;
  std::size_t imageRow_ = 0;
  // Plane rows collected for the image row that is not yet painted.
  std::vector<zkdecode::Bytes> pendingPlanes_;
  bool sourceTransparent_ = true;
  // Palettes by id. Its entries are created and deleted only by Reset, the palette commands and
  // Active.
  std::map<int, Palette> palettes_;
  int activePalette_ = 0;
  int controlId_ = 0;
  std::array<int, 3> component_{};
  // The rectangle size in page pixels.
  Pt rectangle_;
  Hpgl hpgl_;
};

}  // namespace

RenderedJob RenderJob(const std::vector<zkdecode::Item>& items, const RenderOptions& options) {
  // Each call builds a fresh Renderer, so no state carries from one job to the next.
  return Renderer(options).Run(items);
}

}  // namespace zkrender
