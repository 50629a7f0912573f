// Vector pages per second: a page of many small paths (short polylines and filled
// triangles) printed through the GDI client, the engine and the rendering library to an
// output file, on a scratch machine with the default colour model installed by zktm.
// Measured against the least any printing of the page costs in the same run: writing the
// bytes of a one-page job of the same page to a file with WriteFile.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "printing_machine.h"
#include "windows.h"

namespace {

constexpr int kPolylines = 2000;
constexpr int kTriangles = 2000;

// The page's paths, in fractions of the printable area so that any paper takes them.
struct PagePaths {
  std::vector<std::array<double, 6>> polylines;  // three points
  std::vector<std::array<double, 6>> triangles;
  std::vector<COLORREF> colours;

  PagePaths() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> where(0.02, 0.95), step(0.0, 0.02);
    for (int i = 0; i < kPolylines + kTriangles; ++i) {
      const double x = where(rng), y = where(rng);
      auto& shape = i < kPolylines ? polylines.emplace_back() : triangles.emplace_back();
      shape = {x, y, x + step(rng), y + step(rng), x + step(rng), y - step(rng) + 0.01};
      colours.push_back(RGB(rng() % 256, rng() % 256, rng() % 256));
    }
  }
};

const PagePaths& Paths() {
  static const PagePaths* paths = new PagePaths;
  return *paths;
}

// Made on first use and removed, root and all, when the program ends.
zkbench::PrintingMachine& Machine() {
  static zkbench::PrintingMachine machine("bench_vector_pages");
  return machine;
}

// Prints the page; false when a call failed.
bool PrintPage(HDC dc) {
  const PagePaths& paths = Paths();
  if (StartPage(dc) <= 0) return false;
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  const auto at = [&](double fx, double fy) {
    return POINT{static_cast<LONG>(fx * width), static_cast<LONG>(fy * height)};
  };
  const HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (const auto& line : paths.polylines) {
    const POINT points[] = {at(line[0], line[1]), at(line[2], line[3]), at(line[4], line[5])};
    Polyline(dc, points, 3);
  }
  SelectObject(dc, GetStockObject(NULL_PEN));
  for (size_t i = 0; i < paths.triangles.size(); ++i) {
    const auto& shape = paths.triangles[i];
    const POINT points[] = {at(shape[0], shape[1]), at(shape[2], shape[3]), at(shape[4], shape[5])};
    const HBRUSH brush = CreateSolidBrush(paths.colours[i]);
    const HGDIOBJ previous = SelectObject(dc, brush);
    Polygon(dc, points, 3);
    SelectObject(dc, previous);
    DeleteObject(brush);
  }
  SelectObject(dc, pen);
  return EndPage(dc) > 0;
}

// Pages of one open document: each iteration prints one more page.
void BM_VectorPage_Printed(benchmark::State& state) {
  static const zkbench::OpenDocument document(Machine());
  zkbench::MeasurePrintedPages(state, document, PrintPage);
}
BENCHMARK(BM_VectorPage_Printed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the bytes of a one-page job of the same page written to a file of the
// same machine.
void BM_VectorPage_WriteFileOnly(benchmark::State& state) {
  zkbench::MeasureWriteFileOnly(state, Machine().OnePageJob(PrintPage));
}
BENCHMARK(BM_VectorPage_WriteFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
