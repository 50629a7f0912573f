// What the vector pipeline prints covers what the engine draws: a page of shapes printed on
// the grey record of the vector model is rendered from its PCL and HP-GL/2, the same
// drawing calls are drawn by the engine into a memory context, both are reduced to cells of
// 1/75 inch, and each shape may differ in at most 2 % of its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gdium/support/printed_job.h"
#include "support/page_render.h"

namespace {

constexpr int kCellsPerInch = 75;
constexpr double kMostCellsThatMayDiffer = 0.02;

// The shapes lie inside this part of the page (device pixels at 600 dpi), so that the
// engine's picture needs no more memory than it.
constexpr int kAreaWidth = 2400;
constexpr int kAreaHeight = 3200;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A pen and a brush selected for one drawing, put back and deleted after it.
class Tools {
 public:
  Tools(HDC dc, HPEN pen, HBRUSH brush)
      : dc_(dc), pen_(pen), brush_(brush), oldPen_(SelectObject(dc, pen)), oldBrush_(SelectObject(dc, brush)) {}
  ~Tools() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

HPEN NoPen() { return CreatePen(PS_NULL, 0, kBlack); }
HBRUSH NoBrush() { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

std::vector<POINT> Star(POINT centre, int radius) {
  std::vector<POINT> points;
  for (int i = 0; i < 5; ++i) {
    const double angle = -std::acos(-1.0) / 2 + i * 4 * std::acos(-1.0) / 5;
    points.push_back({centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
                      centre.y + static_cast<LONG>(std::lround(radius * std::sin(angle)))});
  }
  return points;
}

struct Shape {
  const char* name;
  RECT bounds;  // device pixels, with the reach of its pen and a margin; shapes never share one
  void (*draw)(HDC);
};

const Shape kShapes[] = {
    {"black rectangle",
     {100, 100, 800, 650},
     [](HDC dc) {
       Tools tools(dc, NoPen(), CreateSolidBrush(kBlack));
       Rectangle(dc, 150, 150, 750, 600);
     }},
    {"grey rectangle with a black border",
     {850, 100, 1700, 650},
     [](HDC dc) {
       Tools tools(dc, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kGrey));
       Rectangle(dc, 900, 150, 1650, 600);
     }},
    {"grey ellipse",
     {100, 700, 1100, 1400},
     [](HDC dc) {
       Tools tools(dc, NoPen(), CreateSolidBrush(kGrey));
       Ellipse(dc, 150, 750, 1050, 1350);
     }},
    {"ellipse outline, 30 pixels wide",
     {1150, 700, 2350, 1400},
     [](HDC dc) {
       Tools tools(dc, CreatePen(PS_SOLID, 30, kBlack), NoBrush());
       Ellipse(dc, 1250, 750, 2250, 1350);
     }},
    {"star, alternate fill",
     {100, 1400, 1100, 2400},
     [](HDC dc) {
       Tools tools(dc, NoPen(), CreateSolidBrush(kBlack));
       SetPolyFillMode(dc, ALTERNATE);
       const std::vector<POINT> star = Star({600, 1900}, 450);
       Polygon(dc, star.data(), static_cast<int>(star.size()));
     }},
    {"star, winding fill",
     {1150, 1400, 2150, 2400},
     [](HDC dc) {
       Tools tools(dc, NoPen(), CreateSolidBrush(kGrey));
       SetPolyFillMode(dc, WINDING);
       const std::vector<POINT> star = Star({1650, 1900}, 450);
       Polygon(dc, star.data(), static_cast<int>(star.size()));
     }},
    {"zigzag, 40 pixels wide",
     {100, 2450, 2300, 2900},
     [](HDC dc) {
       Tools tools(dc, CreatePen(PS_SOLID, 40, kBlack), NoBrush());
       const POINT zigzag[] = {{150, 2850}, {700, 2500}, {1250, 2850}, {1800, 2500}, {2250, 2850}};
       Polyline(dc, zigzag, static_cast<int>(std::size(zigzag)));
     }},
    {"grey line, 24 pixels wide",
     {100, 2950, 2300, 3150},
     [](HDC dc) {
       Tools tools(dc, CreatePen(PS_SOLID, 24, kGrey), NoBrush());
       MoveToEx(dc, 150, 3000, nullptr);
       LineTo(dc, 2250, 3100);
     }},
};

void DrawShapes(HDC dc) {
  for (const Shape& shape : kShapes) shape.draw(dc);
}

// The engine's picture of the shapes: a memory context on a white 32-bit DIB section.
zkrender::InkPage EngineDrawing() {
  zkrender::InkPage page(kAreaWidth, kAreaHeight);
  const HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kAreaWidth;
  info.bmiHeader.biHeight = -kAreaHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  if (bitmap != nullptr && bits != nullptr) {
    const HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, kAreaWidth, kAreaHeight, WHITENESS);
    DrawShapes(memory);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x < kAreaWidth; ++x)
        page.Set(x, y, (pixels[std::size_t(y) * kAreaWidth + x] & 0xFFFFFF) != 0xFFFFFF);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  return page;
}

struct Geometry {
  int resolution = 0;
  int width = 0;
  int height = 0;
};

struct CellCount {
  int differing = 0;
  int inked = 0;  // cells with ink in either picture
};

CellCount Compare(const zkrender::InkPage& printed, const zkrender::InkPage& engine, const RECT& bounds, int cell) {
  CellCount count;
  const int right = std::min<int>(bounds.right / cell, std::min(printed.width(), engine.width()));
  const int bottom = std::min<int>(bounds.bottom / cell, std::min(printed.height(), engine.height()));
  for (int y = bounds.top / cell; y < bottom; ++y) {
    for (int x = bounds.left / cell; x < right; ++x) {
      count.differing += printed.At(x, y) != engine.At(x, y);
      count.inked += printed.At(x, y) || engine.At(x, y);
    }
  }
  return count;
}

using CoverageTest = zktest::PrintedJobTest;

TEST_F(CoverageTest, PrintedShapesCoverWhatTheEngineDraws) {
  Geometry geometry;
  const zktest::PrintedJob job =
      Print(zktest::kVectorColourModel,
            [](DRVDEVMODE& record) {
              record.dm.dmFields |= DM_COLOR;
              record.dm.dmColor = DMCOLOR_MONOCHROME;
            },
            {[&](HDC dc) {
              geometry = {GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
              DrawShapes(dc);
            }});
  ASSERT_TRUE(job.printed) << job.failure;
  ASSERT_EQ(geometry.resolution % kCellsPerInch, 0) << geometry.resolution;
  ASSERT_GE(geometry.width, kAreaWidth);
  ASSERT_GE(geometry.height, kAreaHeight);
  // The drawing area's size is given in pixels of 600 dpi.
  ASSERT_EQ(geometry.resolution, 600);

  const zkrender::RenderedJob rendered = zkrender::RenderJob(
      job.items, {.resolution = double(geometry.resolution), .width = geometry.width, .height = geometry.height});
  ASSERT_EQ(rendered.error, "");
  ASSERT_EQ(rendered.pages.size(), 1u);

  const int cell = geometry.resolution / kCellsPerInch;
  const zkrender::InkPage printed = zkrender::ReduceToCells(rendered.pages[0], cell);
  const zkrender::InkPage engine = zkrender::ReduceToCells(EngineDrawing(), cell);
  for (const Shape& shape : kShapes) {
    const CellCount count = Compare(printed, engine, shape.bounds, cell);
    EXPECT_GT(count.inked, 0) << shape.name;
    EXPECT_LE(count.differing, kMostCellsThatMayDiffer * count.inked)
        << shape.name << ": " << count.differing << " of " << count.inked << " cells differ";
  }
  // Nothing is printed away from the shapes.
  int stray = 0;
  for (int y = 0; y < printed.height(); ++y) {
    for (int x = 0; x < printed.width(); ++x) {
      const bool inShape = std::any_of(std::begin(kShapes), std::end(kShapes), [&](const Shape& shape) {
        return x >= shape.bounds.left / cell && x < shape.bounds.right / cell && y >= shape.bounds.top / cell &&
               y < shape.bounds.bottom / cell;
      });
      stray += printed.At(x, y) && !inShape;
    }
  }
  EXPECT_EQ(stray, 0) << "cells printed outside every shape";
}

}  // namespace
