// The fall-back rasteriser on a page-sized surface: A4 at 600 dpi, 24 bits per pixel.
// Each operation is measured against the simplest correct implementation of the same
// work in the same run: a row-by-row memcpy for SRCCOPY, a byte loop evaluating the ROP's
// formula for the pattern ROPs, and a point-in-polygon test over each polygon's bounding
// box for the polygon fills. Aim: SRCCOPY within 1.5 times memcpy, the pattern ROPs and
// the polygon fills no slower than their simple versions (ahead of them as polygons grow).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/blit.h"
#include "raster/fill.h"

namespace {

using namespace zk::raster;

constexpr int kPageWidth = 4960;   // 210 mm at 600 dpi
constexpr int kPageHeight = 7016;  // 297 mm at 600 dpi

struct Surface {
  std::vector<uint8_t> bytes;
  PixelView view;

  Surface(int width, int height, int bitsPerPixel) {
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    bytes.resize(stride * static_cast<size_t>(height));
    std::mt19937 rng(7);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    view = {bytes.data(), width, height, static_cast<ptrdiff_t>(stride), bitsPerPixel, {}, {}};
  }
};

Surface& Page() {
  static Surface page(kPageWidth, kPageHeight, 24);
  return page;
}
Surface& SourcePage() {
  static Surface source(kPageWidth, kPageHeight, 24);
  return source;
}

const Rect kWholePage{0, 0, kPageWidth, kPageHeight};

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageHeight * kPageWidth * 3);
}

void BM_SrcCopy_Memcpy(benchmark::State& state) {
  const PixelView& d = Page().view;
  const PixelView& s = SourcePage().view;
  for (auto _ : state) {
    for (int y = 0; y < kPageHeight; ++y) std::memcpy(d.Row(y), s.Row(y), RowBytes(kPageWidth, 24));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_SrcCopy_Memcpy)->Unit(benchmark::kMillisecond);

void BM_SrcCopy_BitBlt(benchmark::State& state) {
  const Source source{SourcePage().view, 0, 0, {}};
  for (auto _ : state) {
    BitBlt(Page().view, {&kWholePage, 1}, kWholePage, &source, nullptr, nullptr, Rop4FromRop3(kRopSrcCopy));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_SrcCopy_BitBlt)->Unit(benchmark::kMillisecond);

// PATINVERT with a solid colour: the byte loop XORs a prepared row of the colour.
void BM_PatInvert_ByteLoop(benchmark::State& state) {
  const PixelView& d = Page().view;
  std::vector<uint8_t> pattern(RowBytes(kPageWidth, 24));
  for (int x = 0; x < kPageWidth; ++x) PutPixel(pattern.data(), x, 24, 0x3366CC);
  for (auto _ : state) {
    for (int y = 0; y < kPageHeight; ++y) {
      uint8_t* row = d.Row(y);
      for (size_t i = 0; i < pattern.size(); ++i) row[i] ^= pattern[i];
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_PatInvert_ByteLoop)->Unit(benchmark::kMillisecond);

void BM_PatInvert_BitBlt(benchmark::State& state) {
  const Brush brush{0x3366CC, nullptr, 0, 0, {}};
  for (auto _ : state) {
    BitBlt(Page().view, {&kWholePage, 1}, kWholePage, nullptr, nullptr, &brush, Rop4FromRop3(kRopPatInvert));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_PatInvert_BitBlt)->Unit(benchmark::kMillisecond);

// 0xB8 (pattern where the source is clear, destination where it is set) with an 8 by 8
// pattern bitmap: the byte loop reads the pattern pixel by pixel.
Surface& Pattern() {
  static Surface pattern(8, 8, 24);
  return pattern;
}

void BM_Rop0xB8_ByteLoop(benchmark::State& state) {
  const PixelView& d = Page().view;
  const PixelView& s = SourcePage().view;
  const PixelView& p = Pattern().view;
  for (auto _ : state) {
    for (int y = 0; y < kPageHeight; ++y) {
      uint8_t* drow = d.Row(y);
      const uint8_t* srow = s.Row(y);
      const uint8_t* prow = p.Row(y % 8);
      for (int x = 0; x < kPageWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
          const size_t i = static_cast<size_t>(x) * 3 + c;
          const uint8_t pv = prow[(x % 8) * 3 + c];
          drow[i] = static_cast<uint8_t>((srow[i] & drow[i]) | (~srow[i] & pv));
        }
      }
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Rop0xB8_ByteLoop)->Unit(benchmark::kMillisecond);

void BM_Rop0xB8_BitBlt(benchmark::State& state) {
  const Source source{SourcePage().view, 0, 0, {}};
  const Brush brush{0, &Pattern().view, 0, 0, {}};
  for (auto _ : state) {
    BitBlt(Page().view, {&kWholePage, 1}, kWholePage, &source, nullptr, &brush, Rop4FromRop3(0xB8));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_Rop0xB8_BitBlt)->Unit(benchmark::kMillisecond);

// Ten thousand triangles up to `size` pixels across, scattered over the page.
std::vector<Figure> SmallTriangles(int size) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> px(0, (kPageWidth - size - 1) * kFixOne);
  std::uniform_int_distribution<int> py(0, (kPageHeight - size - 1) * kFixOne);
  std::uniform_int_distribution<int> offset(0, size * kFixOne);
  std::vector<Figure> triangles;
  for (int i = 0; i < 10000; ++i) {
    const PointFix a{px(rng), py(rng)};
    triangles.push_back({{a, {a.x + offset(rng), a.y + offset(rng)}, {a.x + offset(rng), a.y + offset(rng)}}, true});
  }
  return triangles;
}

// The brute-force fill: every pixel centre of the bounding box tested against the
// triangle's edges with the same top-left rule, inside pixels painted one by one.
void BM_SmallPolygons_PointInPolygon(benchmark::State& state) {
  const std::vector<Figure> triangles = SmallTriangles(static_cast<int>(state.range(0)));
  const PixelView& d = Page().view;
  for (auto _ : state) {
    for (const Figure& t : triangles) {
      int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
      for (const PointFix& p : t.points) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y); x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
      }
      for (int y = static_cast<int>(CeilDiv(y0, kFixOne)); y * kFixOne < y1; ++y) {
        for (int x = static_cast<int>(CeilDiv(x0, kFixOne)); x * kFixOne < x1; ++x) {
          const int64_t cx = int64_t{x} * kFixOne, cy = int64_t{y} * kFixOne;
          int crossings = 0;
          for (size_t i = 0; i < 3; ++i) {
            const PointFix& a = t.points[i];
            const PointFix& b = t.points[(i + 1) % 3];
            const PointFix& top = a.y < b.y ? a : b;
            const PointFix& bottom = a.y < b.y ? b : a;
            if (a.y == b.y || cy < top.y || cy >= bottom.y) continue;
            // Crossing at or left of the centre: (cx - top.x) * dy >= (cy - top.y) * dx.
            if ((cx - top.x) * (bottom.y - top.y) >= (cy - top.y) * (bottom.x - top.x)) ++crossings;
          }
          if (crossings & 1) PutPixel(d.Row(y), x, 24, 0x3366CC);
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_SmallPolygons_PointInPolygon)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_SmallPolygons_FillFigures(benchmark::State& state) {
  const std::vector<Figure> triangles = SmallTriangles(static_cast<int>(state.range(0)));
  const Brush brush{0x3366CC, nullptr, 0, 0, {}};
  for (auto _ : state) {
    for (const Figure& t : triangles) {
      FillFigures(Page().view, {&kWholePage, 1}, {&t, 1}, FillMode::Alternate, brush, kRopPatCopy);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_SmallPolygons_FillFigures)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
