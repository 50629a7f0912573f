// The output stream: full 4096-byte blocks to WritePrinter and the rest at a flush, the
// end of all output after a failed write, escape combining, the command-buffer form of an
// escape, the HP-GL/2 switch and the row writer's stream over the PDEV.
#include <cstring>
#include <string>
#include <vector>

#include "core/raster_sink.h"
#include "document_fixture.h"

namespace {

using doctest::DocumentTest;

class OutputStream : public DocumentTest {
 protected:
  // Every test here starts with a document open, so the output buffers exist.
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(StartDoc());
  }
  // What went to the port plus what still waits in the buffer.
  std::string Stream() {
    // Bytes the port received plus the filled part of the output buffer, which has not been
    // flushed yet.
    return Port().bytes + std::string(reinterpret_cast<const char*>(Pdev().output.buffer), Pdev().output.filled);
  }
};

// 5000 bytes are one full 4096-byte block, sent at once, plus 904 bytes that wait for the flush. A
// second flush with nothing buffered sends nothing, and writing zero bytes succeeds.
TEST_F(OutputStream, FullBlocksLeaveAtOnceAndTheRestAtTheFlush) {
  const std::string bytes(5000, 'x');
  ASSERT_TRUE(WriteOutput(Pdev(), bytes));
  EXPECT_EQ(Port().writes, std::vector<size_t>{4096});
  ASSERT_TRUE(FlushOutput(Pdev()));
  EXPECT_EQ(Port().writes, (std::vector<size_t>{4096, 904}));
  EXPECT_EQ(Port().bytes, bytes);
  ASSERT_TRUE(FlushOutput(Pdev())) << "an empty buffer is not written";
  EXPECT_EQ(Port().writes.size(), 2u);
  EXPECT_TRUE(WriteOutput(Pdev(), "", 0));
}

TEST_F(OutputStream, AFailedWriteStopsAllOutput) {
  // 3 × 4096 bytes: the first block is accepted, the second fails and sets kDocOutputFailed, and
  // every call below fails without offering a byte.
  FailWritesAfter(1);
  EXPECT_FALSE(WriteOutput(Pdev(), std::string(3 * 4096, 'x')));
  EXPECT_TRUE(Pdev().flags & kDocOutputFailed);
  EXPECT_EQ(Port().writes, std::vector<size_t>{4096});
  FailWritesAfter(-1);  // the port would take more now: nothing is offered
  EXPECT_FALSE(WriteOutput(Pdev(), "more"));
  EXPECT_FALSE(FlushOutput(Pdev()));
  EXPECT_FALSE(WritePclCommand(Pdev(), "\x1B&l", 'x', LONG{1}, TRUE));
  EXPECT_FALSE(SetHpglMode(Pdev(), TRUE));
  EXPECT_EQ(Port().writes, std::vector<size_t>{4096});
}

TEST_F(OutputStream, EscapesWithTheSamePrefixCombineUntilOneIsFinal) {
  struct Escape {
    const char* prefix;
    char letter;
    LONG value;
    BOOL final;
  };
  struct Case {
    std::vector<Escape> escapes;
    std::string bytes;
  };
  // A non-final escape keeps its prefix open and writes a lower-case letter. The next escape with
  // the same prefix adds only its value and letter, and a final escape closes with the upper-case
  // letter. A final escape or a new prefix makes the next escape start over.
  const std::vector<Case> cases = {
      {{{"\x1B&l", 'o', 1, FALSE}, {"\x1B&l", 'a', 2, TRUE}}, "\x1B&l1o2A"},
      {{{"\x1B&l", 'h', 1, FALSE}, {"\x1B&l", 'd', 6, FALSE}, {"\x1B&l", 'e', 1, FALSE}, {"\x1B&l", 'f', 64, TRUE}},
       "\x1B&l1h6d1e64F"},
      {{{"\x1B&l", 'o', 1, TRUE}, {"\x1B&l", 'a', 2, TRUE}}, "\x1B&l1O\x1B&l2A"},
      {{{"\x1B&l", 'o', 1, FALSE}, {"\x1B*p", 'x', 5, TRUE}}, "\x1B&l1o\x1B*p5X"},
      {{{"\x1B&l", 'z', -226, TRUE}}, "\x1B&l-226Z"},
      {{{"\x1B%", 'x', -12345, TRUE}}, "\x1B%-12345X"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The combining state and the buffer are reset for each row, so every row starts without an
    // open prefix.
    InitOutputState(Pdev().output);
    Pdev().output.filled = 0;
    for (const Escape& escape : cases[i].escapes)
      ASSERT_TRUE(WritePclCommand(Pdev(), escape.prefix, escape.letter, escape.value, escape.final)) << "row " << i;
    EXPECT_EQ(Stream(), cases[i].bytes) << "row " << i;
  }
}

TEST_F(OutputStream, ALetterOfZeroWritesOnlyPrefixAndValue) {
  // A zero letter makes the string value follow the prefix directly. Both commands stay buffered
  // until the flush, and Count reads only the port.
  ASSERT_TRUE(WritePclCommand(Pdev(), "\x1B", 0, "E", TRUE));
  ASSERT_TRUE(WritePclCommand(Pdev(), "\x1B", 0, "E", TRUE));
  EXPECT_EQ(Stream(), "\x1B" "E\x1B" "E");
  EXPECT_EQ(Count("ESC E"), 0u) << "nothing sent yet";
  ASSERT_TRUE(FlushOutput(Pdev()));
  EXPECT_EQ(Count("ESC E"), 2u);
}

TEST_F(OutputStream, PjlLinesSkipAbsentParts) {
  ASSERT_TRUE(WritePjlLine(Pdev(), "@PJL SET COPIES=", "\n", "2"));
  ASSERT_TRUE(WritePjlLine(Pdev(), "@PJL EOJ", "\n", nullptr));
  // Each null part is skipped, so a call with all three null writes nothing.
  ASSERT_TRUE(WritePjlLine(Pdev(), nullptr, nullptr, nullptr));
  EXPECT_EQ(Stream(), "@PJL SET COPIES=2\n@PJL EOJ\n");
}

TEST_F(OutputStream, AppendCommandWritesOnlyWhatFits) {
  struct Case {
    const char* prefix;
    LONG value;
    char letter;
    BOOL final;
    size_t room;
    int result;
    std::string bytes;
  };
  // The result is the number of bytes written, or -1 with nothing written. "\x1B*b5M" takes 5
  // bytes: room 5 fits and room 4 does not. Upper-case and zero letters are refused, and a null
  // prefix writes only the value and the letter.
  const Case cases[] = {
      {"\x1B*b", 5, 'm', TRUE, 16, 5, "\x1B*b5M"},
      {"\x1B*b", 5, 'm', TRUE, 5, 5, "\x1B*b5M"},  // exact
      {"\x1B*b", 5, 'm', TRUE, 4, -1, ""},         // one short
      {"\x1B&l", -226, 'z', TRUE, 16, 8, "\x1B&l-226Z"},
      {"\x1B*r", 70000, 's', FALSE, 16, 9, "\x1B*r70000s"},
      {nullptr, 1, 'a', TRUE, 16, 2, "1A"},
      {"\x1B*b", 5, 'M', TRUE, 16, -1, ""},  // not a lower-case letter
      {"\x1B*b", 5, '\0', TRUE, 16, -1, ""},
      {"\x1B&12345678", 1, 'a', TRUE, 32, -1, ""},  // longer than any prefix
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Four poison bytes past the room catch any write beyond it.
    std::vector<BYTE> buffer(c.room + 4, doctest::kPoison);
    EXPECT_EQ(AppendCommand(buffer.data(), c.room, c.prefix, c.value, c.letter, c.final), c.result) << "row " << i;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(c.bytes.size())), c.bytes) << "row " << i;
    for (size_t at = c.bytes.size(); at < buffer.size(); ++at)
      ASSERT_EQ(buffer[at], doctest::kPoison) << "row " << i << " byte " << at;
  }
}

// A switch that directly follows the opposite one, while that one is still in the buffer, removes
// it. A repeated switch into the mode the stream is already in writes nothing. Once a switch has
// been flushed, it stays.
TEST_F(OutputStream, AModeSwitchThatUndoesTheLastOneRemovesIt) {
  ASSERT_TRUE(WriteOutput(Pdev(), "a"));
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE)) << "already in HP-GL/2";
  EXPECT_EQ(Stream(), "a\x1B%0B");
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  EXPECT_EQ(Stream(), "a") << "the two switches cancel out";

  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  ASSERT_TRUE(WriteOutput(Pdev(), "IN;"));
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  EXPECT_EQ(Stream(), "a\x1B%0BIN;\x1B%0A");

  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  EXPECT_EQ(Stream(), "a\x1B%0BIN;") << "back to HP-GL/2 right after leaving it";
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  ASSERT_TRUE(WriteOutput(Pdev(), "x"));
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  ASSERT_TRUE(FlushOutput(Pdev()));
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  EXPECT_EQ(Stream(), "a\x1B%0BIN;\x1B%0Ax\x1B%0B\x1B%0A") << "a switch already sent stays";
}

TEST_F(OutputStream, EnteringHpglEndsEscapeCombining) {
  ASSERT_TRUE(WritePclCommand(Pdev(), "\x1B&l", 'o', LONG{1}, FALSE));
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  ASSERT_TRUE(WriteOutput(Pdev(), "IN;"));
  ASSERT_TRUE(SetHpglMode(Pdev(), FALSE));
  ASSERT_TRUE(WritePclCommand(Pdev(), "\x1B&l", 'a', LONG{2}, TRUE));
  // The open "\x1B&l" prefix is closed by entering HP-GL/2, so the later escape starts again with
  // its own prefix.
  EXPECT_EQ(Stream(), "\x1B&l1o\x1B%0BIN;\x1B%0A\x1B&l2A") << "the escape after HP-GL/2 carries its prefix";
}

TEST_F(OutputStream, TheRowWriterSendsItsBlocksThroughThePdev) {
  ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
  ASSERT_TRUE(WriteOutput(Pdev(), "IN;"));
  PdevRasterSink sink(Pdev());
  RowWriterState& rows = Pdev().output.rows;
  std::vector<std::uint8_t> row(16, 0xAA), seed(16, 0);
  // The stream is in HP-GL/2 here; the row writer's block must go out after a switch back to PCL.
  ASSERT_TRUE(WriteImageRow(rows, sink, row, seed, 1));
  ASSERT_TRUE(FlushImageBlock(rows, sink));
  ASSERT_TRUE(FlushOutput(Pdev()));
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "ESC%0A") << "raster goes out in PCL";
  EXPECT_EQ(texts.back().rfind("ESC*b", 0), 0u) << texts.back();
  EXPECT_EQ(Items().back().kind, zkdecode::ItemKind::Raster);

  FailWritesAfter(0);
  ASSERT_TRUE(WriteImageRow(rows, sink, row, seed, 1));
  // A full 4096-byte block goes to the failing port, so this write fails and sets the output
  // failure before the block is flushed.
  ASSERT_TRUE(WriteOutput(Pdev(), std::string(4096, 'x')) == FALSE);
  EXPECT_FALSE(FlushImageBlock(rows, sink));
  EXPECT_EQ(rows.block.Count(), 0u) << "the block is emptied also when it cannot be sent";
}

}  // namespace
