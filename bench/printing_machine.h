// A scratch machine for the print-path benchmarks: zktm installs the default colour
// model's printer on a fresh root, documents are opened on it with their output in a file
// of that machine, and a one-page job's bytes can be read back for the write-only floor
// every page benchmark is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace zkbench {

class PrintingMachine {
 public:
  explicit PrintingMachine(const char* program) : program_(program) {
    const zktest::ProgramResult installed = zktest::RunProgram(
        ZKTM_BINARY, {"--root", root_.path(), "install", "--printer", "Bench Printer", "--port", "C:\\port.prn"});
    if (installed.exitCode != 0) Abort("zktm install: " + installed.err);
    zk::SetRoot(root_.path());
  }

  // A device context with a document open on the output file `output` (a path of the machine).
  HDC OpenDocument(const char16_t* output) const {
    const HDC dc = CreateDCW(nullptr, u"Bench Printer", nullptr, nullptr);
    if (dc == nullptr) Abort("CreateDCW");
    const DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), u"bench", output, nullptr, 0};
    if (StartDocW(dc, &document) <= 0) Abort("StartDocW");
    return dc;
  }

  // The bytes of a job of the one page `print` draws; empty when it failed.
  template <typename PrintPage>
  std::string OnePageJob(PrintPage&& print) const {
    const HDC dc = OpenDocument(u"C:\\one-page.prn");
    const bool printed = print(dc) && EndDoc(dc) > 0;
    DeleteDC(dc);
    return printed ? root_.ReadHostFile("drive/c/one-page.prn") : std::string();
  }

  [[noreturn]] void Abort(const std::string& what) const {
    std::fprintf(stderr, "%s: %s failed (error %u)\n", program_, what.c_str(), GetLastError());
    std::exit(1);
  }

 private:
  const char* program_;
  zktest::ScratchRoot root_;
};

// A document on the machine that a page benchmark adds its pages to, ended before the
// machine goes.
class OpenDocument {
 public:
  explicit OpenDocument(const PrintingMachine& machine) : dc_(machine.OpenDocument(u"C:\\bench.prn")) {}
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

inline void SetPages(benchmark::State& state) {
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Pages of one open document: each iteration prints one more page with `print`.
template <typename PrintPage>
void MeasurePrintedPages(benchmark::State& state, const OpenDocument& document, PrintPage&& print) {
  for (auto _ : state) {
    if (!print(document.dc())) {
      state.SkipWithError("a page failed");
      break;
    }
  }
  SetPages(state);
}

// The floor: the bytes of a one-page job (`job`, empty when printing it failed) written
// to a file of the machine, one page an iteration.
inline void MeasureWriteFileOnly(benchmark::State& state, const std::string& job) {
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
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    WriteFile(file, job.data(), static_cast<DWORD>(job.size()), &written, nullptr);
    benchmark::DoNotOptimize(written);
  }
  CloseHandle(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(job.size()));
  SetPages(state);
}

}  // namespace zkbench
