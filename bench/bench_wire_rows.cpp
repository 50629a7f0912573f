// Wire-row conversion in MB/s of source pixels: a 2400-pixel row of a 24-, 32- or 16-bit
// image as the rendering library turns it into the RGB triplets of a colour page, or the
// black-and-white dots of a grey page (which has no palettes). Measured against the
// simplest correct conversion of the same rows in the same run: a plain loop over the
// pixels of an untranslated source.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "core/job_info.h"
#include "core/pdev.h"
#include "raster/raster_colour.h"
#include "raster/wire_rows.h"

namespace {

constexpr LONG kWidth = 2400;
constexpr LONG kRows = 64;
constexpr SHORT kColourPrint = 1;
constexpr SHORT kGreyPrint = 8;

struct PdevRelease {
  void operator()(PDEV* pdev) const {
    FreeJobInfo(pdev->job);
    ReleaseRasterColour(*pdev);
    FreePdev(pdev);
  }
};

// A colour page with its palettes, or a grey page without, as the image code sees them.
std::unique_ptr<PDEV, PdevRelease> MakePage(SHORT colorPrint) {
  std::unique_ptr<PDEV, PdevRelease> pdev(AllocatePdev());
  pdev->devmode.ColorPrint = colorPrint;
  pdev->palettes.pagePalettes = colorPrint == kColourPrint;
  return pdev;
}

// A source of kRows rows of kWidth pixels with varied bytes.
struct Source {
  explicit Source(LONG bitsPerPixel) : bytes(static_cast<size_t>(kWidth * bitsPerPixel / 8 * kRows)) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 37 + i / 7);
    image = SOURCEIMAGE{bytes.data(), kWidth * bitsPerPixel / 8, SIZEL{kWidth, kRows}, bitsPerPixel};
  }
  std::vector<BYTE> bytes;
  SOURCEIMAGE image{};
};

void Measure(benchmark::State& state, const Source& source) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.bytes.size()));
}

void WireRowsOf(benchmark::State& state, SHORT colorPrint, LONG bitsPerPixel) {
  const auto pdev = MakePage(colorPrint);
  const Source source(bitsPerPixel);
  std::vector<LONG> columns(kWidth);
  std::iota(columns.begin(), columns.end(), 0);
  const WireRows wire(*pdev, source.image, nullptr, columns);
  std::vector<BYTE> out(wire.Bytes());
  for (auto _ : state) {
    for (LONG row = 0; row < kRows; ++row) wire.Convert(row, POINTL{0, row}, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  Measure(state, source);
}

// The simplest correct conversion: blue, green, red bytes to red, green, blue, or to a
// dot wherever the grey level is below the middle (a page without a threshold matrix).
void PlainLoop(benchmark::State& state, bool grey, LONG bitsPerPixel) {
  const Source source(bitsPerPixel);
  const LONG step = bitsPerPixel / 8;
  std::vector<BYTE> out(static_cast<size_t>(kWidth * 3));
  for (auto _ : state) {
    for (LONG row = 0; row < kRows; ++row) {
      const BYTE* in = source.image.scan0 + row * source.image.delta;
      if (grey) std::fill(out.begin(), out.begin() + (kWidth + 7) / 8, BYTE{0});
      for (LONG x = 0; x < kWidth; ++x) {
        const BYTE* pixel = in + x * step;
        if (grey) {
          const LONG level = (30 * pixel[2] + 59 * pixel[1] + 11 * pixel[0]) / 100;
          if (level < 128) out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        } else {
          out[3 * x] = pixel[2];
          out[3 * x + 1] = pixel[1];
          out[3 * x + 2] = pixel[0];
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  Measure(state, source);
}

void BM_WireRows24ToRgb(benchmark::State& state) { WireRowsOf(state, kColourPrint, 24); }
void BM_PlainLoop24ToRgb(benchmark::State& state) { PlainLoop(state, false, 24); }
void BM_WireRows32ToRgb(benchmark::State& state) { WireRowsOf(state, kColourPrint, 32); }
void BM_PlainLoop32ToRgb(benchmark::State& state) { PlainLoop(state, false, 32); }
void BM_WireRows24ToGreyDots(benchmark::State& state) { WireRowsOf(state, kGreyPrint, 24); }
void BM_PlainLoop24ToGreyDots(benchmark::State& state) { PlainLoop(state, true, 24); }
void BM_WireRows16ToRgb(benchmark::State& state) { WireRowsOf(state, kColourPrint, 16); }

BENCHMARK(BM_WireRows24ToRgb);
BENCHMARK(BM_PlainLoop24ToRgb);
BENCHMARK(BM_WireRows32ToRgb);
BENCHMARK(BM_PlainLoop32ToRgb);
BENCHMARK(BM_WireRows24ToGreyDots);
BENCHMARK(BM_PlainLoop24ToGreyDots);
BENCHMARK(BM_WireRows16ToRgb);

}  // namespace
