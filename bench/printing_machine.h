// A scratch machine for the print-path benchmarks: zktm installs the default colour
// model's printer on a fresh root, documents are opened on it with their output in a file
// of that machine, and a one-page job's bytes can be read back for the write-only floor.
#pragma once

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

}  // namespace zkbench
