// zktm print DOC.emf on a scratch machine: a single metafile and a two-page EMF spool
// file, written byte by byte here, printed and read back through the job decoder; broken
// documents end the job with one line naming the document, and leave nothing at -o.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "gdi/metafile/emf_bytes.h"
#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using zkdecode::Item;
using zkdecode::ItemKind;
using zktest::Bytes;
using zktest::EmfBytes;

constexpr DWORD kStockBlackBrush = 0x80000000 | BLACK_BRUSH;

// Spool record types.
constexpr DWORD kSpoolVersion = 0x00010000;
constexpr DWORD kDevmodeRecord = 0x03;     // EMRI_DEVMODE
constexpr DWORD kSubsetFontRecord = 0x07;  // EMRI_SUBSET_FONT
constexpr DWORD kMetafileData = 0x0C;      // EMRI_METAFILE_DATA
constexpr DWORD kMetafileOffset = 0x0D;    // EMRI_METAFILE_EXT

void Put(Bytes& out, DWORD word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(word >> (8 * i)));
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A page of 40 × 30 mm (the frame in 0.01 mm, one reference pixel each): a black box
// from (10, 10) to (30, 20) mm, and `extra` records after it.
EmfBytes Page(const std::vector<std::pair<DWORD, Bytes>>& extra = {}) {
  EmfBytes page(4000, 3000);
  page.Add(EMR_SELECTOBJECT, {LONG(kStockBlackBrush)}).Add(EMR_RECTANGLE, {1000, 1000, 3000, 2000});
  for (const auto& [type, fields] : extra) page.AddBytes(type, fields);
  return page;
}

// EMR_STRETCHDIBITS of a 2 × 1 24-bit image whose bits field says `bitsSize` bytes.
std::pair<DWORD, Bytes> Image(DWORD bitsSize) {
  Bytes fields;
  // bounds, destination, source, the DIB's place, usage, operation, destination size
  for (DWORD word :
       std::initializer_list<DWORD>{0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, DIB_RGB_COLORS, SRCCOPY, 400, 200})
    Put(fields, word);
  for (DWORD word : {40, 2, 1}) Put(fields, word);
  Put(fields, 1 | 24 << 16);  // planes, bits
  for (int i = 0; i < 6; ++i) Put(fields, 0);
  for (BYTE b : {0, 0, 255, 255, 0, 0, 0, 0}) fields.push_back(b);  // red, blue, padding
  std::memcpy(&fields[4 * 13], &bitsSize, 4);
  return {EMR_STRETCHDIBITS, fields};
}

// The spool file's records: each one's type, then the size of its data and the data.
class SpoolBytes {
 public:
  SpoolBytes() {
    const std::u16string name = u"Report";
    Put(bytes_, kSpoolVersion);
    Put(bytes_, 16 + 16);  // the header with the name, padded
    Put(bytes_, 16);       // the name at offset 16
    Put(bytes_, 0);        // no output name
    for (char16_t c : name) bytes_.push_back(static_cast<BYTE>(c)), bytes_.push_back(0);
    bytes_.resize(32, 0);
  }
  SpoolBytes& Record(DWORD type, const Bytes& data) {
    Put(bytes_, type);
    Put(bytes_, static_cast<DWORD>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  // A page's metafile and the record that points back at it.
  SpoolBytes& AddPage(const Bytes& metafile) {
    const size_t start = bytes_.size();
    Record(kMetafileData, metafile);
    Bytes back(8, 0);
    const unsigned long long distance = bytes_.size() - start;
    std::memcpy(back.data(), &distance, sizeof distance);
    return Record(kMetafileOffset, back);
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A settings record that asks for A5 paper.
Bytes A5Settings() {
  DEVMODEW record{};
  record.dmSize = sizeof record;
  record.dmFields = DM_PAPERSIZE;
  record.dmPaperSize = DMPAPER_A5;
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// A two-page spool file, the second page on A5; with `fonts`, a font record (skipped)
// before each page.
Bytes TwoPageSpoolFile(const Bytes& secondPage, bool fonts) {
  SpoolBytes spool;
  if (fonts) spool.Record(kSubsetFontRecord, Bytes(12, 0));
  spool.AddPage(Page().Build()).Record(kDevmodeRecord, A5Settings());
  if (fonts) spool.Record(kSubsetFontRecord, Bytes(12, 0));
  return spool.AddPage(secondPage).bytes();
}

struct Job {
  zktest::ProgramResult printed;
  std::string bytes;
  std::vector<Item> items;
};

size_t PageOf(const std::vector<Item>& items, const Item& item) {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const Item& other) {
    return other.kind == ItemKind::FormFeed && other.offset < item.offset;
  }));
}

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zx", value);
  return text;
}

class ZktmPrintEmf : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<zktest::ScratchRoot>();
    const auto installed = Run({"install", "--printer", "Vector", "--port", "C:\\port.prn"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
  }
  static void TearDownTestSuite() { root_.reset(); }

  static zktest::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_->path()});
    return zktest::RunProgram(ZKTM_BINARY, args);
  }

  // Writes `document` as `name` (a file of this machine), prints it to C:\<name>.prn.
  static Job Print(const std::string& name, const Bytes& document) {
    root_->WriteHostFile("documents/" + name, Text(document));
    const std::string output = name + ".prn";
    Job job{Run({"print", "--printer", "Vector", "-o", "C:\\" + output, root_->path() + "/documents/" + name}),
            root_->ReadHostFile("drive/c/" + output),
            {}};
    job.items = zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(job.bytes.data()), job.bytes.size()));
    return job;
  }
  static std::string DocumentPath(const std::string& name) { return root_->path() + "/documents/" + name; }
  static bool OutputExists(const std::string& name) {
    return fs::exists(fs::path(root_->path()) / "drive/c" / (name + ".prn"));
  }

  static std::unique_ptr<zktest::ScratchRoot> root_;
};

std::unique_ptr<zktest::ScratchRoot> ZktmPrintEmf::root_;

// One metafile is one page, its picture at the size of its frame: the 20 × 10 mm box an
// HP-GL/2 polygon of 473 × 237 dots (600 dpi), the 2 × 1 image a raster row of red and
// blue sent for 4 × 2 mm (112.8 × 56.4 decipoints).
TEST_F(ZktmPrintEmf, SingleMetafileIsOnePageAtItsOwnSize) {
  const Job job = Print("picture.emf", Page({Image(8)}).Build());
  ASSERT_EQ(job.printed.exitCode, 0) << job.printed.err;
  EXPECT_EQ(job.printed.err, "");
  EXPECT_EQ(job.printed.out, "Vector: 1 pages printed to C:\\picture.emf.prn\n");
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  EXPECT_EQ(zkdecode::FindKind(job.items, ItemKind::FormFeed).size(), 1u);
  const auto polygons = zkdecode::FindHpgl(job.items, "PE");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0]->detail, "473,0 0,-237 -473,0 0,237");
  const zkdecode::RasterImage image = zkdecode::CollectRaster(job.items);
  ASSERT_TRUE(image.error.empty()) << image.error;
  ASSERT_EQ(image.rows.size(), 1u);
  EXPECT_EQ(image.rows[0].bytes, (std::vector<std::uint8_t>{0xFF, 0, 0, 0, 0, 0xFF}));
  for (const auto& [letter, size] : {std::pair{'H', "112.8"}, std::pair{'V', "56.4"}}) {
    const auto sizes = zkdecode::FindEscapes(job.items, "*t", letter);
    ASSERT_EQ(sizes.size(), 1u) << letter;
    EXPECT_EQ(sizes[0]->value, size) << letter;
  }
}

// Each page of a spool file is a page of the job; the settings record before the second
// page puts it on A5 through ResetDC; font records are skipped with one warning.
TEST_F(ZktmPrintEmf, SpoolFilePrintsEachPageOnItsSettings) {
  const Job job = Print("report.spl", TwoPageSpoolFile(Page({Image(8)}).Build(), true));
  ASSERT_EQ(job.printed.exitCode, 0) << job.printed.err;
  EXPECT_EQ(job.printed.out, "Vector: 2 pages printed to C:\\report.spl.prn\n");
  EXPECT_EQ(job.printed.err, "zktm: " + DocumentPath("report.spl") +
                                 ": skipped font records (EMRI_SUBSET_FONT) \u2014 text comes later\n");
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  EXPECT_EQ(zkdecode::FindKind(job.items, ItemKind::FormFeed).size(), 2u);
  std::map<size_t, std::string> sizes;
  for (const Item* item : zkdecode::FindEscapes(job.items, "&l", 'A')) sizes[PageOf(job.items, *item)] = item->value;
  ASSERT_TRUE(sizes.count(0) && sizes.count(1)) << "a page size on each page";
  EXPECT_NE(sizes[0], sizes[1]);
  EXPECT_EQ(sizes[1], "25") << "A5";
}

// A broken document ends the job with one line naming it and what is wrong, and leaves
// nothing at -o: a file cut short before the job starts, a record that cannot be played
// after the first page went out (the job is abandoned, an earlier file at -o is kept).
TEST_F(ZktmPrintEmf, BrokenDocumentFailsWithOneLineAndNoOutput) {
  const Bytes spool = TwoPageSpoolFile(Page({Image(4)}).Build(), false);
  const Bytes metafile = Page({Image(8)}).Build();
  struct Row {
    std::string name;
    Bytes document;
    std::string line;  // after "zktm: <path>: "
  };
  const size_t secondPage = spool.size() - 16 - Page({Image(4)}).Build().size() - 8;
  const Row rows[] = {
      {"cut.spl", Bytes(spool.begin(), spool.end() - 40),
       "record 4 (EMRI_METAFILE_DATA) at offset " + Hex(secondPage) + ": its " +
           std::to_string(Page({Image(4)}).Build().size()) + " bytes of data run past the end of the file"},
      {"cut.emf", Bytes(metafile.begin(), metafile.begin() + 200), ""},
      {"bad-image.spl", spool,
       "page 2 (metafile at offset " + Hex(secondPage + 8) +
           "): record 3 (EMR_STRETCHDIBITS) at offset 0x90: cbBitsSrc 4 is too small for 1 rows of 2 pixels at 24 "
           "bits"},
      {"empty.emf", Bytes(), "the file is empty"},
      {"text.emf", Bytes{'h', 'e', 'l', 'l', 'o'}, "neither an enhanced metafile nor an EMF spool file"},
  };
  root_->WriteHostFile("drive/c/bad-image.spl.prn", "an earlier job");
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Job job = Print(rows[i].name, rows[i].document);
    EXPECT_EQ(job.printed.exitCode, 1) << "row " << i;
    const std::string start = "zktm: " + DocumentPath(rows[i].name) + ": " + rows[i].line;
    EXPECT_EQ(job.printed.err.rfind(start, 0), 0u) << "row " << i << ": " << job.printed.err;
    EXPECT_EQ(std::count(job.printed.err.begin(), job.printed.err.end(), '\n'), 1)
        << "row " << i << ": " << job.printed.err;
    EXPECT_EQ(job.printed.out, "") << "row " << i;
    if (rows[i].name == "bad-image.spl") {
      EXPECT_EQ(job.bytes, "an earlier job") << "row " << i;
    } else {
      EXPECT_FALSE(OutputExists(rows[i].name)) << "row " << i;
    }
  }
}

TEST_F(ZktmPrintEmf, MissingDocumentFails) {
  const auto result = Run({"print", "--printer", "Vector", "-o", "C:\\none.prn", "no-such.emf"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "zktm: no-such.emf: file not found\n");
  EXPECT_FALSE(OutputExists("none"));
}

}  // namespace
