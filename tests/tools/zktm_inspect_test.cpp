// zktm inspect: the decoded job on stdout with offsets, raster rows on request, and the
// exit status and error line for malformed jobs, missing files and misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_root.h"

namespace {

zktest::ProgramResult Zktm(const std::vector<std::string>& args) { return zktest::RunProgram(ZKTM_BINARY, args); }

// A small job: PJL, combined escapes, one adaptive transfer of two-byte rows, HP-GL/2.
const std::string kJob = std::string("\x1B%-12345X@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n") +
                         "\x1B"
                         "E\x1B&l1o2A\x1B*r16S\x1B*r1A\x1B*b5M\x1B*b8W" +
                         std::string("\x00\x00\x02\x01\x02\x05\x00\x02", 8) + "\x1B*rC\x1B%0BPU1,2;\x1B%0A\x0C";

class ZktmInspect : public ::testing::Test {
 protected:
  // Writes the bytes to job.prn in this fixture's scratch root and returns the full path. Each
  // test gets a fresh root, so no job file carries over between tests.
  std::string Job(const std::string& bytes) {
    root_.WriteHostFile("job.prn", bytes);
    return root_.path() + "/job.prn";
  }
  zktest::ScratchRoot root_;
};

TEST_F(ZktmInspect, PrintsEachItemWithItsOffset) {
  const auto result = Zktm({"inspect", Job(kJob)});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Offsets count bytes from the start of the job. The universal exit escape is 9 bytes, so the
  // first PJL line starts at 9. Two 24-byte PJL lines and the 2-byte ESC E then put the first
  // combined escape at 59.
  EXPECT_NE(result.out.find("       0  ESC%-12345X\n       9  @PJL SET RESOLUTION=600\n"), std::string::npos)
      << result.out;
  // The combined escape ESC&l1o2A is listed as two commands. The first is shown with its final
  // letter in upper case, and the second starts at 64, five bytes later.
  EXPECT_NE(result.out.find("      59  ESC&l1O\n      64  ESC&l2A\n"), std::string::npos) << result.out;
  // After 64, the rest of the combined escape plus ESC*r16S, ESC*r1A and ESC*b5M take 18 bytes, so
  // the transfer starts at 82.
  EXPECT_NE(result.out.find("      82  ESC*b8W [8 bytes] method 5, records 0:1 5:1 -> 3 rows of 2 bytes, digest "),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("HPGL PU 1,2\n"), std::string::npos) << result.out;
  // Without --raster only the summary line with its digest is printed, and no rows.
  EXPECT_EQ(result.out.find("row 0 plane 0"), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with("  FF\n")) << result.out;
}

TEST_F(ZktmInspect, RasterPrintsTheRows) {
  const auto result = Zktm({"inspect", "--raster", Job(kJob)});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("digest "), std::string::npos);
  // With --raster, the three rows counted in the summary follow it, indented, each with its bytes
  // in hex.
  EXPECT_NE(result.out.find("\n    row 0 plane 0 (0): 01 02\n    row 1 plane 0 (5): 01 02\n"
                            "    row 2 plane 0 (5): 01 02\n"),
            std::string::npos)
      << result.out;
}

TEST_F(ZktmInspect, FailuresAndMisuse) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // "@" stands for the job's path
  } rows[] = {
      {{"inspect"}, 2, "zktm: inspect: a JOB file is needed\n"},
      {{"inspect", "a.prn", "b.prn"}, 2, "zktm: inspect: unexpected argument 'b.prn'\n"},
      {{"inspect", "--hex", "a.prn"}, 2, "zktm: inspect: unknown option '--hex'\n"},
      {{"inspect", "/nonexistent/job.prn"}, 1, "zktm: /nonexistent/job.prn: file not found\n"},
  };
  // Misuse exits 2 and a missing file exits 1. In either case the error is exactly one stderr
  // line, and nothing goes to stdout.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto result = Zktm(rows[i].args);
    EXPECT_EQ(result.exitCode, rows[i].exitCode) << "row " << i;
    EXPECT_EQ(result.err, rows[i].err) << "row " << i;
    EXPECT_EQ(result.out, "") << "row " << i;
  }
}

// ESC E takes bytes 0 and 1 and ESC*b10W takes bytes 2 to 7, so its data starts at 8, where only 3
// of the 10 announced bytes remain.
TEST_F(ZktmInspect, MalformedJobPrintsWhatDecodedThenFails) {
  const std::string path =
      Job(std::string("\x1B"
                      "E\x1B*b10W\x01\x02\x03",
                      11));
  const auto result = Zktm({"inspect", path});
  EXPECT_EQ(result.exitCode, 1);
  // Items decoded before the error are still printed. The error is then both the last stdout line
  // and, prefixed with the file's path, the only stderr line.
  EXPECT_EQ(result.out,
            "       0  ESC E\n       2  ESC*b10W\n       8  ERROR at 8: ESC*b10W: 10 data bytes announced, 3 "
            "present\n");
  EXPECT_EQ(result.err, "zktm: " + path + ": malformed at offset 8: ESC*b10W: 10 data bytes announced, 3 present\n");
}

}  // namespace
