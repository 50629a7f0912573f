// A PDEV on a shipped model whose printer writes to a recording port: the document test's
// machine, with the models of the shipped data loaded once for the suite. A test picks a
// model, changes the PDEV's working record (A4, simplex, one copy unless it says
// otherwise) and writes the job's header and trailer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pdev.h"
#include "core/pdev_init.h"
#include "devmode_defaults.h"
#include "gdium/core/document_fixture.h"
#include "jobcontrol/job_header.h"
#include "model_data.h"
#include "support/run_program.h"
#include "support/scratch_root.h"
#include "zk/platform.h"

namespace headertest {

// The shipped models the header tests use, with the capability bits that set them apart.
inline constexpr char kC3530[] = "Valmiro ZKTM C3530";  // bit 25
inline constexpr char kC2620[] = "Valmiro ZKTM C2620";  // bit 26
inline constexpr char kC5060[] = "Valmiro ZKTM C5060";  // bit 27
inline constexpr char kM4540[] = "Valmiro ZKTM M4540";  // none of them, monochrome
inline constexpr char kC2210[] = "Valmiro RNVU C2210";  // bit 26, the other family's data

using RecordChange = std::function<void(DRVDEVMODE&)>;

class HeaderTest : public doctest::DocumentTest {
 protected:
  static void SetUpTestSuite() {
    modelRoot_ = new zktest::ScratchRoot;
    for (const char* model : {kC3530, kC2620, kC5060, kM4540, kC2210}) {
      const auto installed = zktest::RunProgram(
          ZKTM_BINARY, {"--root", modelRoot_->path(), "install", "--model", model, "--printer", model});
      ASSERT_EQ(installed.exitCode, 0) << installed.err;
    }
    zk::SetMachineSetting("program_path", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UM.DLL");
    ModelDataAttach();
    for (const char* model : {kC3530, kC2620, kC5060, kM4540, kC2210}) {
      DATAVERSION stamps{};
      LoadModelData(zk::Utf8ToUtf16(model).c_str(), &stamps, FALSE);
      ASSERT_NE(FindModelInfo(zk::Utf8ToUtf16(model).c_str()), nullptr) << model;
      (*stamps_)[model] = stamps;
    }
  }
  static void TearDownTestSuite() {
    ModelDataDetach();
    delete modelRoot_;
    modelRoot_ = nullptr;
  }

  // The PDEV on `model` with the model's defaults, on A4 simplex, then `change` made to
  // its working record and the page geometry computed again.
  void UseModel(const char* model, const RecordChange& change = {}) {
    const std::u16string name = zk::Utf8ToUtf16(model);
    MODELVIEW view{};
    ASSERT_TRUE(GetModelView(name.c_str(), &view)) << model;
    // A test may print several jobs: each starts from a fresh PDEV state and is read on
    // its own.
    FreeJobInfo(Pdev().job);
    Pdev().flags = 0;
    Pdev().document = DOCSTATE{};
    mark_ = Port().bytes.size();
    ASSERT_TRUE(InitPdevFromDevmode(Pdev(), view, (*stamps_)[model], nullptr, 0, u"Recorder", name.c_str()));
    DRVDEVMODE& dm = Pdev().devmode;
    dm.dm.dmPaperSize = DMPAPER_A4;
    dm.dm.dmPaperWidth = 2100;
    dm.dm.dmPaperLength = 2970;
    dm.dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dm.dmCopies = 1;
    // The vector pipeline's header, also on a model that prints rasters.
    dm.RasterOutput = 0;
    if (change) change(dm);
    ASSERT_TRUE(ComputePageGeometry(Pdev())) << model;
    Pdev().document.copies = static_cast<DWORD>(dm.dm.dmCopies);
  }

  void Store(JobField field, std::string_view bytes) {
    ASSERT_TRUE(StoreJobBlock(Pdev().job, field, bytes.data(), static_cast<DWORD>(bytes.size())));
  }

  // The job as the first page and DrvEndDoc write it: the header, then the trailer.
  BOOL PrintHeaderAndTrailer() {
    if (!StartDoc()) return FALSE;
    const BOOL header = WriteJobHeader(Pdev());
    if (header) Pdev().flags |= kDocHeaderWritten;
    return DrvEndDoc(Surface(), 0) && header;
  }

  // The bytes of the job that UseModel started.
  std::string Written() const { return Port().bytes.substr(mark_); }
  std::span<const std::uint8_t> Bytes() const {
    return std::span(reinterpret_cast<const std::uint8_t*>(Port().bytes.data()) + mark_, Port().bytes.size() - mark_);
  }
  // Its decoded lines and escapes ("@PJL SET QTY=1", "ESC&l0S").
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const zkdecode::Item& item : zkdecode::Decode(Bytes())) lines.push_back(item.text);
    return lines;
  }
  // Where a line or escape is in the job (-1: nowhere), and how often.
  long IndexOf(const std::string& text) const {
    const auto lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<long>(i);
    return -1;
  }
  bool Has(const std::string& text) const { return IndexOf(text) >= 0; }
  size_t CountOf(const std::string& text) const {
    const auto lines = Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
  }

  void TearDown() override {
    FreeJobInfo(Pdev().job);
    DocumentTest::TearDown();
  }

 private:
  size_t mark_ = 0;
  static inline zktest::ScratchRoot* modelRoot_ = nullptr;
  static inline std::unique_ptr<std::map<std::string, DATAVERSION>> stamps_ =
      std::make_unique<std::map<std::string, DATAVERSION>>();
};

}  // namespace headertest
