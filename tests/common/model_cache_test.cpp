// The caches: written whole by the user-interface side, current by their stamps, taken
// only when whole and valid; the rendering side reads them and nothing else; the store
// keeps its entries where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/support/cache_fields.h"
#include "common/support/model_machine.h"
#include "model_data.h"
#include "windows.h"

namespace {

using zktest::kA3Model;
using zktest::kA4Model;
using zktest::ModelMachine;

// The per-model cache of the A3 test driver; its name follows the driver file's stem, as
// ZKA4TEST.cah does for the A4 model later on.
const std::string kModelCache = std::string(zktest::kZktmFolder) + "/ZKA3TEST.cah";
// The family-wide cache that the A3 and A4 models share; the tests expect the model cache at 18556
// bytes and this one at 13332.
const std::string kCommonCache = std::string(zktest::kZktmFolder) + "/TESTGRAY.cah";

// Builds a cache image from raw file bytes. The image is zeroed first, and at most sizeof image
// bytes are copied. A short or empty file therefore yields an image whose missing tail is zero,
// and a long file is cut to the struct's size.
template <typename Image>
Image Decode(const std::string& bytes) {
  Image image;
  std::memset(&image, 0, sizeof image);
  // The std::min keeps the copy inside both the string and the image. For an empty string nothing
  // is copied and the all-zero image from the memset is returned.
  std::memcpy(&image, bytes.data(), std::min(bytes.size(), sizeof image));
  return image;
}

template <typename Image>
std::string Encode(const Image& image) {
  // The exact inverse of Decode for a whole image: it always gives sizeof image bytes. The tamper
  // helpers therefore write back a file of the struct's size, whatever was read.
  return std::string(reinterpret_cast<const char*>(&image), sizeof image);
}

// Copies the four stamp words in order, so they can be compared with lists such as {3, 2, 5, 1}.
std::vector<WORD> Stamps(const MODELENTRY& entry) { return std::vector<WORD>(entry.stamps, entry.stamps + 4); }

// gtest builds this fixture anew for each test, so every test starts from its own ModelMachine in
// machine_.
class ModelCacheTest : public testing::Test {
 protected:
  // Loads with no stamps and without forcing, then returns the entry the lookup finds. The load's
  // result is not checked, so callers rely on the model being found.
  const MODELINFO& Load(const char16_t* driverName = kA3Model) {
    LoadModelData(driverName, nullptr, FALSE);
    return *FindModelInfo(driverName);
  }
  // Reads the file each time it is called, so the result shows the cache as it stands after the
  // latest load or tamper.
  MODELCACHE ModelCache() const { return Decode<MODELCACHE>(machine_.Read(kModelCache)); }
  COMMONCACHE CommonCache() const { return Decode<COMMONCACHE>(machine_.Read(kCommonCache)); }
  // Sorted so that comparisons with literal name lists do not depend on the order the directory
  // gives. std::filesystem::directory_iterator throws if the folder does not exist, so callers use
  // it only on folders that are expected to exist.
  std::vector<std::string> FolderEntries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.root().path() + "/" + folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ModelMachine machine_;
};

TEST_F(ModelCacheTest, CachesOfExactSizesAppearInTheFamilyFolder) {
  Load();
  EXPECT_EQ(machine_.Size(kCommonCache), 13332);
  EXPECT_EQ(machine_.Size(kModelCache), 18556);
  EXPECT_EQ(ModelCache().size, 18556u);
  EXPECT_EQ(ModelCache().entry.loaded, 1u);
  // The stamps of the paper, preset, model and custom files, in that order. The table test below
  // raises each one in turn.
  EXPECT_EQ(Stamps(ModelCache().entry), (std::vector<WORD>{3, 2, 5, 1}));
  EXPECT_EQ(CommonCache().size, 13332u);
  // The family cache keeps only the first two stamps, those of the paper and preset files it is
  // built from.
  EXPECT_EQ(CommonCache().initData2Ver, 3);
  EXPECT_EQ(CommonCache().initData3Ver, 2);
  // Written whole and moved into place: nothing else is left in the folder.
  EXPECT_EQ(FolderEntries(zktest::kZktmFolder), (std::vector<std::string>{"TESTGRAY.cah", "ZKA3TEST.cah", "ZKTM.INI"}));
  // A second driver of the family gets its own model cache of the same size beside the first.
  Load(kA4Model);
  EXPECT_EQ(machine_.Size(std::string(zktest::kZktmFolder) + "/ZKA4TEST.cah"), 18556);
}

// A process that finds current caches takes them without reading the model files: a value
// changed without raising "Ver" does not show.
TEST_F(ModelCacheTest, CurrentCachesAreTakenAsTheyAre) {
  // The comma operator runs Load() first and then passes kModelCache, so the bytes are read after
  // the caches have been written.
  const std::string cache = machine_.Read((Load(), kModelCache));
  // Neither edit raises a "Ver" value, so the stamps stay {3, 2, 5, 1} and the caches remain
  // current.
  machine_.EditDriverFile("ZKA3TEST.INI", "wModelID=12", "wModelID=77");
  machine_.EditDriverFile("TESTPAPR.INI", "\"Letter\"", "\"Letter (US)\"");
  // Restart stands for a new process: what is in memory is gone and only the files remain.
  machine_.Restart();
  EXPECT_EQ(Load().modelId, 12);
  EXPECT_EQ(std::u16string(FindModelCommonData(kA3Model)->papers[1].name), u"Letter");
  // Taking a current cache must not rewrite it, so the file stays byte for byte as it was.
  EXPECT_EQ(machine_.Read(kModelCache), cache) << "not rewritten";
}

TEST(ModelCacheTableTest, RaisingAVerRebuilds) {
  // Each row edits one "Ver" value and gives the four stamps expected afterwards. The file's stamp
  // position takes the new value: paper 0, preset 1, model 2, custom 3.
  struct Row {
    const char* file;
    const char* from;
    const char* to;
    std::vector<WORD> stamps;
    bool commonRebuilt;
  };
  // The custom row lowers its value from 1 to 0. A rebuild follows on any difference from the
  // cached stamp, not only on a rise.
  const Row rows[] = {
      {"TESTPAPR.INI", "Ver=3", "Ver=4", {4, 2, 5, 1}, true},
      {"TESTPRST.INI", "Ver=2", "Ver=9", {3, 9, 5, 1}, true},
      {"ZKA3TEST.INI", "Ver=5", "Ver=6", {3, 2, 6, 1}, false},
      {"ZKA3CUST.INI", "Ver=1", "Ver=0", {3, 2, 5, 0}, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A fresh machine for each row, so no row sees the caches that an earlier row rebuilt.
    ModelMachine machine;
    // The first load writes caches stamped {3, 2, 5, 1}. The modelId edit on the next line shows
    // whether the model files are read again.
    LoadModelData(kA3Model, nullptr, FALSE);
    machine.EditDriverFile("ZKA3TEST.INI", "wModelID=12", "wModelID=77");
    machine.EditDriverFile(rows[i].file, rows[i].from, rows[i].to);
    // In the same process: the stamps tell the caller that the data changed.
    DATAVERSION stamps = {{3, 2, 5, 1}, {7, 7}};
    // The caller's stamps are still {3, 2, 5, 1} while the files now differ, so the load reports a
    // change. The stamps are overwritten with the new values, and the two zero words are cleared
    // from 7, 7.
    EXPECT_TRUE(LoadModelData(kA3Model, &stamps, FALSE)) << "row " << i;
    EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 4), rows[i].stamps) << "row " << i;
    EXPECT_EQ(stamps.zero[0] | stamps.zero[1], 0) << "row " << i;
    // Even a row that only touches the paper or preset file rereads the model file, which is why
    // the new 77 appears.
    EXPECT_EQ(FindModelInfo(kA3Model)->modelId, 77) << "row " << i << ": the model files were read again";
    EXPECT_EQ(Stamps(Decode<MODELCACHE>(machine.Read(kModelCache)).entry), rows[i].stamps) << "row " << i;
    // Rows that touch the model or custom file leave the family cache's two stamps at 3 and 2.
    const COMMONCACHE common = Decode<COMMONCACHE>(machine.Read(kCommonCache));
    EXPECT_EQ(std::vector<WORD>({common.initData2Ver, common.initData3Ver}),
              std::vector<WORD>(rows[i].stamps.begin(), rows[i].stamps.begin() + 2))
        << "row " << i;
    // Another process takes the new caches.
    machine.Restart();
    EXPECT_FALSE(LoadModelData(kA3Model, &stamps, FALSE)) << "row " << i;
    EXPECT_EQ(FindModelInfo(kA3Model)->modelId, 77) << "row " << i;
  }
}

// Caches that are short, long, foreign or hold an index out of range are not taken; the
// user-interface side rebuilds them.
TEST(ModelCacheTableTest, CorruptShortOrForeignModelCachesAreRebuilt) {
  using Tamper = std::function<void(std::string&)>;
  // Turns a change to the model entry into a byte tamper. It decodes the whole cache, applies the
  // change and re-encodes, so the file keeps the struct's size and only the chosen field differs.
  const auto entry = [](const std::function<void(MODELENTRY&)>& change) {
    return Tamper([change](std::string& bytes) {
      MODELCACHE cache = Decode<MODELCACHE>(bytes);
      change(cache.entry);
      bytes = Encode(cache);
    });
  };
  // taken is true only when the tampered cache is still accepted. The model id then stays 12 from
  // the cache instead of the 77 that a rebuild reads.
  struct Row {
    const char* what;
    Tamper tamper;
    bool taken;
  };
  // Apart from the untouched row, each row spoils one thing: the size, the size word, the driver
  // name, the loaded flag, a stamp, an index or count beyond its table, or a string's NUL. Any one
  // of these must be enough to reject the cache.
  const Row rows[] = {
      {"untouched", [](std::string&) {}, true},
      {"one byte short", [](std::string& b) { b.pop_back(); }, false},
      {"one byte long", [](std::string& b) { b.push_back('\0'); }, false},
      {"empty", [](std::string& b) { b.clear(); }, false},
      {"wrong size word", [](std::string& b) { b[0] = 0x7B; }, false},
      {"another driver's", entry([](MODELENTRY& e) { e.info.driverName[8] = u'Q'; }), false},
      {"not marked loaded", entry([](MODELENTRY& e) { e.loaded = 0; }), false},
      {"a word after the stamps", entry([](MODELENTRY& e) { e.zero[1] = 1; }), false},
      {"another layout's tail", entry([](MODELENTRY& e) { e.infoImage[kModelInfoImageBytes - 1] = 1; }), false},
      {"older stamps", entry([](MODELENTRY& e) { e.stamps[kStampDefaultFile] = 4; }), false},
      {"paper row beyond the table", entry([](MODELENTRY& e) { e.info.paper.rows[0] = 8; }), false},
      {"paper row past the count", entry([](MODELENTRY& e) { e.info.paper.rows[40] = 1; }), false},
      {"paper count", entry([](MODELENTRY& e) { e.info.paperMm.count = 65; }), false},
      {"paper default", entry([](MODELENTRY& e) { e.info.paper.defaultIndex = 7; }), false},
      {"source beyond the table", entry([](MODELENTRY& e) { e.info.sources.items[2] = 8; }), false},
      {"source default", entry([](MODELENTRY& e) { e.info.sources.defaultIndex = -2; }), false},
      {"paper type", entry([](MODELENTRY& e) { e.info.paperTypes.items[0] = 15; }), false},
      {"media row", entry([](MODELENTRY& e) { e.info.mediaTypes.items[4] = 27; }), false},
      {"media default", entry([](MODELENTRY& e) { e.info.mediaTypes.defaultIndex = 5; }), false},
      {"dither count", entry([](MODELENTRY& e) { e.info.ditherLine.count = 33; }), false},
      {"quality row", entry([](MODELENTRY& e) { e.info.qualityType[1] = 8; }), false},
      {"location", entry([](MODELENTRY& e) { e.info.location = 5; }), false},
      {"substitution count", entry([](MODELENTRY& e) { e.info.substCount = 31; }), false},
      {"media table row", entry([](MODELENTRY& e) { e.info.media[3].mediaIndex = 40; }), false},
      {"media table count", entry([](MODELENTRY& e) { e.info.mediaRowCount = 28; }), false},
      {"unterminated font", entry([](MODELENTRY& e) { std::fill(std::begin(e.info.ud.szFont), std::end(e.info.ud.szFont), u'A'); }), false},
      {"unterminated substitution",
       entry([](MODELENTRY& e) { std::fill(std::begin(e.info.subst[31].deviceFont), std::end(e.info.subst[31].deviceFont), u'A'); }),
       false},
      {"a caller's finisher bit", entry([](MODELENTRY& e) { e.info.finisherType |= kFinisherInstalled; }), false},
  };
  // Each row starts again on a fresh machine with a valid cache. It writes the tampered bytes
  // straight to the host file, then restarts so that the next load has to decide from the file
  // alone.
  for (size_t i = 0; i < std::size(rows); ++i) {
    ModelMachine machine;
    LoadModelData(kA3Model, nullptr, FALSE);
    std::string bytes = machine.Read(kModelCache);
    rows[i].tamper(bytes);
    machine.root().WriteHostFile(kModelCache, bytes);
    // A rebuild would read this; the cache says 12.
    machine.EditDriverFile("ZKA3TEST.INI", "wModelID=12", "wModelID=77");
    machine.Restart();
    LoadModelData(kA3Model, nullptr, FALSE);
    // A model is always expected, whether it comes from the cache or from a rebuild. The ASSERT
    // stops the row before the dereference on the next line.
    ASSERT_NE(FindModelInfo(kA3Model), nullptr) << rows[i].what;
    EXPECT_EQ(FindModelInfo(kA3Model)->modelId, rows[i].taken ? 12 : 77) << rows[i].what;
    const std::string rebuilt = machine.Read(kModelCache);
    // Even the empty, short and long rows leave a rebuilt file at the full 18556 bytes.
    EXPECT_EQ(rebuilt.size(), 18556u) << rows[i].what;
    if (!rows[i].taken) {
      // The file on disk, not just memory, holds the reread 77, which shows the bad cache was
      // replaced.
      EXPECT_EQ(Decode<MODELCACHE>(rebuilt).entry.info.modelId, 77) << rows[i].what << ": the cache was rebuilt";
    }
  }
}

TEST(ModelCacheTableTest, CorruptOrShortCommonCachesAreRebuilt) {
  using Tamper = std::function<void(std::string&)>;
  // Works like the model-entry helper: the whole family cache is decoded, changed and re-encoded
  // at sizeof(COMMONCACHE).
  const auto image = [](const std::function<void(COMMONCACHE&)>& change) {
    return Tamper([change](std::string& bytes) {
      COMMONCACHE cache = Decode<COMMONCACHE>(bytes);
      change(cache);
      bytes = Encode(cache);
    });
  };
  struct Row {
    const char* what;
    Tamper tamper;
    bool taken;
  };
  // Padding to 18556 gives a file of the model cache's length. The family cache must be rejected
  // on its size, even though its first 13332 bytes are unchanged.
  const Row rows[] = {
      {"untouched", [](std::string&) {}, true},
      {"one byte short", [](std::string& b) { b.pop_back(); }, false},
      {"a model cache's size", [](std::string& b) { b.resize(18556, '\0'); }, false},
      {"wrong size word", [](std::string& b) { b[1] = 0x7B; }, false},
      {"older stamp", image([](COMMONCACHE& c) { c.initData2Ver = 2; }), false},
      {"portrait byte count", image([](COMMONCACHE& c) { c.papers[0].portrait.commandCount = 9; }), false},
      {"landscape byte count", image([](COMMONCACHE& c) { c.papers[63].landscape.commandCount = -1; }), false},
      {"unterminated name", image([](COMMONCACHE& c) { std::fill(std::begin(c.papers[2].name), std::end(c.papers[2].name), u'x'); }),
       false},
      {"grey table too large", image([](COMMONCACHE& c) { c.grayTables[2].width = 17; }), false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ModelMachine machine;
    LoadModelData(kA3Model, nullptr, FALSE);
    std::string bytes = machine.Read(kCommonCache);
    rows[i].tamper(bytes);
    machine.root().WriteHostFile(kCommonCache, bytes);
    // The paper name changes without a "Ver" rise. "Letter (US)" can therefore only come from a
    // reread of the paper file after the family cache was rejected.
    machine.EditDriverFile("TESTPAPR.INI", "\"Letter\"", "\"Letter (US)\"");
    machine.Restart();
    LoadModelData(kA3Model, nullptr, FALSE);
    // papers[1] is the Letter row of the paper table.
    EXPECT_EQ(std::u16string(FindModelCommonData(kA3Model)->papers[1].name), rows[i].taken ? u"Letter" : u"Letter (US)")
        << rows[i].what;
    // Every row ends with a family cache of the exact size on disk, whether it was kept or
    // rebuilt.
    EXPECT_EQ(machine.Size(kCommonCache), 13332) << rows[i].what;
  }
}

// The rendering side reads the caches and nothing else: not the model files, not the
// stamps in the caches.
TEST_F(ModelCacheTest, RenderingSideTakesTheCachesOnly) {
  Load();
  const std::string modelCache = machine_.Read(kModelCache);
  const std::string commonCache = machine_.Read(kCommonCache);
  machine_.Restart();
  // With every model file and the grey-table module gone, the loaded data can only come from the
  // two cache files.
  for (const char* file : {"ZKA3TEST.INI", "ZKA3CUST.INI", "TESTPAPR.INI", "TESTPRST.INI", "TESTGRAY.DLL"})
    machine_.RemoveDriverFile(file);
  DATAVERSION stamps = {};
  // The caller's stamps are all zero and differ from the cache's, so the load reports a change and
  // copies the cache's stamps out.
  EXPECT_TRUE(LoadModelDataFromCaches(kA3Model, &stamps));
  EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 4), (std::vector<WORD>{3, 2, 5, 1})) << "the cache's";
  const MODELINFO* info = FindModelInfo(kA3Model);
  ASSERT_NE(info, nullptr);
  // The cache is re-encoded with the loaded info in place of its own. An empty diff against the
  // raw file shows that the info in memory matches the cached bytes field for field.
  MODELCACHE taken = Decode<MODELCACHE>(modelCache);
  taken.entry.info = *info;
  EXPECT_EQ(zktest::DescribeDiff(zktest::DiffModelCaches(modelCache, Encode(taken))), "");
  const COMMONDATA* common = FindModelCommonData(kA3Model);
  EXPECT_EQ(common->paperRows, 8) << "up to the last row with a paper code";
  // The grey tables in memory are byte-equal to those in the family cache, even though their
  // module was removed.
  EXPECT_EQ(std::memcmp(common->grayTables, Decode<COMMONCACHE>(commonCache).grayTables, sizeof common->grayTables), 0);
  // Both caches are left byte for byte as they were, because the rendering side does not write
  // them.
  EXPECT_EQ(machine_.Read(kModelCache), modelCache);
  EXPECT_EQ(machine_.Read(kCommonCache), commonCache);
}

TEST_F(ModelCacheTest, RenderingSideWithoutCachesHasNoModelAndWritesNothing) {
  // The load fails with no caches present, and the two lookups below find nothing.
  EXPECT_FALSE(LoadModelDataFromCaches(kA3Model, nullptr));
  EXPECT_EQ(FindModelInfo(kA3Model), nullptr);
  EXPECT_EQ(FindModelCommonData(kA3Model), nullptr);
  // The folder exists but stays empty. Even ZKTM.INI, which the user-interface load leaves there,
  // is absent.
  EXPECT_EQ(FolderEntries(zktest::kZktmFolder), std::vector<std::string>{});
}

TEST_F(ModelCacheTest, RenderingSideSkipsACacheWithABadIndex) {
  Load();
  MODELCACHE cache = ModelCache();
  // Item 27 is out of range for the media list, as the corrupt-cache table also has it, so the
  // cache fails validation.
  cache.entry.info.mediaTypes.items[0] = 27;
  machine_.root().WriteHostFile(kModelCache, Encode(cache));
  machine_.Restart();
  // The result is ignored; the lookup on the next line shows that no model was made from the
  // rejected cache.
  LoadModelDataFromCaches(kA3Model, nullptr);
  EXPECT_EQ(FindModelInfo(kA3Model), nullptr);
  EXPECT_EQ(Encode(ModelCache()), Encode(cache)) << "the rendering side never writes";
}

// Entries never move: a second driver name adds an entry, the first is found again
// without parsing (a change made without raising "Ver", and a deleted cache, do not show).
TEST_F(ModelCacheTest, ASecondDriverNameAddsAnEntryAndTheFirstStays) {
  // Holds the entry's address so the test can show that it stays put while many entries are added
  // after it.
  const MODELINFO* first = &Load(kA3Model);
  const UDSETTINGS* defaults = FindModelDefaults(kA3Model);
  Load(kA4Model);
  EXPECT_NE(FindModelInfo(kA4Model), first);
  // u'A' + i runs from 'A' to 'h' for i from 0 to 39, passing the six punctuation characters
  // between 'Z' and 'a'. The last eight names match earlier ones once case is ignored.
  for (int i = 0; i < 40; ++i) Load((u"Another model " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str());
  machine_.EditDriverFile("ZKA3TEST.INI", "wModelID=12", "wModelID=77");
  // With the cache removed and an unstamped edit in place, a parse would give 77 and a cache read
  // is impossible. Only the entry already in memory can give 12.
  machine_.Remove(kModelCache);
  LoadModelData(kA3Model, nullptr, FALSE);
  // Neither the info nor the defaults have moved, despite the many entries appended since the
  // first load.
  EXPECT_EQ(FindModelInfo(kA3Model), first);
  EXPECT_EQ(FindModelDefaults(kA3Model), defaults);
  EXPECT_EQ(first->modelId, 12) << "found again, not parsed";
  // A model found again in memory writes no cache either, so the removed file stays absent.
  EXPECT_FALSE(machine_.Exists(kModelCache)) << "nor read from a cache";
}

TEST_F(ModelCacheTest, ForceRebuildsFromTheFiles) {
  Load();
  machine_.EditDriverFile("ZKA3TEST.INI", "wModelID=12", "wModelID=77");
  // Forcing ignores the current cache, rereads the model files and rewrites the cache, which now
  // holds 77.
  LoadModelData(kA3Model, nullptr, TRUE);
  EXPECT_EQ(FindModelInfo(kA3Model)->modelId, 77);
  EXPECT_EQ(ModelCache().entry.info.modelId, 77);
}

TEST_F(ModelCacheTest, StampsTellWhetherTheCallerIsCurrent) {
  DATAVERSION stamps = {{3, 2, 5, 1}, {0, 0}};
  // Even the first load in a process compares the stamps: they equal the files', so it reports no
  // change.
  EXPECT_FALSE(LoadModelData(kA3Model, &stamps, FALSE));
  // Only the custom stamp differs, which is enough to report a change. The zero words, given as 9,
  // 9, come back cleared.
  stamps = {{3, 2, 5, 0}, {9, 9}};
  EXPECT_TRUE(LoadModelData(kA3Model, &stamps, FALSE));
  EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 4), (std::vector<WORD>{3, 2, 5, 1}));
  EXPECT_EQ(stamps.zero[0] | stamps.zero[1], 0);
}

// Without the cache folder (the installer has not made it) the model loads all the same.
TEST_F(ModelCacheTest, WithoutTheFolderNothingIsCached) {
  // Removes the whole cache folder before any load.
  std::filesystem::remove_all(machine_.root().path() + "/" + zktest::kZktmFolder);
  EXPECT_EQ(Load().modelId, 12);
  // The load does not create the ZKTM folder, unlike the RNVU folder further down.
  EXPECT_FALSE(machine_.Exists(zktest::kZktmFolder));
}

// A cache that cannot be replaced is left alone, and no temporary file stays behind.
TEST_F(ModelCacheTest, AFailedWriteLeavesNoTemporaryFile) {
  // A directory in place of the cache file means the new cache cannot be moved into place.
  std::filesystem::create_directories(machine_.root().path() + "/" + kModelCache);
  EXPECT_EQ(Load().modelId, 12);
  // Only the usual three names are listed, so the temporary file the write used is gone.
  EXPECT_EQ(FolderEntries(zktest::kZktmFolder), (std::vector<std::string>{"TESTGRAY.cah", "ZKA3TEST.cah", "ZKTM.INI"}));
  EXPECT_TRUE(std::filesystem::is_directory(machine_.root().path() + "/" + kModelCache));
}

// The user-interface library is built for ZKTM only; a driver that only RNVU.DAT lists is
// loaded from there, and its caches go to the RNVU folder, where the RNVU rendering
// library looks (made here, since no installer makes it).
TEST_F(ModelCacheTest, RnvuModelsAreCachedInTheRnvuFolder) {
  Load(kA3Model);
  // Loading a ZKTM model does not create the RNVU folder.
  EXPECT_FALSE(machine_.Exists(zktest::kRnvuFolder));
  EXPECT_EQ(Load(zktest::kRnvuModel).location, kLocationJpn);
  // The RNVU folder is created and gets its own model cache and its own family cache.
  EXPECT_EQ(FolderEntries(zktest::kRnvuFolder), (std::vector<std::string>{"RNJTEST.cah", "TESTGRAY.cah"}));
  EXPECT_FALSE(machine_.Exists(std::string(zktest::kZktmFolder) + "/RNJTEST.cah"));
  // The RNVU model's family data is a separate object from the ZKTM family's, though the paper
  // table again has 8 rows.
  EXPECT_NE(FindModelCommonData(zktest::kRnvuModel), FindModelCommonData(kA3Model)) << "each family its own";
  EXPECT_EQ(FindModelCommonData(zktest::kRnvuModel)->paperRows, 8);
}

// Lookups take no lock: they walk the entries while another thread appends to them.
TEST_F(ModelCacheTest, LookupsWhileAnotherThreadAddsEntries) {
  const MODELINFO* first = &Load(kA3Model);
  // Atomic, so that the loader thread's store is seen by the loop on the main thread.
  std::atomic<bool> done{false};
  std::thread loader([&] {
    // The names run from 'a' to '~' for i from 0 to 29. "Threaded model z" is the 26th, so the
    // lookup below may or may not find it, depending on timing.
    for (int i = 0; i < 30; ++i) LoadModelData((u"Threaded model " + std::u16string(1, static_cast<char16_t>(u'a' + i))).c_str(), nullptr, FALSE);
    done = true;
  });
  int lookups = 0;
  while (!done) {
    // While entries are being appended, the first entry is still found at the same address.
    EXPECT_EQ(FindModelInfo(kA3Model), first);
    // The result is ignored; the call only walks the list as it grows.
    FindModelInfo(u"Threaded model z");
    ++lookups;
  }
  loader.join();
  EXPECT_GT(lookups, 0);
  // Once the thread has been joined, every entry it loaded can be found.
  EXPECT_NE(FindModelInfo(u"Threaded model a"), nullptr);
}

}  // namespace
