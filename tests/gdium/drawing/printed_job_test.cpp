// The print path the drawing tests rely on: a page drawn on the default record of each
// installed model reaches the output file as one whole job.
#include <gtest/gtest.h>

#include "gdium/support/printed_job.h"

namespace {

using zktest::PrintedJobTest;

TEST_F(PrintedJobTest, AnEmptyPageIsAWholeJobOnEveryModel) {
  for (const char16_t* printer : {zktest::kVectorColourModel, zktest::kRasterColourModel, zktest::kMonoModel}) {
    const zktest::PrintedJob job = Print(printer, {}, {[](HDC) {}});
    EXPECT_TRUE(job.printed) << job.failure;
    EXPECT_NE(zkdecode::FindPjl(job.items, "EOJ NAME = \"End \""), nullptr);
    EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  }
}

}  // namespace
