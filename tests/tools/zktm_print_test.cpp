// zktm print on a scratch machine: the demo document through the vector pipeline (the
// default model) and through the raster pipeline (the model without resident fonts),
// each job read back through the job decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/item_text.h"
#include "decode/job_decoder.h"
#include "support/run_program.h"
#include "support/scratch_root.h"

namespace {

namespace fs = std::filesystem;
using zkdecode::Item;
using zkdecode::ItemKind;

constexpr size_t kDemoPages = 7;
constexpr size_t kCustomPage = 3;  // the fourth page, on the user-defined size
constexpr char kUel[] = "\x1B%-12345X";

zktest::ProgramResult Zktm(const zktest::ScratchRoot& root, std::vector<std::string> args) {
  args.insert(args.begin(), {"--root", root.path()});
  return zktest::RunProgram(ZKTM_BINARY, args);
}

struct Job {
  zktest::ProgramResult printed;
  std::string bytes;
  std::vector<Item> items;
};

// Runs zktm print and decodes the job it left in `file` (relative to the root).
Job Print(const zktest::ScratchRoot& root, std::vector<std::string> args, const std::string& file) {
  args.insert(args.begin(), "print");
  Job job{Zktm(root, args), root.ReadHostFile(file), {}};
  job.items = zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(job.bytes.data()), job.bytes.size()));
  return job;
}

// The page an item belongs to: the number of form feeds before it.
size_t PageOf(const std::vector<Item>& items, const Item& item) {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const Item& other) {
    return other.kind == ItemKind::FormFeed && other.offset < item.offset;
  }));
}

// Every counted payload ends where its count says: the bytes after an ESC...W (or
// raster ESC*b...V) payload start a command or end the stream, and the "@PJL ... SIZE=n"
// line's n bytes are followed by the universal exit. In PCL the demo sends no text, so
// text there is bytes that a miscounted payload left over.
void ExpectCountsMatchPayloads(const Job& job) {
  bool inPcl = false;
  for (const Item& item : job.items) {
    if (item.kind == ItemKind::Data || item.kind == ItemKind::Raster) {
      EXPECT_EQ(std::to_string(item.payload.size()), item.value) << item.text << " at " << item.offset;
      const size_t end = item.offset + item.length;
      ASSERT_LE(end, job.bytes.size());
      EXPECT_TRUE(end == job.bytes.size() || job.bytes[end] == '\x1B' || job.bytes[end] == '\x0C')
          << item.text << " at " << item.offset << " is followed by " << zkdecode::Escaped(job.bytes.substr(end, 8));
    }
    if (item.kind == ItemKind::Pjl) {
      inPcl = item.text.rfind("@PJL ENTER LANGUAGE", 0) == 0;
      if (const size_t size = item.text.find(" SIZE="); size != std::string::npos) {
        const size_t end = item.offset + item.length + std::stoul(item.text.substr(size + 6));
        ASSERT_LE(end, job.bytes.size()) << item.text;
        EXPECT_EQ(job.bytes.compare(end, sizeof kUel - 1, kUel), 0) << item.text;
      }
    }
    if (item.kind == ItemKind::Escape && item.prefix == "%" && item.letter == 'X') inPcl = false;
    EXPECT_FALSE(inPcl && item.kind == ItemKind::Text)
        << "text at " << item.offset << ": " << zkdecode::Escaped(item.text.substr(0, 40));
  }
}

// The page-size escapes (ESC&l<n>A) of a job, by the page they start.
std::map<size_t, std::string> PageSizes(const std::vector<Item>& items) {
  std::map<size_t, std::string> sizes;
  for (const Item* item : zkdecode::FindEscapes(items, "&l", 'A')) sizes[PageOf(items, *item)] = item->value;
  return sizes;
}

// One machine with a printer for each pipeline. The demo is printed once through each,
// when a test first asks for the job: the vector job into an output file, the raster
// job to its printer's port.
class ZktmPrint : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<zktest::ScratchRoot>();
    const auto vector = Zktm(*root_, {"install", "--printer", "Vector", "--port", "C:\\vector-port.prn"});
    const auto raster = Zktm(*root_, {"install", "--model", "Valmiro ZKTM C2620", "--printer", "Raster", "--port",
                                      "C:\\raster-port.prn"});
    ASSERT_EQ(vector.exitCode, 0) << vector.err;
    ASSERT_EQ(raster.exitCode, 0) << raster.err;
  }
  static void TearDownTestSuite() {
    vector_.reset();
    raster_.reset();
    root_.reset();
  }

  static const Job& VectorJob() {
    if (!vector_)
      vector_ = std::make_unique<Job>(
          Print(*root_, {"--printer", "Vector", "--set", "dmCopies=0", "-o", "C:\\vector.prn"}, "drive/c/vector.prn"));
    return *vector_;
  }
  static const Job& RasterJob() {
    if (!raster_)
      raster_ = std::make_unique<Job>(
          Print(*root_, {"--printer", "Raster", "--set", "dmCopies=3"}, "drive/c/raster-port.prn"));
    return *raster_;
  }

  static std::unique_ptr<zktest::ScratchRoot> root_;
  static std::unique_ptr<Job> vector_, raster_;
};

std::unique_ptr<zktest::ScratchRoot> ZktmPrint::root_;
std::unique_ptr<Job> ZktmPrint::vector_, ZktmPrint::raster_;

TEST_F(ZktmPrint, BothJobsDecodeCompletely) {
  for (const Job* job : {&VectorJob(), &RasterJob()}) {
    SCOPED_TRACE(job == &VectorJob() ? "vector" : "raster");
    EXPECT_EQ(job->printed.exitCode, 0) << job->printed.err;
    EXPECT_EQ(job->printed.out, job == &VectorJob() ? "Vector: 7 pages printed to C:\\vector.prn\n"
                                                     : "Raster: 7 pages printed\n");
    ASSERT_FALSE(job->items.empty());
    const Item* error = zkdecode::FirstError(job->items);
    EXPECT_EQ(error, nullptr) << error->offset << ": " << error->text;
    ExpectCountsMatchPayloads(*job);
    for (const char* command : {"@PJL JOB", "@PJL EOJ"})
      EXPECT_TRUE(std::any_of(job->items.begin(), job->items.end(), [&](const Item& item) {
        return item.kind == ItemKind::Pjl && item.text.rfind(command, 0) == 0;
      })) << command;
    EXPECT_EQ(zkdecode::FindKind(job->items, ItemKind::FormFeed).size(), kDemoPages);
  }
}

TEST_F(ZktmPrint, SettingsAreMergedByTheDriver) {
  // A copy count of 0 is replaced and reported; the job is printed all the same.
  EXPECT_EQ(VectorJob().printed.err.rfind("zktm: dmCopies: asked 0, got 1\n", 0), 0u) << VectorJob().printed.err;
  EXPECT_EQ(RasterJob().printed.err, "");
  const auto copies = zkdecode::FindEscapes(RasterJob().items, "&l", 'X');
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies.front()->value, "3");
}

TEST_F(ZktmPrint, OutputFileTakesTheJobInsteadOfThePort) {
  EXPECT_FALSE(VectorJob().bytes.empty());
  EXPECT_FALSE(fs::exists(fs::path(root_->path()) / "drive/c/vector-port.prn"));
}

// The vector pipeline sends the page size when the paper changes: the job's paper on
// the first page, the user-defined size (PCL size 101) on its page, the job's paper again
// after it, and nothing in between.
TEST_F(ZktmPrint, VectorJobSendsTheCustomSizeOnItsPage) {
  const std::map<size_t, std::string> sizes = PageSizes(VectorJob().items);
  ASSERT_EQ(sizes.size(), 3u) << "pages with a size escape";
  ASSERT_TRUE(sizes.count(0) && sizes.count(kCustomPage) && sizes.count(kCustomPage + 1));
  EXPECT_EQ(sizes.at(kCustomPage), "101");
  EXPECT_NE(sizes.at(0), "101");
  EXPECT_EQ(sizes.at(kCustomPage + 1), sizes.at(0));
}

// A job on a user-defined size from its first page: the PJL header gives the printer
// the size as set, in millimetres.
TEST_F(ZktmPrint, CustomSizeJobGivesItsSizeInTheHeader) {
  const Job job = Print(*root_,
                        {"--printer", "Vector", "--set", "dmPaperSize=256", "--set", "dmPaperWidth=2000", "--set",
                         "dmPaperLength=2505", "-o", "C:\\custom.prn"},
                        "drive/c/custom.prn");
  ASSERT_EQ(job.printed.exitCode, 0) << job.printed.err;
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  for (const char* line : {"SET QORUNITOFMEASURE=MILLIMETER", "SET QORXDIMENSIONMILLIMETER=200",
                           "SET QORYDIMENSIONMILLIMETER=251"})
    EXPECT_NE(zkdecode::FindPjl(job.items, line), nullptr) << line;
  const std::map<size_t, std::string> sizes = PageSizes(job.items);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.begin()->second, "101");
}

// The raster pipeline paints each page on the surface of its own paper: the custom
// page's raster area (ESC*r<n>S across, ESC*r<n>T down) differs from the job paper's,
// the job's paper comes back after it, and no page sends more rows than its area holds.
TEST_F(ZktmPrint, RasterJobPaintsTheCustomPageOnItsOwnSurface) {
  const zkdecode::RasterImage image = zkdecode::CollectRaster(RasterJob().items);
  ASSERT_TRUE(image.error.empty()) << image.error;
  std::vector<std::string> areas(kDemoPages);
  std::vector<size_t> heights(kDemoPages), rows(kDemoPages);
  for (const char letter : {'S', 'T'})
    for (const Item* item : zkdecode::FindEscapes(RasterJob().items, "*r", letter)) {
      const size_t page = PageOf(RasterJob().items, *item);
      ASSERT_LT(page, kDemoPages);
      areas[page] += item->value + letter;
      if (letter == 'T') heights[page] = std::stoul(item->value);
    }
  for (const Item* transfer : zkdecode::FindKind(RasterJob().items, ItemKind::Raster)) {
    const size_t page = PageOf(RasterJob().items, *transfer);
    ASSERT_LT(page, kDemoPages);
    rows[page] += transfer->raster.rowCount / transfer->raster.planes;
  }
  for (size_t page = 0; page < kDemoPages; ++page) {
    EXPECT_GT(rows[page], 0u) << "page " << page + 1;
    EXPECT_LE(rows[page], heights[page]) << "page " << page + 1;
    if (page != kCustomPage) {
      EXPECT_EQ(areas[page], areas[0]) << "page " << page + 1;
    }
  }
  EXPECT_NE(areas[kCustomPage], areas[0]);
}

TEST_F(ZktmPrint, UsageErrors) {
  struct Row {
    std::vector<std::string> args;
    const char* err;
  };
  const Row rows[] = {
      {{"print", "a.emf", "b.emf"}, "zktm: print: unexpected argument 'b.emf'\n"},
      {{"print", "--answers", "-"}, "zktm: print: unknown option '--answers'\n"},
      {{"print", "--set", "dmCopies"}, "zktm: print: --set takes FIELD=VALUE, not 'dmCopies'\n"},
      {{"print", "--set", "NoSuchField=1"}, "zktm: print: no field 'NoSuchField' in the settings record\n"},
      {{"print", "--set", "HoldJobPin=1234"}, "zktm: print: HoldJobPin is secret and is never given on the command line\n"},
      {{"print", "--printer"}, "zktm: print: option --printer needs a value (NAME)\n"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto result = Zktm(*root_, rows[i].args);
    EXPECT_EQ(result.exitCode, 2) << "row " << i;
    EXPECT_EQ(result.err, rows[i].err) << "row " << i;
    EXPECT_EQ(result.out, "") << "row " << i;
  }
}

// A job whose bytes cannot reach the printer fails with one line naming the printer and
// its port or output file; so do an output path that is refused and a printer that is
// not there.
TEST_F(ZktmPrint, FailingPortFailsTheJobWithOneLine) {
  struct Row {
    const char* printer;
    const char* port;
    std::vector<std::string> extra;
    const char* errStart;
  };
  const Row rows[] = {
      {"Unplugged", "127.0.0.1:1", {}, "zktm: Unplugged: 127.0.0.1:1: "},
      {"Lost", "C:\\no\\such\\folder.prn", {}, "zktm: Lost: C:\\no\\such\\folder.prn: "},
      {"Vector", nullptr, {"-o", "C:\\missing\\job.prn"}, "zktm: Vector: C:\\missing\\job.prn: "},
      {"Vector", nullptr, {"-o", "C:\\a\\..\\job.prn"}, "zktm: C:\\a\\..\\job.prn: the path is refused"},
      {"Nobody", nullptr, {}, "zktm: Nobody: no such printer (add one with zktm install)"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].port) {
      ASSERT_EQ(Zktm(*root_, {"install", "--printer", rows[i].printer, "--port", rows[i].port}).exitCode, 0)
          << "row " << i;
    }
    std::vector<std::string> args{"print", "--printer", rows[i].printer};
    args.insert(args.end(), rows[i].extra.begin(), rows[i].extra.end());
    const auto result = Zktm(*root_, args);
    EXPECT_EQ(result.exitCode, 1) << "row " << i;
    EXPECT_EQ(result.err.rfind(rows[i].errStart, 0), 0u) << "row " << i << ": " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "row " << i << ": " << result.err;
    EXPECT_EQ(result.out, "") << "row " << i;
  }
}

}  // namespace
