// The caches of the RNVU test model, as the user-interface library (a ZKTM build) writes
// them into the RNVU folder, against the committed images. The RNVU build's tests read the
// same images as its rendering library would, so together they show the RNVU family end
// to end. Set ZKTM_UPDATE_GOLDEN=1 to rewrite the images after a deliberate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/support/cache_fields.h"
#include "common/support/model_machine.h"
#include "fixtures/fixture_files.h"
#include "model_data.h"
#include "model_syntax.h"
#include "windows.h"

namespace {

using zktest::kRnvuModel;
using zktest::ModelMachine;

std::string Golden(const std::string& name) { return std::string(ZK_MODEL_GOLDEN) + "/" + name; }

void CompareWithGolden(const std::string& actual, const std::string& golden,
                       std::vector<std::string> (*diff)(const std::string&, const std::string&)) {
  if (std::getenv("ZKTM_UPDATE_GOLDEN")) std::ofstream(Golden(golden), std::ios::binary) << actual;
  const std::vector<std::string> differences = diff(zktest::ReadFixture(Golden(golden)), actual);
  EXPECT_TRUE(differences.empty()) << golden << " differs:\n" << zktest::DescribeDiff(differences);
}

template <typename Image>
Image Decode(const std::string& bytes) {
  Image image;
  std::memset(&image, 0, sizeof image);
  std::memcpy(&image, bytes.data(), std::min(bytes.size(), sizeof image));
  return image;
}

// The decoder names what differs before it is trusted with the goldens.
TEST(CacheFieldsTest, DifferencesAreNamedByField) {
  MODELCACHE model;
  std::memset(&model, 0, sizeof model);
  model.size = kModelCacheBytes;
  model.entry.info.modelId = 12;
  const std::string expected(reinterpret_cast<const char*>(&model), sizeof model);
  model.entry.info.modelId = 77;
  model.entry.info.paper.rows[3] = 5;
  model.entry.info.ud.Copies = -2;
  lstrcpynW(model.entry.info.ud.szFont, u"Arial", kFontFaceChars);
  model.entry.infoImage[kModelInfoImageBytes - 1] = 9;
  const std::string actual(reinterpret_cast<const char*>(&model), sizeof model);
  EXPECT_EQ(zktest::DiffModelCaches(expected, actual),
            (std::vector<std::string>{"info.paper.rows[3]: expected 0 (0x0), got 5 (0x5)",
                                      "info.modelId: expected 12 (0xC), got 77 (0x4D)",
                                      "ud.UDCopies: expected 0, got -2",
                                      "ud.UDszFont: expected \"\", got \"Arial\"",
                                      "byte 18555 (no field): expected 0, got 9"}));
  EXPECT_EQ(zktest::DiffModelCaches(expected, expected.substr(0, 100)).front(), "size: expected 18556 bytes, got 100");

  COMMONCACHE common;
  std::memset(&common, 0, sizeof common);
  const std::string before(reinterpret_cast<const char*>(&common), sizeof common);
  common.papers[2].landscape.commands[7] = 0x1B;
  common.grayTables[1].thresholds[255] = 1;
  const std::string after(reinterpret_cast<const char*>(&common), sizeof common);
  EXPECT_EQ(zktest::DiffCommonCaches(before, after),
            (std::vector<std::string>{"papers[2].landscape.commands[7]: expected 0 (0x0), got 27 (0x1B)",
                                      "grayTables[1].thresholds[255]: expected 0 (0x0), got 1 (0x1)"}));
}

TEST(GoldenCacheTest, RnvuModelCachesWrittenByTheUserInterfaceSide) {
  ModelMachine machine;
  LoadModelData(kRnvuModel, nullptr, FALSE);
  const std::string modelCache = machine.Read(std::string(zktest::kRnvuFolder) + "/RNJTEST.cah");
  const std::string commonCache = machine.Read(std::string(zktest::kRnvuFolder) + "/TESTGRAY.cah");
  CompareWithGolden(modelCache, "RNJTEST.cah", zktest::DiffModelCaches);
  CompareWithGolden(commonCache, "TESTGRAY.cah", zktest::DiffCommonCaches);

  // What this model is about: an RNVU model, Japanese (the general paper list), its
  // CustomFile's stamp and values, the compression of its capability section.
  const MODELENTRY entry = Decode<MODELCACHE>(modelCache).entry;
  EXPECT_EQ(std::vector<WORD>(entry.stamps, entry.stamps + 4), (std::vector<WORD>{3, 2, 7, 2}));
  EXPECT_EQ(std::u16string(entry.info.driverName), kRnvuModel);
  EXPECT_EQ(entry.info.location, kLocationJpn);
  EXPECT_EQ(entry.info.capFlags & (CAP_JAPAN | CAP_DUPLEX | CAP_RESIDENTFONT | CAP_GL2), CAP_JAPAN | CAP_GL2);
  EXPECT_EQ(entry.info.sources.defaultIndex, -1) << "the default comes from the paper types";
  EXPECT_EQ(entry.info.ud.UiQuality, -4) << "CustomFile";
  EXPECT_EQ(entry.info.ud.Compression, 2);
  EXPECT_EQ(entry.info.ud.CompressionLevel, 9);
  EXPECT_EQ(entry.info.paperSourceMasks[1], model_syntax::kOptionMaskEjsError);
  EXPECT_EQ(Decode<COMMONCACHE>(commonCache).papers[7].landscape.commandCount, 8);
}

}  // namespace
