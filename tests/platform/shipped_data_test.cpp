// The model data the driver ships (data/, gathered by the build in build/data), put into a
// fresh machine's driver directory and read back through the profile and resource
// functions the driver uses: every file an index or model file names exists, every file
// has its version stamp, the paper table is complete and consistent, every model covers
// every paper and media row, and the grey-table module holds its three tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kDriverDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
constexpr const char16_t* kIndexFiles[] = {u"ZKTM.DAT", u"RNVU.DAT"};
constexpr int kPaperRows = 55;  // one per row of the rendering library's standard margins table
constexpr int kMediaRows = 27;  // the built-in media table
constexpr WORD kGrayTableType = 263;
constexpr DWORD kGrayTableSize = 516;  // width, height, 256-byte curve, 16 x 16 thresholds
constexpr WORD kGrayTableSide = 16;

std::u16string Text(const std::string& utf8) { return zk::Utf8ToUtf16(utf8); }
std::string Utf8(std::u16string_view text) { return zk::Utf16ToUtf8(text); }

bool ExistsInDriverDirectory(const std::u16string& name) {
  return GetFileAttributesW((kDriverDirectory + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Numbers of a list value: comma-separated fields, the list ending at ";" (a comment).
std::vector<long> Numbers(const std::u16string& value) {
  std::vector<long> numbers;
  std::string text = Utf8(value);
  text = text.substr(0, text.find(';'));
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string field = text.substr(start, comma - start);
    if (field.find_first_not_of(" \t") != std::string::npos) numbers.push_back(std::strtol(field.c_str(), nullptr, 10));
    start = comma + 1;
  }
  return numbers;
}

// One INI file of the driver directory, read through the profile functions.
class DataFile {
 public:
  explicit DataFile(std::u16string name) : name_(std::move(name)), path_(kDriverDirectory + name_) {}

  const std::u16string& name() const { return name_; }

  std::vector<std::u16string> Sections() const { return List(nullptr); }
  std::vector<std::u16string> Keys(const char16_t* section) const { return List(section); }

  bool Has(const char16_t* section, const std::u16string& key) const {
    return String(section, key, u"\x01") != u"\x01";
  }

  std::u16string String(const char16_t* section, const std::u16string& key, const char16_t* fallback = u"") const {
    std::vector<char16_t> buffer(1024);
    const DWORD length = GetPrivateProfileStringW(section, key.c_str(), fallback, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path_.c_str());
    return std::u16string(buffer.data(), length);
  }

  int Int(const char16_t* section, const char16_t* key, int fallback) const {
    return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, path_.c_str()));
  }

 private:
  // Section names (section null) or the keys of a section, from the double-NUL list.
  std::vector<std::u16string> List(const char16_t* section) const {
    std::vector<char16_t> buffer(1 << 16);
    const auto size = static_cast<DWORD>(buffer.size());
    const DWORD length = section ? GetPrivateProfileStringW(section, nullptr, u"", buffer.data(), size, path_.c_str())
                                 : GetPrivateProfileSectionNamesW(buffer.data(), size, path_.c_str());
    std::vector<std::u16string> names;
    for (size_t at = 0; at < length;) {
      names.emplace_back(buffer.data() + at);
      at += names.back().size() + 1;
    }
    return names;
  }

  std::u16string name_;
  std::u16string path_;
};

struct Model {
  std::u16string driverName;
  DataFile defaults;
  std::vector<DataFile> files;  // DefaultFile, then CustomFile when there is one
};

class ShippedData : public testing::Test {
 protected:
  void SetUp() override {
    std::string host;
    ASSERT_TRUE(zk::MapPath(kDriverDirectory, host));
    fs::create_directories(host);
    for (const auto& entry : fs::directory_iterator(ZK_SHIPPED_DATA))
      fs::copy_file(entry.path(), fs::path(host) / entry.path().filename());
  }

  // The models of both index files, each file checked to exist.
  std::vector<Model> Models() const {
    std::vector<Model> models;
    for (const char16_t* indexName : kIndexFiles) {
      const DataFile index(indexName);
      for (const std::u16string& section : index.Sections()) {
        if (section == u"Common" || section == u"General") continue;
        Model model{section, DataFile(index.String(section.c_str(), u"DefaultFile")), {}};
        EXPECT_TRUE(ExistsInDriverDirectory(model.defaults.name()))
            << Utf8(indexName) << " [" << Utf8(section) << "] DefaultFile " << Utf8(model.defaults.name());
        model.files.push_back(model.defaults);
        const std::u16string custom = index.String(section.c_str(), u"CustomFile");
        if (!custom.empty()) {
          EXPECT_TRUE(ExistsInDriverDirectory(custom)) << Utf8(section) << " CustomFile " << Utf8(custom);
          model.files.emplace_back(custom);
        }
        models.push_back(std::move(model));
      }
    }
    return models;
  }

  zktest::ScratchRoot root_;
};

TEST_F(ShippedData, IndexFilesNameExistingSharedFilesAndDistinctModels) {
  std::set<std::u16string> driverNames;
  std::set<std::u16string> cacheNames;  // a model cache is named after its DefaultFile
  for (const char16_t* indexName : kIndexFiles) {
    const DataFile index(indexName);
    for (const char16_t* key : {u"InitDataFile1", u"InitDataFile2", u"InitDataFile3"}) {
      const std::u16string file = index.String(u"Common", key);
      EXPECT_TRUE(!file.empty() && ExistsInDriverDirectory(file)) << Utf8(indexName) << " " << Utf8(key);
    }
  }
  const std::vector<Model> models = Models();
  for (const Model& model : models) {
    EXPECT_TRUE(driverNames.insert(model.driverName).second) << "listed twice: " << Utf8(model.driverName);
    const std::u16string& file = model.defaults.name();
    EXPECT_TRUE(cacheNames.insert(file.substr(0, file.find(u'.'))).second) << "cache name shared: " << Utf8(file);
  }
  EXPECT_GE(models.size(), 6u);
}

TEST_F(ShippedData, EveryVersionedFileHasItsStamp) {
  std::vector<DataFile> files = {DataFile(DataFile(u"ZKTM.DAT").String(u"Common", u"InitDataFile2")),
                                 DataFile(DataFile(u"ZKTM.DAT").String(u"Common", u"InitDataFile3"))};
  for (const Model& model : Models()) files.insert(files.end(), model.files.begin(), model.files.end());
  for (const DataFile& file : files) EXPECT_GE(file.Int(u"VERSION", u"Ver", 0), 1) << Utf8(file.name());
}

// Each row has all four keys; the metric size is the 1/300-inch size within rounding, and
// printable size plus both margins is the paper in either orientation.
TEST_F(ShippedData, PaperTableRowsAreCompleteAndConsistent) {
  const DataFile table(DataFile(u"ZKTM.DAT").String(u"Common", u"InitDataFile2"));
  EXPECT_FALSE(table.Has(u"AllPaper", u"AllPaper" + Text(std::to_string(kPaperRows + 1))));
  for (int row = 1; row <= kPaperRows; ++row) {
    const std::u16string n = Text(std::to_string(row));
    const std::u16string paper = table.String(u"AllPaper", u"AllPaper" + n);
    const std::vector<long> mm = Numbers(table.String(u"AllPaper", u"AllPaper_mmSize" + n));
    const std::vector<long> port = Numbers(table.String(u"AllPaper", u"AllPaper_port" + n));
    const std::vector<long> land = Numbers(table.String(u"AllPaper", u"AllPaper_land" + n));
    ASSERT_FALSE(paper.empty()) << "row " << row;
    const std::vector<long> fields = Numbers(paper);  // the quoted name reads as 0
    ASSERT_EQ(fields.size(), 6u) << "row " << row;
    ASSERT_EQ(mm.size(), 2u) << "row " << row;
    ASSERT_EQ(port.size(), 6u) << "row " << row;
    ASSERT_EQ(land.size(), 6u) << "row " << row;
    const long width = fields[4], length = fields[5];
    EXPECT_GT(fields[0], 0) << "row " << row;
    // Both are the true size rounded, so compared in 1/300 of 0.1 mm they are at most half
    // a 1/300 inch (127) plus half a 0.1 mm (150) apart.
    for (const auto& [dots, tenths] : {std::pair{width, mm[0]}, std::pair{length, mm[1]}})
      EXPECT_LE(std::labs(dots * 254 - tenths * 300), 127 + 150) << "row " << row;
    EXPECT_EQ(port[0] + 2 * port[2], width) << "row " << row;
    EXPECT_EQ(port[1] + 2 * port[3], length) << "row " << row;
    EXPECT_EQ(land[0] + 2 * land[2], length) << "row " << row;
    EXPECT_EQ(land[1] + 2 * land[3], width) << "row " << row;
    EXPECT_LE(port[4], 8) << "row " << row;
    EXPECT_LE(land[4], 8) << "row " << row;
  }
}

// Every model has a mask for each paper and media row, lists only rows that exist, and
// names only files that exist.
TEST_F(ShippedData, EveryModelCoversEveryPaperAndMediaRow) {
  for (const Model& model : Models()) {
    const std::string name = Utf8(model.driverName);
    const DataFile& file = model.defaults;
    for (int row = 1; row <= kPaperRows; ++row)
      EXPECT_FALSE(file.String(u"PaperSourceType", Text(std::to_string(row))).empty()) << name << " paper row " << row;
    for (int row = 1; row <= kMediaRows; ++row)
      EXPECT_FALSE(file.String(u"AllMediatype", Text(std::to_string(row))).empty()) << name << " media row " << row;

    struct ListKey {
      const char16_t* list;
      const char16_t* order;
      long rows;
    };
    constexpr ListKey kLists[] = {{u"PaperSize", u"PaperOrder", kPaperRows},
                                  {u"PaperSize_inch", u"PaperOrder_inch", kPaperRows},
                                  {u"PaperSize_mm", u"PaperOrder_mm", kPaperRows},
                                  {u"MediaType", u"MediatypeOrder", kMediaRows}};
    for (const ListKey& key : kLists) {
      const std::vector<long> list = Numbers(file.String(u"PRINTERINFO", key.list));
      if (list.empty()) continue;
      for (long entry : list) EXPECT_TRUE(entry >= 0 && entry < key.rows) << name << " " << Utf8(key.list) << " " << entry;
      const int order = file.Int(u"PRINTERINFO", key.order, 0);
      EXPECT_TRUE(order >= 0 && static_cast<size_t>(order) < list.size()) << name << " " << Utf8(key.order);
    }
    EXPECT_FALSE(Numbers(file.String(u"PRINTERINFO", u"PaperSize")).empty()) << name;

    for (const DataFile& each : model.files)
      for (const std::u16string& key : each.Keys(u"COLORMATCHING_FILE"))
        EXPECT_TRUE(ExistsInDriverDirectory(each.String(u"COLORMATCHING_FILE", key))) << name << " " << Utf8(key);
  }
}

// Later behaviour is tested on these models: each of these capabilities is on for some
// model and off for another.
TEST_F(ShippedData, CapabilitiesUnderTestAreOnSomewhereAndOffSomewhere) {
  const std::vector<Model> models = Models();
  for (const char16_t* capability : {u"EnvMode", u"ShortMenu", u"ValCode", u"Japan", u"ResidentFont", u"Monochrome",
                                     u"A3Printer", u"Finisher"}) {
    std::set<std::u16string> answers;
    for (const Model& model : models) answers.insert(model.defaults.String(u"PRINTERINFO", capability));
    EXPECT_EQ(answers, (std::set<std::u16string>{u"No", u"Yes"})) << Utf8(capability);
  }
}

TEST_F(ShippedData, CapabilityFileHasASectionForEveryModel) {
  const DataFile capabilities(u"ZKTM.CAP");
  for (const Model& model : Models()) {
    const std::u16string section = capabilities.String(u"Capability", model.driverName);
    ASSERT_FALSE(section.empty()) << Utf8(model.driverName);
    EXPECT_TRUE(capabilities.Has(section.c_str(), u"Compression")) << Utf8(section);
    const std::u16string ccm = capabilities.String(section.c_str(), u"CCMInfoFile");
    EXPECT_TRUE(ccm.empty() || ExistsInDriverDirectory(ccm)) << Utf8(section);
    for (const char16_t* component : {u"JobInfoDll", u"JobInfoWMK", u"UA_DLL", u"EFI_UserAuthDLL", u"AskQorRES",
                                      u"UsbExtDll", u"NetExtDll"})
      EXPECT_FALSE(capabilities.Has(section.c_str(), component)) << Utf8(section) << " names " << Utf8(component);
  }
  const DataFile version(u"ZKTM.VER");
  EXPECT_FALSE(version.String(u"Version", u"DriverVer").empty());
  EXPECT_FALSE(version.String(u"Version", u"InternalVer").empty());
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

// Three tables of 516 bytes as a data module: a 16 x 16 matrix, a curve from 0 to 255 that
// never falls, thresholds 1 to 255.
TEST_F(ShippedData, GrayModuleHoldsThreeTables) {
  const std::u16string file = DataFile(u"ZKTM.DAT").String(u"Common", u"InitDataFile1");
  const HMODULE module = LoadLibraryExW((kDriverDirectory + file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  std::vector<ULONG_PTR> names;
  EXPECT_TRUE(EnumResourceNamesW(module, MAKEINTRESOURCEW(kGrayTableType), CollectName,
                                 reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<ULONG_PTR>{1, 2, 3}));
  for (WORD id = 1; id <= 3; ++id) {
    const HRSRC resource = FindResourceExW(module, MAKEINTRESOURCEW(kGrayTableType), MAKEINTRESOURCEW(id),
                                           MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(resource, nullptr) << "table " << id;
    ASSERT_EQ(SizeofResource(module, resource), kGrayTableSize) << "table " << id;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    EXPECT_EQ(bytes[0] | bytes[1] << 8, kGrayTableSide) << "table " << id;
    EXPECT_EQ(bytes[2] | bytes[3] << 8, kGrayTableSide) << "table " << id;
    const std::uint8_t* curve = bytes + 4;
    const std::uint8_t* thresholds = curve + 256;
    EXPECT_EQ(curve[0], 0) << "table " << id;
    EXPECT_EQ(curve[255], 255) << "table " << id;
    EXPECT_TRUE(std::is_sorted(curve, curve + 256)) << "table " << id;
    EXPECT_EQ(std::count(thresholds, thresholds + kGrayTableSide * kGrayTableSide, 0), 0) << "table " << id;
  }
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
