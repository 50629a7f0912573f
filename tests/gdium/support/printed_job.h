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

// The HP-GL/2 instructions of a stream as mnemonic and parameters ("IP0,0,1016,1016").
inline std::vector<std::string> Instructions(const std::vector<zkdecode::Item>& items) {
  std::vector<std::string> out;
  for (const zkdecode::Item& item : items)
    if (item.kind == zkdecode::ItemKind::Hpgl) out.push_back(item.text + item.detail);
  return out;
}

inline std::string Joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& entry : list) text += entry + " ";
  return text;
}

// The index of the first instruction from `from` on that is `want` (a prefix when it ends
// in "*"); the size of `actual` when there is none.
inline size_t Find(const std::vector<std::string>& actual, const std::string& want, size_t from = 0) {
  const bool prefix = !want.empty() && want.back() == '*';
  const std::string stem = prefix ? want.substr(0, want.size() - 1) : want;
  for (size_t at = from; at < actual.size(); ++at)
    if (prefix ? actual[at].starts_with(stem) : actual[at] == stem) return at;
  return actual.size();
}

// Whether `expected` occurs in `actual` in this order.
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& actual,
                                          const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& want : expected) {
    at = Find(actual, want, at);
    if (at == actual.size()) return ::testing::AssertionFailure() << "no " << want << " in order in: " << Joined(actual);
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The colour setting (ColorPrint 1 colour, 8 grey); the public colour field must agree, or
// the merge switches it back.
inline RecordChange ColourSetting(SHORT mode) {
  return [mode](DRVDEVMODE& record) {
    record.ColorPrint = mode;
    record.dm.dmColor = mode == 1 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  };
}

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
