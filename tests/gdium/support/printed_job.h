// Jobs printed in-process the way an application prints them: printers of the real driver,
// installed once per test binary by zktm on a scratch machine, a record merged by the
// driver from the test's changes, pages drawn through the GDI client, and the job read
// back from its output file through the job decoder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "devmode_layout.h"
#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winspool.h"

namespace zktest {

// The models the fixture installs, each as a printer of the same name.
inline constexpr char16_t kVectorColourModel[] = u"Valmiro ZKTM C3530";  // A3 colour, vector
inline constexpr char16_t kRasterColourModel[] = u"Valmiro ZKTM C2620";  // raster pipeline
inline constexpr char16_t kMonoModel[] = u"Valmiro ZKTM M4540";          // monochrome, vector

using RecordChange = std::function<void(DRVDEVMODE&)>;
using PageDrawing = std::function<void(HDC)>;

struct PrintedJob {
  bool printed = false;  // every call of the job succeeded
  std::string failure;   // which call failed, when one did
  std::string bytes;
  std::vector<zkdecode::Item> items;

  std::span<const std::uint8_t> Bytes() const {
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
};

class PrintedJobTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new ScratchRoot;
    for (const char16_t* model : {kVectorColourModel, kRasterColourModel, kMonoModel}) {
      const std::string name = Narrow(model);
      const ProgramResult installed =
          RunProgram(ZKTM_BINARY, {"--root", root_->path(), "install", "--model", name, "--printer", name});
      ASSERT_EQ(installed.exitCode, 0) << name << ": " << installed.err;
    }
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override { zk::SetRoot(root_->path()); }

  // The printer's record with `change` applied, merged and validated by the driver.
  static bool MergedRecord(const char16_t* printer, const RecordChange& change, DRVDEVMODE& record) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &handle, nullptr)) return false;
    DRVDEVMODE asked{};
    bool ok = DocumentPropertiesW(nullptr, handle, const_cast<LPWSTR>(printer), &asked.dm, nullptr, DM_OUT_BUFFER) ==
              IDOK;
    if (ok && change) {
      change(asked);
      ok = DocumentPropertiesW(nullptr, handle, const_cast<LPWSTR>(printer), &record.dm, &asked.dm,
                               DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
    } else if (ok) {
      record = asked;
    }
    ClosePrinter(handle);
    return ok;
  }

  // Prints one page per drawing on `printer` with the record changed by `change`.
  static PrintedJob Print(const char16_t* printer, const RecordChange& change, const std::vector<PageDrawing>& pages) {
    PrintedJob job;
    DRVDEVMODE record{};
    if (!MergedRecord(printer, change, record)) return Failed(job, "the record could not be merged");
    const HDC dc = CreateDCW(nullptr, printer, nullptr, &record.dm);
    if (!dc) return Failed(job, "CreateDCW");
    const DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), u"test job", kOutput, nullptr, 0};
    bool ok = StartDocW(dc, &document) > 0;
    if (!ok) job.failure = "StartDoc";
    for (size_t i = 0; ok && i < pages.size(); ++i) {
      ok = StartPage(dc) > 0;
      if (ok) pages[i](dc);
      ok = ok && EndPage(dc) > 0;
      if (!ok) job.failure = "page " + std::to_string(i + 1);
    }
    if (ok && EndDoc(dc) <= 0) {
      ok = false;
      job.failure = "EndDoc";
    }
    DeleteDC(dc);
    job.printed = ok;
    job.bytes = root_->ReadHostFile(kOutputHostFile);
    job.items = zkdecode::Decode(job.Bytes());
    return job;
  }

 private:
  static std::string Narrow(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }
  static PrintedJob Failed(PrintedJob& job, const std::string& what) {
    job.failure = what + " (error " + std::to_string(GetLastError()) + ")";
    return job;
  }

  static constexpr char16_t kOutput[] = u"C:\\test-job.prn";
  static constexpr char kOutputHostFile[] = "drive/c/test-job.prn";
  static inline ScratchRoot* root_ = nullptr;
};

}  // namespace zktest
