// The engine's drawing entry points on a page-sized engine bitmap (A4 at 600 dpi, 24 bits
// per pixel), as a rendering library calls them for what it does not draw itself: the
// cost of the DDI objects around the rasteriser. Measured against the simplest correct
// implementation of the same work in the same run: a row-by-row memcpy for SRCCOPY and a
// byte loop for the pattern ROP. Aim: within a few per cent of the rasteriser alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "winddi.h"
#include "zk/engine.h"

namespace {

constexpr LONG kPageWidth = 4960;   // 210 mm at 600 dpi
constexpr LONG kPageHeight = 7016;  // 297 mm at 600 dpi
constexpr LONG kStride = ((kPageWidth * 24 + 31) / 32) * 4;

// An engine bitmap filled with noise, locked for drawing.
struct PageBitmap {
  HBITMAP bitmap;
  SURFOBJ* surface;

  PageBitmap() {
    bitmap = EngCreateBitmap(SIZEL{kPageWidth, kPageHeight}, kStride, BMF_24BPP, BMF_TOPDOWN, nullptr);
    surface = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    std::mt19937 rng(7);
    auto* bits = static_cast<BYTE*>(surface->pvBits);
    for (LONG i = 0; i < kStride * kPageHeight; ++i) bits[i] = static_cast<BYTE>(rng());
  }
};

PageBitmap& Target() {
  static PageBitmap* page = new PageBitmap;
  return *page;
}
PageBitmap& Source() {
  static PageBitmap* page = new PageBitmap;
  return *page;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageHeight * kPageWidth * 3);
}

void BM_SrcCopy_Memcpy(benchmark::State& state) {
  auto* d = static_cast<BYTE*>(Target().surface->pvBits);
  const auto* s = static_cast<const BYTE*>(Source().surface->pvBits);
  for (auto _ : state) {
    for (LONG y = 0; y < kPageHeight; ++y) std::memcpy(d + y * kStride, s + y * kStride, kPageWidth * 3);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_SrcCopy_Memcpy)->Unit(benchmark::kMillisecond);

void BM_SrcCopy_EngBitBlt(benchmark::State& state) {
  RECTL page{0, 0, kPageWidth, kPageHeight};
  POINTL origin{0, 0};
  for (auto _ : state) {
    EngBitBlt(Target().surface, Source().surface, nullptr, nullptr, nullptr, &page, &origin, nullptr, nullptr,
              nullptr, 0xCCCC);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_SrcCopy_EngBitBlt)->Unit(benchmark::kMillisecond);

void BM_PatInvert_ByteLoop(benchmark::State& state) {
  auto* d = static_cast<BYTE*>(Target().surface->pvBits);
  const BYTE pattern[3] = {0x12, 0x34, 0x56};
  for (auto _ : state) {
    for (LONG y = 0; y < kPageHeight; ++y)
      for (LONG x = 0; x < kPageWidth * 3; ++x) d[y * kStride + x] ^= pattern[x % 3];
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_PatInvert_ByteLoop)->Unit(benchmark::kMillisecond);

void BM_PatInvert_EngBitBlt(benchmark::State& state) {
  RECTL page{0, 0, kPageWidth, kPageHeight};
  zk::engine::Brush brush = zk::engine::Brush::Solid(0x563412, RGB(0x56, 0x34, 0x12));
  for (auto _ : state) {
    EngBitBlt(Target().surface, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr,
              brush.Prepare(Target().surface), nullptr, 0x5A5A);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_PatInvert_EngBitBlt)->Unit(benchmark::kMillisecond);

// Ten thousand small triangles filled one call each.
void BM_SmallTriangles_EngFillPath(benchmark::State& state) {
  std::mt19937 rng(11);
  std::vector<POINTL> corners(10000);
  for (auto& p : corners) p = {static_cast<LONG>(rng() % (kPageWidth - 48)), static_cast<LONG>(rng() % (kPageHeight - 48))};
  zk::engine::Brush brush = zk::engine::Brush::Solid(0x808080, RGB(0x80, 0x80, 0x80));
  for (auto _ : state) {
    for (const POINTL& p : corners) {
      PATHOBJ* path = EngCreatePath();
      PATHOBJ_bMoveTo(path, POINTFIX{p.x << 4, p.y << 4});
      POINTFIX rest[2] = {{(p.x + 12) << 4, p.y << 4}, {p.x << 4, (p.y + 12) << 4}};
      PATHOBJ_bPolyLineTo(path, rest, 2);
      PATHOBJ_bCloseFigure(path);
      EngFillPath(Target().surface, path, nullptr, brush.Prepare(Target().surface), nullptr, 0x0D0D, FP_ALTERNATEMODE);
      EngDeletePath(path);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * corners.size());
}
BENCHMARK(BM_SmallTriangles_EngFillPath)->Unit(benchmark::kMillisecond);

}  // namespace
