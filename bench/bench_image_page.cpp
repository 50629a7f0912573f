// Image pages per second: a page holding one large photograph (the demo picture, 2400 ×
// 1600 pixels at 24 bits) printed through the GDI client, the engine and the rendering
// library's vector pipeline to an output file, on a scratch machine with the default
// colour model installed by zktm. Measured against the least any printing of the page
// costs in the same run: writing the bytes of a one-page job of the same page to a file
// with WriteFile.
#include <benchmark/benchmark.h>

#include <string>

#include "demo/demo_picture.h"
#include "printing_machine.h"
#include "windows.h"

namespace {

constexpr int kPictureWidth = 2400;
constexpr int kPictureHeight = 1600;

const zktm::DemoPicture& Picture() {
  static const zktm::DemoPicture* picture = new zktm::DemoPicture(zktm::MakeDemoPicture(kPictureWidth, kPictureHeight));
  return *picture;
}

// Made on first use and removed, root and all, when the program ends.
zkbench::PrintingMachine& Machine() {
  static zkbench::PrintingMachine machine("bench_image_page");
  return machine;
}

// The photograph across the printable area, its proportions kept; false when a call failed.
bool PrintPage(HDC dc) {
  if (StartPage(dc) <= 0) return false;
  const int width = GetDeviceCaps(dc, HORZRES) * 9 / 10;
  const int height = width * kPictureHeight / kPictureWidth;
  const zktm::DemoPicture& picture = Picture();
  const bool drawn = StretchDIBits(dc, width / 18, width / 18, width, height, 0, 0, kPictureWidth, kPictureHeight,
                                   picture.bits.data(), &picture.info, DIB_RGB_COLORS, SRCCOPY) > 0;
  return EndPage(dc) > 0 && drawn;
}

// Pages of one open document: each iteration prints one more page.
void BM_ImagePage_Printed(benchmark::State& state) {
  static const zkbench::OpenDocument document(Machine());
  zkbench::MeasurePrintedPages(state, document, PrintPage);
}
BENCHMARK(BM_ImagePage_Printed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the bytes of a one-page job of the same page written to a file of the
// same machine.
void BM_ImagePage_WriteFileOnly(benchmark::State& state) {
  zkbench::MeasureWriteFileOnly(state, Machine().OnePageJob(PrintPage));
}
BENCHMARK(BM_ImagePage_WriteFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
