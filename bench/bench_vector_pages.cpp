// Vector pages per second: a page of many small paths (short polylines and filled
// triangles) printed through the GDI client, the engine and the rendering library to an
// output file, on a scratch machine with the default colour model installed by zktm.
// Measured against the least any printing of the page costs in the same run: writing the
// bytes of a one-page job of the same page to a file with WriteFile.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace {

constexpr char16_t kPrinter[] = u"Bench Printer";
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

// A printer of the real driver on its own machine.
class BenchMachine {
 public:
  BenchMachine() {
    const zktest::ProgramResult installed = zktest::RunProgram(
        ZKTM_BINARY, {"--root", root_.path(), "install", "--printer", "Bench Printer", "--port", "C:\\port.prn"});
    if (installed.exitCode != 0) Abort("zktm install: " + installed.err);
    zk::SetRoot(root_.path());
  }

  // A device context with a document open on the output file `output`.
  static HDC OpenDocument(const char16_t* output) {
    const HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    if (dc == nullptr) Abort("CreateDCW");
    const DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), u"bench", output, nullptr, 0};
    if (StartDocW(dc, &document) <= 0) Abort("StartDocW");
    return dc;
  }

  // Prints the page; false when a call failed.
  static bool PrintPage(HDC dc, const PagePaths& paths) {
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

  // A whole job of one page, as its output file holds it.
  std::string OnePageJob(const PagePaths& paths) const {
    const HDC dc = OpenDocument(u"C:\\one-page.prn");
    const bool printed = PrintPage(dc, paths) && EndDoc(dc) > 0;
    DeleteDC(dc);
    return printed ? root_.ReadHostFile("drive/c/one-page.prn") : std::string();
  }

  [[noreturn]] static void Abort(const std::string& what) {
    std::fprintf(stderr, "bench_vector_pages: %s failed (error %u)\n", what.c_str(), GetLastError());
    std::exit(1);
  }

 private:
  zktest::ScratchRoot root_;
};

const PagePaths& Paths() {
  static const PagePaths* paths = new PagePaths;
  return *paths;
}

// Made on first use and removed, root and all, when the program ends.
BenchMachine& Machine() {
  static BenchMachine machine;
  return machine;
}

// The document the page benchmark adds its pages to, ended before the machine goes.
class OpenDocument {
 public:
  OpenDocument() : dc_((Machine(), BenchMachine::OpenDocument(u"C:\\bench.prn"))) {}
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  ~OpenDocument() {
    EndDoc(dc_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

void SetPages(benchmark::State& state) {
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Pages of one open document: each iteration prints one more page.
void BM_VectorPage_Printed(benchmark::State& state) {
  static OpenDocument document;
  for (auto _ : state) {
    if (!BenchMachine::PrintPage(document.dc(), Paths())) {
      state.SkipWithError("a page failed");
      break;
    }
  }
  SetPages(state);
}
BENCHMARK(BM_VectorPage_Printed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the bytes of a one-page job of the same page written to a file of the
// same machine.
void BM_VectorPage_WriteFileOnly(benchmark::State& state) {
  const std::string job = Machine().OnePageJob(Paths());
  if (job.empty()) {
    state.SkipWithError("the one-page job failed");
    return;
  }
  const HANDLE file =
      CreateFileW(u"C:\\floor.prn", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    state.SkipWithError("CreateFileW failed");
    return;
  }
  for (auto _ : state) {
    DWORD written = 0;
    WriteFile(file, job.data(), static_cast<DWORD>(job.size()), &written, nullptr);
    benchmark::DoNotOptimize(written);
  }
  CloseHandle(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(job.size()));
  SetPages(state);
}
BENCHMARK(BM_VectorPage_WriteFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
