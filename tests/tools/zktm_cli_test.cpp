/*
 * Runs the zktm binary as a separate process and checks its exit status, stdout and stderr. Misuse
 * gives status 2 and a one-line usage error, a failure of the command itself gives 1, and success
 * gives 0. The ini and machine tests point --root at a fresh scratch directory, so each run sees
 * only its own files.
 */
#include <gtest/gtest.h>

#include <regex>

#include "support/run_program.h"
#include "support/scratch_root.h"

namespace {

zktest::ProgramResult Zktm(const std::vector<std::string>& args) { return zktest::RunProgram(ZKTM_BINARY, args); }

// Exit status and the one-line error of each kind of misuse.
TEST(ZktmCommandLine, UsageErrors) {
  struct Row {
    std::vector<std::string> args;
    int exitCode;
    const char* stderrPattern;
  };
  // Patterns are regular expressions matched against the whole of stderr, so parentheses are
  // escaped and the trailing newline must be present. Misuse must also leave stdout empty.
  const Row rows[] = {
      {{}, 2, "zktm: no command given \\(see 'zktm --help'\\)\n"},
      {{"bogus"}, 2, "zktm: unknown command 'bogus' \\(see 'zktm --help'\\)\n"},
      {{"--frobnicate"}, 2, "zktm: unknown option '--frobnicate'\n"},
      {{"--root"}, 2, "zktm: option --root needs a value \\(DIR\\)\n"},
      {{"machine", "extra"}, 2, "zktm: machine: unexpected argument 'extra'\n"},
      {{"ini", "--delete=yes", "x"}, 2, "zktm: ini: option --delete takes no value\n"},
      {{"ini"}, 2, "zktm: ini: a FILE is needed\n"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto result = Zktm(rows[i].args);
    EXPECT_EQ(result.exitCode, rows[i].exitCode) << "row " << i;
    EXPECT_TRUE(std::regex_match(result.err, std::regex(rows[i].stderrPattern))) << "row " << i << ": " << result.err;
    EXPECT_EQ(result.out, "") << "row " << i;
  }
}

TEST(ZktmCommandLine, HelpListsCommands) {
  const auto result = Zktm({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("usage: zktm [--root DIR] COMMAND"), std::string::npos);
  EXPECT_NE(result.out.find("  machine "), std::string::npos);
  EXPECT_NE(result.out.find("  ini "), std::string::npos);
  const auto ini = Zktm({"ini", "--help"});
  EXPECT_EQ(ini.exitCode, 0);
  EXPECT_NE(ini.out.find("usage: zktm [--root DIR] ini [--delete] FILE"), std::string::npos);
}

TEST(ZktmCommandLine, IniWritesAndReadsBack) {
  zktest::ScratchRoot root;
  root.WriteHostFile("drive/c/ProgramData/x.txt", "");
  const std::string file = "C:\\ProgramData\\demo.ini";
  ASSERT_EQ(Zktm({"--root", root.path(), "ini", file, "Paper", "Name1", "\"A4 sheet\""}).exitCode, 0);
  // Section and key are looked up without regard to case, and the quotes given when writing are
  // not part of the stored value, so "A4 sheet" comes back bare.
  const auto value = Zktm({"--root", root.path(), "ini", file, "PAPER", "name1"});
  EXPECT_EQ(value.exitCode, 0);
  EXPECT_EQ(value.out, "A4 sheet\n");
  const auto all = Zktm({"--root", root.path(), "ini", file});
  // Listing the whole file keeps the case that the section and key were written with.
  EXPECT_EQ(all.out, "[Paper]\nName1=A4 sheet\n");

  const auto missing = Zktm({"--root", root.path(), "ini", "C:\\nowhere\\x.ini", "S", "K", "V"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "zktm: C:\\nowhere\\x.ini: folder not found\n");
  // A path with a ".." segment is refused with status 1, even though nothing is written.
  const auto refused = Zktm({"--root", root.path(), "ini", "C:\\a\\..\\b.ini"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "zktm: C:\\a\\..\\b.ini: the path is refused (\"..\" is not allowed)\n");
}

TEST(ZktmCommandLine, MachineUsesFixedIdentity) {
  zktest::ScratchRoot root;
  const auto result = Zktm({"--root", root.path(), "machine"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The labels are padded to one column, so the search strings include those spaces.
  EXPECT_NE(result.out.find("computer         ZKTM-PC\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("user             user\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("system folder    C:\\Windows\\System32\n"), std::string::npos) << result.out;
}

}  // namespace
