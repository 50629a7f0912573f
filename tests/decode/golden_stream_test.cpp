// The golden-stream helper: a match, the first differing item named, a missing golden,
// and the update switch that writes the golden instead.
#include "support/golden_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "decode_test_support.h"

namespace {

using namespace decodetest;

// Each test gets a fresh folder under the gtest temp directory, named by process ID.
// ZKTM_UPDATE_GOLDEN is cleared before and after each test, so a value from the environment or
// from a failed test cannot turn a comparison into a write.
class GoldenStream : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) / ("golden-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    ::unsetenv("ZKTM_UPDATE_GOLDEN");
  }
  void TearDown() override {
    ::unsetenv("ZKTM_UPDATE_GOLDEN");
    std::filesystem::remove_all(folder_);
  }
  // Binary mode keeps line endings byte for byte on both write and read.
  void Write(const std::string& text) { std::ofstream(Golden(), std::ios::binary) << text; }
  std::string Read() const {
    std::ostringstream text;
    text << std::ifstream(Golden(), std::ios::binary).rdbuf();
    return text.str();
  }
  std::filesystem::path Golden() const { return folder_ / "job.txt"; }

  std::filesystem::path folder_;
};

// Decodes to four items, ESC E, ESC&l1O, ESC&l2A and FF, one per golden line.
const Bytes kJob = J("{ESC}E{ESC}&l1o2A{FF}");

TEST_F(GoldenStream, MatchesTheDecodedText) {
  Write("ESC E\nESC&l1O\nESC&l2A\nFF\n");
  EXPECT_TRUE(zktest::MatchesGoldenFile(kJob, Golden()));
}

// Items count from 0, so item 2 is the third line. The message also carries a "zktm inspect" hint.
// A golden that ends early reports that it expected the end of the stream.
TEST_F(GoldenStream, NamesTheFirstDifferingItem) {
  Write("ESC E\nESC&l1O\nESC&l3A\nFF\n");
  const auto result = zktest::MatchesGoldenFile(kJob, Golden());
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("at item 2: expected 'ESC&l3A', got 'ESC&l2A'"), std::string::npos) << message;
  EXPECT_NE(message.find("zktm inspect "), std::string::npos) << message;

  Write("ESC E\nESC&l1O\n");
  const std::string shorter = zktest::MatchesGoldenFile(kJob, Golden()).message();
  EXPECT_NE(shorter.find("at item 2: expected the end of the stream, got 'ESC&l2A'"), std::string::npos) << shorter;
}

// With no golden, the message names the update switch. With the switch set, the call writes the
// decoded lines and passes. After unsetting it, the file just written is compared and matches.
TEST_F(GoldenStream, MissingGoldenAndUpdate) {
  const std::string missing = zktest::MatchesGoldenFile(kJob, Golden()).message();
  EXPECT_NE(missing.find("ZKTM_UPDATE_GOLDEN=1"), std::string::npos) << missing;
  ::setenv("ZKTM_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(zktest::MatchesGoldenFile(kJob, Golden()));
  EXPECT_EQ(Read(), "ESC E\nESC&l1O\nESC&l2A\nFF\n");
  ::unsetenv("ZKTM_UPDATE_GOLDEN");
  EXPECT_TRUE(zktest::MatchesGoldenFile(kJob, Golden()));
}

}  // namespace
