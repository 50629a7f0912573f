#include "jobcontrol/pjl_lines.h"

#include "core/pdev.h"
#include "jobcontrol/job_secrets.h"

namespace {

// The longest line: a job name of 511 bytes and its keyword, with room to spare.
constexpr size_t kMaxPjlLine = 1024;

BOOL WriteFormatted(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args, bool lineFeed) {
  char line[kMaxPjlLine];
  const int length = FormatCommand(std::span(line, sizeof line - 1), format, args);
  if (length < 0) return FALSE;
  size_t used = static_cast<size_t>(length);
  if (lineFeed) line[used++] = '\n';
  const BOOL written = WriteOutput(pdev, line, used);
  // Some lines carry the PIN: no copy stays behind on the stack.
  WipeBytes(line, used);
  return written;
}

}  // namespace

BOOL WritePjl(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args) {
  return WriteFormatted(pdev, format, args, true);
}

BOOL WritePjlText(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args) {
  return WriteFormatted(pdev, format, args, false);
}

BOOL WritePjlSwitch(PDEV& pdev, LPCSTR setting, bool on) {
  return WritePjlLine(pdev, setting, "\n", on ? "ON" : "OFF");
}

BOOL WriteUel(PDEV& pdev) { return WritePclCommand(pdev, "\x1B%", 'x', LONG{-12345}, TRUE); }

BOOL WriteRawBlock(PDEV& pdev, std::span<const BYTE> bytes) {
  return bytes.empty() || WriteOutput(pdev, bytes.data(), bytes.size());
}
