// The RNVU build of the model data code: its own index, its own cache folder, and its
// rendering side reading the caches that the user-interface side (a ZKTM build) writes
// for RNVU models (the committed images that common_tests checks that side against).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/support/model_machine.h"
#include "data_files.h"
#include "fixtures/fixture_files.h"
#include "model_data.h"

namespace {

using zktest::kA3Model;
using zktest::kRnvuModel;
using zktest::ModelMachine;

const std::string kRnvuModelCache = std::string(zktest::kRnvuFolder) + "/RNJTEST.cah";
const std::string kRnvuCommonCache = std::string(zktest::kRnvuFolder) + "/TESTGRAY.cah";

std::string Golden(const std::string& name) {
  return zktest::ReadFixture(std::string(ZK_MODEL_GOLDEN) + "/" + name);
}

TEST(RnvuFamilyTest, TheLibrarysOwnIndexIsRnvuDat) {
  ModelMachine machine;
  WCHAR value[kDataValueChars];
  EXPECT_EQ(GetDataFileValue(kRnvuModel, u"DefaultFile", value, FALSE), 11u);
  EXPECT_EQ(std::u16string(value), u"RNJTEST.INI");
  EXPECT_EQ(GetDataFileValue(kA3Model, u"DefaultFile", value, FALSE), 0u);
}

// The RNVU rendering library takes the caches the user-interface library wrote into the
// RNVU folder.
TEST(RnvuFamilyTest, RenderingSideReadsTheRnvuFolder) {
  ModelMachine machine;
  machine.root().WriteHostFile(kRnvuModelCache, Golden("RNJTEST.cah"));
  machine.root().WriteHostFile(kRnvuCommonCache, Golden("TESTGRAY.cah"));
  DATAVERSION stamps = {};
  EXPECT_TRUE(LoadModelDataFromCaches(kRnvuModel, &stamps));
  EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 4), (std::vector<WORD>{3, 2, 7, 2}));
  const MODELINFO* info = FindModelInfo(kRnvuModel);
  ASSERT_NE(info, nullptr);
  MODELCACHE golden;
  const std::string bytes = Golden("RNJTEST.cah");
  ASSERT_EQ(bytes.size(), sizeof golden);
  std::memcpy(&golden, bytes.data(), sizeof golden);
  EXPECT_EQ(std::memcmp(info, &golden.entry.info, sizeof *info), 0);
  EXPECT_EQ(FindModelCommonData(kRnvuModel)->paperRows, 8);
  EXPECT_EQ(FindModelCommonData(kRnvuModel)->grayTables[2].width, 16);
}

TEST(RnvuFamilyTest, RenderingSideNeverReadsTheZktmFolder) {
  ModelMachine machine;
  machine.root().WriteHostFile(std::string(zktest::kZktmFolder) + "/RNJTEST.cah", Golden("RNJTEST.cah"));
  machine.root().WriteHostFile(std::string(zktest::kZktmFolder) + "/TESTGRAY.cah", Golden("TESTGRAY.cah"));
  LoadModelDataFromCaches(kRnvuModel, nullptr);
  EXPECT_EQ(FindModelInfo(kRnvuModel), nullptr);
}

// Built for RNVU, the user-interface side keeps its own family's caches in the RNVU
// folder and another family's in theirs.
TEST(RnvuFamilyTest, UserInterfaceSideWritesEachFamilysFolder) {
  ModelMachine machine;
  std::filesystem::create_directories(machine.root().path() + "/" + zktest::kRnvuFolder);
  LoadModelData(kRnvuModel, nullptr, FALSE);
  EXPECT_EQ(machine.Size(kRnvuModelCache), 18556);
  EXPECT_EQ(machine.Read(kRnvuModelCache), Golden("RNJTEST.cah"));
  LoadModelData(kA3Model, nullptr, FALSE);
  EXPECT_EQ(machine.Size(std::string(zktest::kZktmFolder) + "/ZKA3TEST.cah"), 18556);
  EXPECT_FALSE(machine.Exists(std::string(zktest::kRnvuFolder) + "/ZKA3TEST.cah"));
}

}  // namespace
