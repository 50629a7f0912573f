// Every model the driver ships loads: on a machine whose driver directory holds the
// shipped data (as the build gathers it), each driver name of ZKTM.DAT and RNVU.DAT loads
// from its files with every listed index valid, leaves caches of the right sizes in its
// family's folder, and the rendering side takes those caches back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model_data.h"
#include "model_files.h"
#include "model_syntax.h"
#include "model_validate.h"
#include "common/support/shipped_machine.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

// How many items a list key of the model names, before any is dropped.
int ListedItems(const MODELFILES& files, const char16_t* key) {
  WCHAR value[1024];
  if (ReadModelString(files, u"PRINTERINFO", key, value, 1024) == 0) return -1;
  DWORD numbers[64];
  return model_syntax::ParseNumberList(value, numbers, 64);
}

class ShippedModelsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    machine_ = std::make_unique<zktest::ShippedMachine>();
  }
  const std::vector<zktest::ShippedDriver>& models() const { return machine_->drivers(); }

  std::unique_ptr<zktest::ShippedMachine> machine_;
};

TEST_F(ShippedModelsTest, EveryShippedModelLoads) {
  ASSERT_GE(models().size(), 6u);
  for (const zktest::ShippedDriver& model : models()) {
    const std::string name = zk::Utf16ToUtf8(model.name);
    LoadModelData(model.name.c_str(), nullptr, FALSE);
    const MODELINFO* info = FindModelInfo(model.name.c_str());
    ASSERT_NE(info, nullptr) << name;
    const COMMONDATA* common = FindModelCommonData(model.name.c_str());
    EXPECT_GT(common->paperRows, 0) << name;
    for (const GRAYTABLE& table : common->grayTables) EXPECT_GT(table.width * table.height, 0) << name;
    EXPECT_TRUE(IsValidModelInfo(*info, common->paperRows)) << name;

    // Nothing the model lists was out of range.
    MODELFILES files;
    LocateModelFiles(model.family, model.name.c_str(), files);
    ASSERT_NE(files.defaultFile[0], 0) << name;
    EXPECT_NE(files.stamps[kStampDefaultFile], 0) << name << ": a model file without a version";
    const struct {
      const char16_t* key;
      WORD kept;
    } lists[] = {{u"PaperSize", info->paper.count},     {u"PaperSize_inch", info->paperInch.count},
                 {u"PaperSize_mm", info->paperMm.count}, {u"Source", info->sources.count},
                 {u"PaperType", info->paperTypes.count}, {u"MediaType", info->mediaTypes.count}};
    for (const auto& list : lists) {
      const int listed = ListedItems(files, list.key);
      if (listed >= 0) {
        EXPECT_EQ(listed, list.kept) << name << " " << zk::Utf16ToUtf8(list.key);
      }
    }

    WCHAR cachePath[MAX_PATH];
    ASSERT_TRUE(GetCacheFilePath(model.family, files.defaultFileName, cachePath)) << name;
    std::string host;
    ASSERT_TRUE(zk::MapPath(cachePath, host));
    EXPECT_EQ(fs::exists(host) ? fs::file_size(host) : 0, kModelCacheBytes) << name;
  }

  // The rendering side of each family takes the same models back from the caches alone.
  std::vector<MODELINFO> loaded;
  for (const zktest::ShippedDriver& model : models()) loaded.push_back(*FindModelInfo(model.name.c_str()));
  ModelDataDetach();
  ModelDataAttach();
  for (size_t i = 0; i < models().size(); ++i) {
    if (models()[i].family != kOwnFamily) continue;
    LoadModelDataFromCaches(models()[i].name.c_str(), nullptr);
    const MODELINFO* info = FindModelInfo(models()[i].name.c_str());
    ASSERT_NE(info, nullptr) << zk::Utf16ToUtf8(models()[i].name);
    EXPECT_EQ(std::memcmp(info, &loaded[i], sizeof *info), 0) << zk::Utf16ToUtf8(models()[i].name);
  }
}

}  // namespace
