// zktm demo-emf: the demo's EMF document written whole or not at all, and printed by
// zktm print page by page, its images on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "support/run_program.h"
#include "support/scratch_root.h"

namespace {

namespace fs = std::filesystem;

// Puts --root and the scratch path before the command. args is taken by value, so the caller's
// list is left as it was.
zktest::ProgramResult Zktm(const zktest::ScratchRoot& root, std::vector<std::string> args) {
  args.insert(args.begin(), {"--root", root.path()});
  return zktest::RunProgram(ZKTM_BINARY, args);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Nothing but `expected` in the folder: no partial file left beside it.
void ExpectOnly(const fs::path& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
}

TEST(ZktmDemoEmf, WritesTheSpoolFileWholeOverAnOldOne) {
  const zktest::ScratchRoot root;
  const fs::path folder = fs::path(root.path()) / "out";
  fs::create_directories(folder);
  const fs::path file = folder / "demo.emf";
  // This older file of other content must be replaced whole, not appended to and not left beside a
  // second file.
  std::ofstream(file) << "an older file";

  const auto written = Zktm(root, {"demo-emf", file.string()});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "");
  EXPECT_NE(written.out.find("3 pages"), std::string::npos) << written.out;
  const std::string bytes = ReadFile(file);
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x01\x00", 4)) << "the spool header's version";
  // Only demo.emf may be in the folder: no temporary or partial file remains once writing is done.
  ExpectOnly(folder, {"demo.emf"});
  // A second run over the file just written must give the same bytes, so the document may depend
  // on no clock or random input.
  EXPECT_EQ(Zktm(root, {"demo-emf", file.string()}).exitCode, 0);
  EXPECT_EQ(ReadFile(file), bytes) << "the same document every time";
}

TEST(ZktmDemoEmf, RefusesAFolderAndAMissingName) {
  const zktest::ScratchRoot root;
  const fs::path folder = fs::path(root.path()) / "out";
  fs::create_directories(folder / "taken");

  const auto onFolder = Zktm(root, {"demo-emf", (folder / "taken").string()});
  EXPECT_EQ(onFolder.exitCode, 1);
  // A target that is a folder fails with status 1 and exactly one error line naming it, and the
  // folder is left unchanged.
  EXPECT_EQ(std::count(onFolder.err.begin(), onFolder.err.end(), '\n'), 1) << onFolder.err;
  EXPECT_NE(onFolder.err.find("taken"), std::string::npos) << onFolder.err;
  ExpectOnly(folder, {"taken"});

  // A missing parent folder is not created: the write fails with "cannot write", and "absent"
  // never appears in the listing.
  const auto inMissingFolder = Zktm(root, {"demo-emf", (folder / "absent" / "demo.emf").string()});
  EXPECT_EQ(inMissingFolder.exitCode, 1);
  EXPECT_NE(inMissingFolder.err.find("cannot write"), std::string::npos) << inMissingFolder.err;
  ExpectOnly(folder, {"taken"});

  // Giving no file name is misuse, so the status is 2.
  EXPECT_EQ(Zktm(root, {"demo-emf"}).exitCode, 2);
}

}  // namespace
