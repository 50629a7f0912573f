// A caller's view of a model: the paper list of the caller's locale and the caller's
// finisher, never written into the shared entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/support/model_machine.h"
#include "model_data.h"
#include "model_view.h"
#include "zk/platform.h"

namespace {

using zktest::kA3Model;
using zktest::ModelMachine;

TEST(ModelViewTest, PaperListForTheCountry) {
  enum Pick { General, Inch, Metric };
  struct Row {
    CAPFLAGS capFlags;
    WORD inchCount, mmCount;
    DWORD country;
    Pick pick;
  };
  const Row rows[] = {
      {0, 2, 3, 1, Inch},       // United States
      {0, 2, 3, 2, Inch},       // Canada
      {0, 2, 3, 52, Inch},
      {0, 2, 3, 507, Inch},
      {0, 2, 3, 598, Inch},
      {0, 2, 3, 599, Metric},
      {0, 2, 3, 44, Metric},
      {0, 2, 3, 49, Metric},
      {0, 2, 3, 81, Metric},
      {0, 2, 3, 0, Metric},
      {0, 0, 3, 1, General},    // no inch list: the general one
      {0, 2, 0, 49, General},   // no metric list: the general one
      {0, 0, 0, 49, General},
      {CAP_JAPAN, 2, 3, 1, General},
      {CAP_JAPAN, 2, 3, 49, General},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    MODELINFO info;
    std::memset(&info, 0, sizeof info);
    info.capFlags = rows[i].capFlags;
    info.paper.count = 1;
    info.paperInch.count = rows[i].inchCount;
    info.paperMm.count = rows[i].mmCount;
    const PAPERLIST* expected = rows[i].pick == Inch ? &info.paperInch : rows[i].pick == Metric ? &info.paperMm : &info.paper;
    EXPECT_EQ(&ChoosePaperList(info, rows[i].country), expected) << "row " << i;
  }
}

// Two users of one model, in two locales, with and without a finisher: each sees their
// own list and finisher, and the shared entry (and its cache) keeps neither.
TEST(ModelViewTest, CallersKeepTheirOwnState) {
  ModelMachine machine;
  LoadModelData(kA3Model, nullptr, FALSE);
  const MODELINFO* info = FindModelInfo(kA3Model);
  MODELINFO before;
  std::memcpy(&before, info, sizeof before);

  zk::SetMachineSetting("lcid", "0x0409");
  MODELVIEW american;
  ASSERT_TRUE(GetModelView(kA3Model, &american));
  american.finisherType |= kFinisherInstalled;
  zk::SetMachineSetting("lcid", "0x0407");
  MODELVIEW german;
  ASSERT_TRUE(GetModelView(kA3Model, &german));

  EXPECT_EQ(american.papers, &info->paperInch);
  EXPECT_EQ(german.papers, &info->paperMm);
  EXPECT_EQ(american.finisherType, info->finisherType | kFinisherInstalled);
  EXPECT_EQ(german.finisherType & kFinisherInstalled, 0);
  EXPECT_EQ(american.info, info);
  EXPECT_EQ(american.defaults, FindModelDefaults(kA3Model));
  EXPECT_EQ(american.common, FindModelCommonData(kA3Model));
  EXPECT_EQ(std::memcmp(info, &before, sizeof before), 0) << "the shared entry is unchanged";

  // The cache does not depend on the locale that wrote it.
  const std::string cache = machine.Read(std::string(zktest::kZktmFolder) + "/ZKA3TEST.cah");
  LoadModelData(kA3Model, nullptr, TRUE);
  EXPECT_EQ(machine.Read(std::string(zktest::kZktmFolder) + "/ZKA3TEST.cah"), cache);
}

TEST(ModelViewTest, ANonJapaneseModelWithoutLocalListsUsesTheGeneralList) {
  ModelMachine machine;
  LoadModelData(zktest::kA4Model, nullptr, FALSE);
  for (const char* lcid : {"0x0409", "0x0407"}) {
    zk::SetMachineSetting("lcid", lcid);
    MODELVIEW view;
    ASSERT_TRUE(GetModelView(zktest::kA4Model, &view)) << lcid;
    EXPECT_EQ(view.papers, &view.info->paper) << lcid;
    EXPECT_EQ(view.papers->count, 3) << lcid;
  }
  MODELVIEW view;
  EXPECT_FALSE(GetModelView(kA3Model, &view)) << "not loaded";
}

}  // namespace
