// Every model the driver ships loads: on a machine whose driver directory holds the
// shipped data (as the build gathers it), each driver name of ZKTM.DAT and RNVU.DAT loads
// from its files with every listed index valid, leaves caches of the right sizes in its
// family's folder, and the rendering side takes those caches back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model_data.h"
#include "model_files.h"
#include "model_syntax.h"
#include "model_validate.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr char kDriverDirectory[] = "drive/c/Windows/System32/spool/drivers/x64/3";
constexpr char kZktmFolder[] = "drive/c/ProgramData/Valmiro/Drv/ZKTM";
constexpr char16_t kDependentFiles[] = u"ZKTM_UI.DLL\0ZKTM.CAP\0ZKTM.VER\0ZKTM.DAT\0RNVU.DAT\0";

struct ShippedModel {
  std::u16string driverName;
  DriverFamilyIndex family;
};

// The driver names of an index: its sections but [Common] and [General].
std::vector<std::u16string> DriverNames(const char16_t* index) {
  WCHAR names[4096];
  const DWORD length = GetPrivateProfileSectionNamesW(names, 4096, index);
  std::vector<std::u16string> drivers;
  for (DWORD at = 0; at < length;) {
    const std::u16string name = names + at;
    at += static_cast<DWORD>(name.size()) + 1;
    if (lstrcmpiW(name.c_str(), u"Common") != 0 && lstrcmpiW(name.c_str(), u"General") != 0) drivers.push_back(name);
  }
  return drivers;
}

void RegisterDriver(const std::u16string& driverName) {
  const std::u16string path =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" + driverName;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"Dependent Files", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kDependentFiles),
                 sizeof kDependentFiles);
  RegCloseKey(key);
}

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
    if (!fs::exists(fs::path(ZK_SHIPPED_DATA) / "ZKTM.DAT")) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    const fs::path driverDirectory = fs::path(root_.path()) / kDriverDirectory;
    fs::create_directories(driverDirectory);
    for (const auto& entry : fs::directory_iterator(ZK_SHIPPED_DATA))
      fs::copy_file(entry.path(), driverDirectory / entry.path().filename());
    fs::create_directories(fs::path(root_.path()) / kZktmFolder);
    zk::SetMachineSetting("program_path", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UI.DLL");
    for (int family = 0; family < kFamilyCount; ++family) {
      const std::u16string index =
          std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\") + kDriverFamilies[family].indexFile;
      for (const std::u16string& name : DriverNames(index.c_str())) {
        models_.push_back({name, static_cast<DriverFamilyIndex>(family)});
        RegisterDriver(name);
      }
    }
    ModelDataAttach();
  }
  void TearDown() override { ModelDataDetach(); }

  zktest::ScratchRoot root_;
  std::vector<ShippedModel> models_;
};

TEST_F(ShippedModelsTest, EveryShippedModelLoads) {
  ASSERT_GE(models_.size(), 6u);
  for (const ShippedModel& model : models_) {
    const std::string name = zk::Utf16ToUtf8(model.driverName);
    LoadModelData(model.driverName.c_str(), nullptr, FALSE);
    const MODELINFO* info = FindModelInfo(model.driverName.c_str());
    ASSERT_NE(info, nullptr) << name;
    const COMMONDATA* common = FindModelCommonData(model.driverName.c_str());
    EXPECT_GT(common->paperRows, 0) << name;
    for (const GRAYTABLE& table : common->grayTables) EXPECT_GT(table.width * table.height, 0) << name;
    EXPECT_TRUE(IsValidModelInfo(*info, common->paperRows)) << name;

    // Nothing the model lists was out of range.
    MODELFILES files;
    LocateModelFiles(model.family, model.driverName.c_str(), files);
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
  for (const ShippedModel& model : models_) loaded.push_back(*FindModelInfo(model.driverName.c_str()));
  ModelDataDetach();
  ModelDataAttach();
  for (size_t i = 0; i < models_.size(); ++i) {
    if (models_[i].family != kOwnFamily) continue;
    LoadModelDataFromCaches(models_[i].driverName.c_str(), nullptr);
    const MODELINFO* info = FindModelInfo(models_[i].driverName.c_str());
    ASSERT_NE(info, nullptr) << zk::Utf16ToUtf8(models_[i].driverName);
    EXPECT_EQ(std::memcmp(info, &loaded[i], sizeof *info), 0) << zk::Utf16ToUtf8(models_[i].driverName);
  }
}

}  // namespace
