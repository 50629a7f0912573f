/*
 * Compares a byte stream with a golden text file through the job decoder's item text, one line per
 * item. When ZKTM_UPDATE_GOLDEN is "1", the text is written to the golden file instead, through a
 * ".new" file that is then renamed over it. On a mismatch, the failure names the first differing
 * item with both lines and both line counts. The stream is also saved as a ".prn" file in the
 * test's temporary folder so it can be inspected whole.
 */
#include "support/golden_stream.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "decode/item_text.h"
#include "decode/job_decoder.h"

namespace zktest {

namespace {

constexpr const char* kUpdateVariable = "ZKTM_UPDATE_GOLDEN";

bool Updating() {
  const char* value = std::getenv(kUpdateVariable);
  // Only the exact value "1" turns updating on; "true", "yes" or "0" leave comparison in force.
  return value != nullptr && std::string_view(value) == "1";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n', so a final newline adds no empty line; a golden file with or without
  // one compares the same.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps the stream beside the test's temporary files, so that `zktm inspect` can show it whole.
std::filesystem::path SaveStream(std::span<const std::uint8_t> stream, const std::filesystem::path& golden) {
  // The file is named after the golden file's stem: "raster/a4_page.txt" saves "a4_page.prn".
  // Goldens with the same stem in different folders therefore overwrite one file.
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / (golden.stem().string() + ".prn");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
  return file;
}

}  // namespace

::testing::AssertionResult MatchesGoldenStream(std::span<const std::uint8_t> stream, const std::string& name) {
  return MatchesGoldenFile(stream, std::filesystem::path(ZK_GOLDEN_DIR) / (name + ".txt"));
}

::testing::AssertionResult MatchesGoldenFile(std::span<const std::uint8_t> stream,
                                             const std::filesystem::path& golden) {
  // Offsets and rows are switched off here. The update branch below writes this same text, so
  // golden files always hold exactly these settings.
  const std::string text = zkdecode::ItemText(zkdecode::Decode(stream), {.offsets = false, .rows = false});
  if (Updating()) {
    std::error_code error;
    std::filesystem::create_directories(golden.parent_path(), error);
    // Writing beside the golden file and then renaming keeps an interrupted write from leaving a
    // partial golden file.
    const std::filesystem::path temporary = golden.string() + ".new";
    std::ofstream(temporary, std::ios::binary) << text;
    // rename overwrites `error`, so a failing create_directories shows up only through the rename
    // that then fails.
    std::filesystem::rename(temporary, golden, error);
    if (error) return ::testing::AssertionFailure() << "cannot write " << golden << ": " << error.message();
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure() << "no golden file " << golden << " (run with " << kUpdateVariable
                                         << "=1 to write it)";
  }
  std::ostringstream expectedText;
  expectedText << in.rdbuf();
  const std::vector<std::string> expected = SplitLines(expectedText.str());
  const std::vector<std::string> actual = SplitLines(text);
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t item = 0;
  while (item < expected.size() && item < actual.size() && expected[item] == actual[item]) ++item;
  const auto at = [](const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? "'" + lines[i] + "'" : std::string("the end of the stream");
  };
  // The stream is saved only for a mismatch, never for success or a missing golden file.
  const std::filesystem::path saved = SaveStream(stream, golden);
  return ::testing::AssertionFailure() << "the stream differs from " << golden << " at item " << item << ": expected "
                                       << at(expected, item) << ", got " << at(actual, item) << " (" << actual.size()
                                       << " items, golden " << expected.size() << "); see it whole with: zktm inspect "
                                       << saved.string();
}

}  // namespace zktest
