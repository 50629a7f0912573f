// The tables the job header and the page set-up share.
#include <gtest/gtest.h>

#include <string>

#include "jobcontrol/job_tables.h"

namespace {

TEST(JobTables, PapersSourcesAndMedia) {
  EXPECT_EQ(FindJobPaper(9).pclSize, 26);
  EXPECT_STREQ(FindJobPaper(1).pjlLongEdgeName, "LETTERLONGEDGE");
  // A code with no entry falls back to the entry whose code is 9, so a lookup still yields a paper
  // record.
  EXPECT_EQ(FindJobPaper(12345).code, 9) << "an unknown paper is A4";
  EXPECT_TRUE(IsCustomPaperCode(263));
  EXPECT_TRUE(IsCustomPaperCode(400));
  EXPECT_FALSE(IsCustomPaperCode(278));
  // The flag changes only some sources: source 4 maps to 2 with it set and to 4 without.
  EXPECT_EQ(PclPaperSource(4, true), 2);
  EXPECT_EQ(PclPaperSource(4, false), 4);
  EXPECT_EQ(PclPaperSource(515, false), 7);
  EXPECT_EQ(PjlTrayNumber(259), 3);
  EXPECT_EQ(SourceForPaper(1, 258), 4);
  EXPECT_STREQ(FindJobMedia(1, 3).pjlWeight, "MEDIUM\n");
  EXPECT_STREQ(FindJobMedia(1, 30).pjlType, "USERTYPE8\n");
  // A user type carries a PJL type line but no weight line, so the weight field is null.
  EXPECT_EQ(FindJobMedia(1, 30).pjlWeight, nullptr);
  EXPECT_STREQ(FindJobMedia(513, 3).name, "Letterhead");
  EXPECT_EQ(FindJobMedia(513, 3).pjlType, nullptr);
  EXPECT_STREQ(FindJobMedia(7, 3).name, "");
}

}  // namespace
