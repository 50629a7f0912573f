// The security-pattern blocks as byte vectors: which block a job gets, the exact payload
// of each, a SIZE that always counts the payload, and the password line that goes out
// whole or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jobcontrol/security_pattern.h"
#include "job_block_fixture.h"

namespace {

using namespace std::string_literals;

// The UEL that must follow every resource payload; comparisons use sizeof minus one to leave out
// the terminator.
constexpr char kUel[] = "\x1B%-12345X";
constexpr char kPasswordHead[] = "@PJL QORAUXJOBINFO DATA=\"noValCodePass=";
// Twenty hexadecimal digits, the length that IsWirePassword accepts.
constexpr char kValidPassword[] = "0123456789ABCDEFabcd";

// Every resource block's SIZE counts exactly the bytes between its line and the UEL.
testing::AssertionResult SizesMatchPayloads(const std::string& stream) {
  const std::string key = "QORRESOURCEWRITE";
  // Each resource line must hold SIZE= before its newline; the payload starts just after the
  // newline, so SIZE=12 ending a line at index n needs the UEL at index n + 13.
  for (size_t at = stream.find(key); at != std::string::npos; at = stream.find(key, at + 1)) {
    const size_t size = stream.find("SIZE=", at);
    const size_t lineEnd = stream.find('\n', at);
    // A SIZE= found past the newline belongs to a later line, so this line has none.
    if (size == std::string::npos || lineEnd == std::string::npos || size > lineEnd)
      return testing::AssertionFailure() << "a resource line without SIZE at " << at;
    // The digits are read after the five bytes of "SIZE=", and strtoul stops at the newline.
    const size_t count = std::strtoul(stream.c_str() + size + 5, nullptr, 10);
    const size_t end = lineEnd + 1 + count;
    // The bounds test comes first so that compare never starts past the end of the stream.
    if (end > stream.size() || stream.compare(end, sizeof(kUel) - 1, kUel) != 0)
      return testing::AssertionFailure() << "SIZE=" << count << " at " << at << " does not end at the UEL";
  }
  return testing::AssertionSuccess();
}

std::string PasswordLine(const std::string& password) { return kPasswordHead + password + "\"\n"; }

class SecurityPattern : public jobtest::JobBlockTest {
 protected:
  void SetUp() override {
    JobBlockTest::SetUp();
    // Every test starts on a model with the pattern capability; the first test sets other
    // capabilities per row.
    SetCapabilities(CAP_VALCODE);
    AllocateBuffers();
  }
  void SetDevmodePassword(const char* password) {
    // copy_n copies exactly the field's size, not up to a zero byte, so a zero inside the source
    // is copied along with the bytes after it, and every source passed here must be at least that
    // long.
    std::copy_n(password, sizeof(Pdev().devmode.ValCode_SendData), Pdev().devmode.ValCode_SendData);
  }
  // A job of its own: nothing written yet, no job information.
  void NewJob() {
    Pdev().output.filled = 0;
    // Freeing the job information clears the fields stored by the previous row, so each row sees
    // only its own Store calls.
    FreeJobInfo(Pdev().job);
  }
  // The blocks of the job as they stand in the output buffer.
  std::string Write() {
    EXPECT_TRUE(WriteSecurityPatternData(Pdev()));
    const std::string written(reinterpret_cast<char*>(Pdev().output.buffer), Pdev().output.filled);
    // Every block written in any test has its SIZE checked against the UEL that follows its
    // payload.
    EXPECT_TRUE(SizesMatchPayloads(written));
    return written;
  }
};

TEST_F(SecurityPattern, NothingForAFileOrAModelWithoutPatterns) {
  struct Case {
    CAPFLAGS caps;
    JobField port;
    const char* text;
    bool written;
  };
  // Only ports that are exactly "FILE:" in either case get nothing, whether the text is the port
  // name or the client address; "FILE:\\x" still gets the blocks, and without CAP_VALCODE even
  // LPT1: gets nothing.
  const Case cases[] = {
      {CAP_VALCODE, kJobPortName, "FILE:", false},
      {CAP_VALCODE, kJobClientAddress, "file:", false},
      {0, kJobPortName, "LPT1:", false},
      {CAP_VALCODE, kJobPortName, "LPT1:", true},
      {CAP_VALCODE, kJobClientAddress, "FILE:\\x", true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NewJob();
    SetCapabilities(cases[i].caps);
    // A valid password with ValCode_del set is sent even when no other block is, so an empty
    // result means the job got no blocks at all.
    Pdev().devmode.ValCode_del = 1;
    SetDevmodePassword(kValidPassword);
    Store(cases[i].port, cases[i].text);
    EXPECT_EQ(!Write().empty(), cases[i].written) << "row " << i;
  }
}

TEST_F(SecurityPattern, ProtectionBlockDescribesTheJobsTimeAndName) {
  struct Case {
    const char* time;
    std::string name;
    SHORT lite;
    std::string payload;
  };
  // The payload is the time if there is one, then the name's length in bytes and the name:
  // "784123456,11,Report.docx", or "7,Q3.xlsx" with no time; an application prefix is dropped only
  // when a name is left after it, and a 300-byte name is cut to 255.
  const Case cases[] = {
      {"", "", 0, "0,"},
      {"784123456", "Microsoft Word - Report.docx", 1, "784123456,11,Report.docx"},
      {"", "Microsoft Excel - Q3.xlsx", 0, "7,Q3.xlsx"},
      {"", "Microsoft PowerPoint - Deck", 0, "4,Deck"},
      {"", "Microsoft Word - ", 0, "7,Word - "},    // only the shorter prefix leaves a name
      {"", "Microsoft ", 0, "10,Microsoft "},       // a prefix with nothing behind it stays
      {"", "Report \"1\"", 0, "10,Report \"1\""},   // counted bytes need no quoting
      {"5", std::string(300, 'n'), 0, "5,255," + std::string(255, 'n')},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NewJob();
    Pdev().devmode.ValCode_Lite = cases[i].lite;
    if (*cases[i].time) Store(kJobSubmissionTime, cases[i].time);
    if (!cases[i].name.empty()) Store(kJobName, cases[i].name);
    // The light switch line always comes first, then the resource line whose SIZE counts the
    // payload bytes, the payload, and the UEL.
    const std::string expected = (cases[i].lite ? "@PJL SET QORVALLIGHT=ON\n" : "@PJL SET QORVALLIGHT=OFF\n") +
                                 "@PJL QORRESOURCEWRITE LOCATION=\"VALCODEPROTEC\" SIZE="s +
                                 std::to_string(cases[i].payload.size()) + "\n" + cases[i].payload + kUel;
    EXPECT_EQ(Write(), expected) << "row " << i;
  }
}

TEST_F(SecurityPattern, FillDataGoesOutUnchanged) {
  // Twelve bytes, among them a zero byte, 0xFF and a whole UEL; they go out unchanged, SIZE=12
  // counts them, and the job name is not used.
  const std::string fill = "\x00\x01\x1B%-12345X\xFF"s;
  Store(kJobFillData, fill);
  Store(kJobName, "ignored when there is fill data");
  EXPECT_EQ(Write(), "@PJL SET QORVALLIGHT=OFF\n@PJL QORRESOURCEWRITE LOCATION=\"VALCODEFILLDATA\" SIZE=12\n" + fill + kUel);
}

TEST_F(SecurityPattern, TrustedRegionPayload) {
  struct Case {
    SHORT valCode;
    SHORT regions;
    SHORT custom[3];          // switches of texts 1 to 3
    const char* texts[4];     // custom texts 0 to 3; "" for none
    std::string payload;      // "" for no block at all
  };
  const std::string list = "1,2,1,254,254,100,100\r\n5,6,2,100,0,50,7\n9,9,1,1";
  // With regions on, the first two lines of the list become regions in 1/600 inch (254 tenths of a
  // millimetre give 600, 7 hundredths of an inch give 42) and the cut-short third line does not
  // count; a custom text is written when it is non-empty and, for texts 1 to 3, switched on, so 28
  // is 4 bytes, "Custom0=A\r\n" (11), "Custom2=CC\r\n" (12) and a zero byte; with ValCode 0 there
  // is no block.
  const Case cases[] = {
      {1, 1, {0, 0, 0}, {"", "", "", ""}, "4,2,4960,7015,2,1,2,600,600,236,236,5,6,600,0,300,42,5,\x04\0\0\0\0"s},
      {1, 0, {0, 1, 0}, {"A", "B", "CC", ""}, "4,2,4960,7015,0,28,\x04\0\0\0"s "Custom0=A\r\nCustom2=CC\r\n\0"s},
      {1, 0, {1, 1, 1}, {"", "", "", "D"}, "4,2,4960,7015,0,16,\x04\0\0\0"s "Custom3=D\r\n\0"s},
      {0, 1, {0, 0, 0}, {"A", "", "", ""}, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NewJob();
    DRVDEVMODE& dm = Pdev().devmode;
    dm.ValCode_Type = 1;
    dm.ValCode = cases[i].valCode;
    dm.ValCode_regions = cases[i].regions;
    dm.ValCode_custom1 = cases[i].custom[0];
    dm.ValCode_custom2 = cases[i].custom[1];
    dm.ValCode_custom3 = cases[i].custom[2];
    Store(kJobRegionList, list);
    // Maps each text index to the job field it is stored in.
    const JobField fields[] = {kJobCustomText0, kJobCustomText1, kJobCustomText2, kJobCustomText3};
    for (int t = 0; t < 4; ++t)
      if (*cases[i].texts[t]) Store(fields[t], cases[i].texts[t]);
    const std::string expected =
        cases[i].payload.empty() ? ""
                                 : "@PJL QORRESOURCEWRITE LOCATION=\"VALCODETRUST\" SIZE=" +
                                       std::to_string(cases[i].payload.size()) + "\n" + cases[i].payload + kUel;
    EXPECT_EQ(Write(), expected) << "row " << i;
  }
}

TEST_F(SecurityPattern, CustomTextLongerThanItsLineIsCutToFit) {
  Pdev().devmode.ValCode_Type = 1;
  Pdev().devmode.ValCode = 1;
  Store(kJobCustomText0, std::string(300, 'x'));
  const std::string written = Write();
  // The line is capped at 255 bytes, so "Custom0=" (8) and "\r\n" (2) leave 245 of the 300 x's;
  // 260 is the 4 leading bytes, that line and the terminator.
  const std::string line = "Custom0=" + std::string(245, 'x') + "\r\n";  // 255 bytes and a terminator
  EXPECT_NE(written.find("0,260,\x04\0\0\0"s + line + '\0' + kUel), std::string::npos) << written;
}

TEST_F(SecurityPattern, PasswordLineBySettingsAndSource) {
  struct Case {
    SHORT del;
    SHORT level;
    const char* access;
    std::string devmode;  // 20 bytes
    std::string escape;   // "" for none received
    std::string sent;     // "" for no line
  };
  const std::string fromEscape = "FEDCBA9876543210fedc";
  // ValCode_del 0 sends nothing; level 0 sends the devmode password; level 1 needs the access text
  // to be exactly "1"; level 2 prefers the password received by escape and falls back to the
  // devmode one only when none was received, while a received password of the wrong length sends
  // no line at all; a devmode password that is not 20 hexadecimal digits is never sent.
  const Case cases[] = {
      {0, 0, "", kValidPassword, "", ""},
      {1, 0, "", kValidPassword, "", kValidPassword},
      {1, 1, "", kValidPassword, "", ""},
      {1, 1, "1", kValidPassword, "", kValidPassword},
      {1, 1, "01", kValidPassword, "", ""},
      {1, 2, "1", kValidPassword, fromEscape + '\0', fromEscape},  // sent terminated
      {1, 2, "1", kValidPassword, fromEscape, fromEscape},
      {1, 2, "1", kValidPassword, "", kValidPassword},
      {1, 0, "", "0123456789ABCDEFabcG", "", ""},                   // not hexadecimal
      {1, 0, "", "0123456789ABCDEFabc\0"s, "", ""},                 // 19 digits
      {1, 2, "1", kValidPassword, "FEDCBA9876543210fed", ""},       // invalid: no fallback
      {1, 2, "1", kValidPassword, fromEscape + "0", ""},            // 21 digits
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NewJob();
    DRVDEVMODE& dm = Pdev().devmode;
    dm.ValCode_del = cases[i].del;
    dm.ValCode_off_lev = cases[i].level;
    SetDevmodePassword(cases[i].devmode.c_str());
    if (*cases[i].access) Store(kJobAccessText, cases[i].access);
    if (!cases[i].escape.empty()) Store(kJobPassword, cases[i].escape);
    const std::string written = Write();
    if (cases[i].sent.empty()) {
      EXPECT_EQ(written.find("noValCodePass"), std::string::npos) << "row " << i;
    } else {
      // The password line is expected as the very last thing written, after any resource blocks.
      EXPECT_TRUE(written.ends_with(PasswordLine(cases[i].sent))) << "row " << i;
    }
  }
}

TEST_F(SecurityPattern, AFailedOutputFailsTheBlocks) {
  Pdev().devmode.ValCode_del = 1;
  SetDevmodePassword(kValidPassword);
  Pdev().flags |= kDocOutputFailed;
  EXPECT_FALSE(WriteSecurityPatternData(Pdev()));
  // The failed output leaves the buffer empty as well as failing the call.
  EXPECT_EQ(Pdev().output.filled, 0u);
}

TEST(WirePassword, TwentyHexadecimalDigitsBeforeAnyZeroByte) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // Exactly twenty digits of either case, then the end or a zero byte; a zero byte among the first
  // twenty, a space, a non-hexadecimal letter or a twenty-first digit makes the password invalid.
  const Case cases[] = {
      {"0123456789abcdefABCD", true},
      {"0123456789abcdefABCD\0garbage"s, true},
      {"", false},
      {"0123456789abcdefABC", false},
      {"0123456789abcdefABCDE", false},
      {"0123456789abcdefABCG", false},
      {"0123456789abcdef ABC", false},
      {"0123456789\0abcdefABCD"s, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Built from the std::string, so the zero bytes in the s-literal rows stay in the vector.
    const std::vector<BYTE> bytes(cases[i].bytes.begin(), cases[i].bytes.end());
    EXPECT_EQ(IsWirePassword(bytes), cases[i].valid) << "row " << i;
  }
}

}  // namespace
