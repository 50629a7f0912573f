// Where the model data are found: the index file next to the running module, the data
// files it names, the cache names, the capability file.
#include <gtest/gtest.h>

#include <string>

#include "dependent_files.h"
#include "common/support/model_machine.h"
#include "data_files.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

using zktest::kA3Model;
using zktest::ModelMachine;

// Expected directory prefix of every value looked up with its directory.
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
constexpr WCHAR kPoison = 0xCCCC;

class DataFilesTest : public testing::Test {
 protected:
  // The driver module set by SetDriverModule outlives the fixture, so it is reset so that one
  // test's module cannot change where the next test looks.
  void TearDown() override { SetDriverModule(nullptr); }
  ModelMachine machine_;
};

TEST_F(DataFilesTest, ValuesOfTheIndexNextToTheModule) {
  struct Row {
    const char16_t* section;
    const char16_t* key;
    BOOL withDirectory;
    DWORD length;
    std::u16string out;
  };
  const std::u16string dir = kDriverDir;
  // Section and key are matched without regard to case. The length counts only the value, so 12 is
  // returned with or without the directory. A missing key gives 0, with the directory alone when
  // one was asked for.
  const Row rows[] = {
      {u"Common", u"InitDataFile2", FALSE, 12, u"TESTPAPR.INI"},
      {u"Common", u"InitDataFile2", TRUE, 12, dir + u"TESTPAPR.INI"},
      {u"common", u"initdatafile1", FALSE, 12, u"TESTGRAY.DLL"},
      {kA3Model, u"StringResDLL", TRUE, 12, dir + u"ZKTMSENU.DLL"},
      {u"Common", u"Missing", TRUE, 0, dir},
      {u"Common", u"Missing", FALSE, 0, u""},
      {u"No such section", u"DefaultFile", FALSE, 0, u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR out[kDataValueChars];
    std::fill(std::begin(out), std::end(out), kPoison);
    EXPECT_EQ(GetDataFileValue(rows[i].section, rows[i].key, out, rows[i].withDirectory), rows[i].length)
        << "row " << i;
    EXPECT_EQ(std::u16string(out), rows[i].out) << "row " << i;
  }
}

TEST_F(DataFilesTest, EachFamilyHasItsOwnIndex) {
  WCHAR out[kDataValueChars];
  // Each family reads its own index: the RNVU index names the RNVU model's file and lists that
  // driver, while the ZKTM index does neither. The lower-case ZKTM name is still expected to be
  // listed.
  EXPECT_EQ(GetFamilyDataFileValue(kFamilyRnvu, zktest::kRnvuModel, u"DefaultFile", out, FALSE), 11u);
  EXPECT_EQ(std::u16string(out), u"RNJTEST.INI");
  EXPECT_EQ(GetFamilyDataFileValue(kFamilyZktm, zktest::kRnvuModel, u"DefaultFile", out, FALSE), 0u);
  EXPECT_TRUE(FamilyListsDriver(kFamilyRnvu, zktest::kRnvuModel));
  EXPECT_FALSE(FamilyListsDriver(kFamilyZktm, zktest::kRnvuModel));
  EXPECT_TRUE(FamilyListsDriver(kFamilyZktm, u"valmiro zk-a4 test"));
}

TEST_F(DataFilesTest, TheModuleDirectoryFollowsTheModule) {
  WCHAR out[kDataValueChars];
  // Without a module: the program's directory.
  zk::SetMachineSetting("program_path", "C:\\Program Files\\Other\\app.exe");
  // "C:\Program Files\Other\" is 23 characters, with the trailing backslash kept.
  EXPECT_EQ(GetModuleDirectory(out, kDataValueChars), 23u);
  EXPECT_EQ(std::u16string(out), u"C:\\Program Files\\Other\\");
  // The program's directory holds no index, so lookups there give 0.
  EXPECT_EQ(GetDataFileValue(u"Common", u"InitDataFile2", out, TRUE), 0u) << "no index there";
  // A module whose path cannot be had: the system directory.
  const HMODULE data = LoadLibraryExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGRAY.DLL", nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  SetDriverModule(data);
  EXPECT_EQ(GetModuleDirectory(out, kDataValueChars), 20u);
  EXPECT_EQ(std::u16string(out), u"C:\\Windows\\System32\\");
  FreeLibrary(data);
  // Too small a buffer: empty.
  SetDriverModule(nullptr);
  std::fill(std::begin(out), std::end(out), kPoison);
  // A 5-character buffer cannot hold the 23-character program directory plus terminator, so 0 is
  // returned and the buffer is left empty.
  EXPECT_EQ(GetModuleDirectory(out, 5), 0u);
  EXPECT_EQ(out[0], 0);
}

TEST_F(DataFilesTest, DataFilesMustBeBareNames) {
  struct Row {
    const char16_t* name;
    bool bare;
  };
  // Dots inside a name such as "a..b" are allowed; ".", "..", an empty name, either slash and a
  // drive prefix are not.
  const Row rows[] = {{u"ZKA3TEST.INI", true}, {u"a", true},         {u"..", false},
                      {u".", false},           {u"", false},          {u"sub\\a.ini", false},
                      {u"sub/a.ini", false},   {u"C:a.ini", false},   {u"..\\..\\x.ini", false},
                      {u"a..b", true}};
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(IsBareFileName(rows[i].name), rows[i].bare) << "row " << i;

  // Gives the A4 model a parent-path DefaultFile; the lookup must fail and clear both outputs.
  machine_.EditDriverFile("ZKTM.DAT", "DefaultFile=ZKA4TEST.INI", "DefaultFile=..\\ZKA4TEST.INI");
  WCHAR path[kDataValueChars];
  WCHAR name[kDataValueChars];
  EXPECT_FALSE(GetDataFilePath(kFamilyZktm, zktest::kA4Model, u"DefaultFile", path, name));
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(name[0], 0);
  ASSERT_TRUE(GetDataFilePath(kFamilyZktm, kA3Model, u"CustomFile", path, name));
  EXPECT_EQ(std::u16string(path), std::u16string(kDriverDir) + u"ZKA3CUST.INI");
  EXPECT_EQ(std::u16string(name), u"ZKA3CUST.INI");
}

TEST_F(DataFilesTest, CacheNamesComeFromTheDataFileNames) {
  struct Row {
    DriverFamilyIndex family;
    std::u16string name;
    std::u16string path;  // empty: no cache
  };
  const std::u16string zktm = u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\";
  // The cache name keeps the data file name up to its first "." and appends ".cah" in the family's
  // own directory, so "a.b.c" gives "a.cah". A name with nothing before the "." gives no cache.
  const Row rows[] = {
      {kFamilyZktm, u"ZKA3TEST.INI", zktm + u"ZKA3TEST.cah"},
      {kFamilyRnvu, u"RNJTEST.INI", u"C:\\ProgramData\\Valmiro\\Drv\\RNVU\\RNJTEST.cah"},
      {kFamilyZktm, u"a.b.c", zktm + u"a.cah"},
      {kFamilyZktm, u"MODEL", zktm + u"MODEL.cah"},  // no ".": the whole name
      {kFamilyZktm, std::u16string(200, u'x'), zktm + std::u16string(200, u'x') + u".cah"},
      {kFamilyZktm, std::u16string(300, u'x'), u""},  // no "." in the first 256 characters
      {kFamilyZktm, u".ini", u""},
      {kFamilyZktm, u"", u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR out[MAX_PATH];
    const bool named = GetCacheFilePath(rows[i].family, rows[i].name.c_str(), out);
    EXPECT_EQ(named, !rows[i].path.empty()) << "row " << i;
    if (named) {
      EXPECT_EQ(std::u16string(out), rows[i].path) << "row " << i;
    }
  }
  WCHAR settings[MAX_PATH];
  ASSERT_TRUE(GetSettingsFilePath(settings));
  EXPECT_EQ(std::u16string(settings), u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\ZKTM.INI");
}

TEST_F(DataFilesTest, CapabilityAndVersionFilesFromTheDriversDependentFiles) {
  WCHAR path[MAX_PATH];
  // The extension is matched without regard to case: ".CAP" finds "zktest.cap".
  ASSERT_TRUE(FindDependentFile(kA3Model, u".CAP", path));
  EXPECT_EQ(std::u16string(path), std::u16string(kDriverDir) + u"zktest.cap");
  WORD compression = 0xCCCC;
  WORD level = 0xCCCC;
  ReadCompression(kA3Model, compression, level);
  EXPECT_EQ(compression, 3);
  EXPECT_EQ(level, 6);
  WCHAR value[64];
  // Lengths count characters of the value: "ZKTM.CCM" is 8 and "2.10.0" is 6.
  EXPECT_EQ(ReadCapabilityValue(kA3Model, u"CCMInfoFile", value, 64), 8u);
  EXPECT_EQ(std::u16string(value), u"ZKTM.CCM");
  EXPECT_EQ(ReadVersionFileValue(kA3Model, u"DriverVer", value, 64), 6u);
  EXPECT_EQ(std::u16string(value), u"2.10.0");
  EXPECT_EQ(ReadVersionFileValue(kA3Model, u"Missing", value, 64), 0u);
  // A driver the capability file does not describe.
  ReadCompression(zktest::kA4Model, compression, level);
  EXPECT_EQ(compression, 0);
  EXPECT_EQ(level, 0);
  // A driver the spooler does not know.
  EXPECT_FALSE(FindDependentFile(u"Unknown driver", u".cap", path));
  EXPECT_EQ(path[0], 0);
}

TEST_F(DataFilesTest, DependentFileNamesMustBeBare) {
  const std::u16string key =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\Evil";
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  // The extra \0 and the literal's own terminator end the multi-string. A bare zktest.cap follows
  // the parent-path entry, yet no path is expected.
  const char16_t list[] = u"..\\..\\evil.CAP\0zktest.cap\0";
  RegSetValueExW(handle, u"Dependent Files", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list), sizeof list);
  RegCloseKey(handle);
  WCHAR path[MAX_PATH];
  EXPECT_FALSE(FindDependentFile(u"Evil", u".cap", path));
  // A driver name that climbs out of the drivers key with ".." must be refused, even though it
  // would reach a real driver.
  EXPECT_FALSE(FindDependentFile(u"..\\Version-3\\Valmiro ZK-A3 Test", u".cap", path)) << "not a driver name";
}

}  // namespace
