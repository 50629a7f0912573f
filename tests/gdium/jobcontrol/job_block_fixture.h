// A PDEV built by hand for the blocks of a job: the document test's recording printer, a
// model of its own whose capability bits a test sets, the document's buffers, and the
// job-information fields the escapes would fill.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/job_info.h"
#include "gdium/core/document_fixture.h"

namespace jobtest {

class JobBlockTest : public doctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    Pdev().model.info = model_.get();
    Pdev().devmode.dm.dmPaperWidth = 2100;
    Pdev().devmode.dm.dmPaperLength = 2970;
  }
  void TearDown() override {
    FreeJobInfo(Pdev().job);
    DocumentTest::TearDown();
  }

  // The buffers DrvStartDoc would allocate, once the pipeline and colour mode are set.
  void AllocateBuffers() { ASSERT_TRUE(AllocateDocumentBuffers(Pdev())); }

  void SetCapabilities(CAPFLAGS flags) { model_->capFlags = flags; }
  void Store(JobField field, std::string_view bytes) {
    ASSERT_TRUE(StoreJobBlock(Pdev().job, field, bytes.data(), static_cast<DWORD>(bytes.size())));
  }

  // Everything written so far, as the port received it.
  std::string Written() {
    EXPECT_TRUE(FlushOutput(Pdev()));
    return Port().bytes;
  }

 private:
  std::unique_ptr<MODELINFO> model_ = std::make_unique<MODELINFO>();
};

}  // namespace jobtest
