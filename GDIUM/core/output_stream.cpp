// The output primitives: the 4096-byte output buffer, PJL lines, PCL escapes with escape
// combining, and the switch between PCL and HP-GL/2.
#include "core/output_stream.h"

#include <cstring>

#include "core/pdev.h"
#include "winspool.h"

namespace {

// Enter HP-GL/2 from PCL and return to PCL; both are four bytes, so kModeSwitchLength serves for
// either.
constexpr char kEnterHpgl[] = "\x1B%0B";
constexpr char kEnterPcl[] = "\x1B%0A";
constexpr size_t kModeSwitchLength = sizeof(kEnterHpgl) - 1;

// The flag is sticky: once a write fails, the writers below return FALSE without output.
bool OutputFailed(const PDEV& pdev) { return (pdev.flags & kDocOutputFailed) != 0; }

// Writes `length` bytes of the buffer; a failure, or a write that took less, stops all
// further output.
BOOL Send(PDEV& pdev, DWORD length) {
  DWORD written = 0;
  if (!WritePrinter(pdev.printer, pdev.output.buffer, length, &written) || written != length) {
    pdev.flags |= kDocOutputFailed;
    return FALSE;
  }
  // After a send the buffer starts empty, and a mode switch already sent can no longer be taken
  // back.
  pdev.output.filled = 0;
  pdev.output.switchEnd = 0;
  return TRUE;
}

}  // namespace

void InitOutputState(OUTPUTSTATE& output) {
  output.lastFinal = TRUE;
  output.lastPrefix[0] = '\0';
  output.hpglMode = FALSE;
  output.switchEnd = 0;
}

BOOL WriteOutput(PDEV& pdev, const void* bytes, size_t length) {
  if (OutputFailed(pdev)) return FALSE;
  if (length == 0) return TRUE;
  if (!pdev.output.buffer) return FALSE;
  auto* from = static_cast<const BYTE*>(bytes);
  while (length > 0) {
    // Each time the buffer reaches 4096 bytes it is sent: 5000 bytes into an empty buffer send
    // 4096 and leave 904 for the next fill or FlushOutput.
    const size_t room = kOutputBufferSize - pdev.output.filled;
    const size_t part = length < room ? length : room;
    std::memcpy(pdev.output.buffer + pdev.output.filled, from, part);
    pdev.output.filled += static_cast<DWORD>(part);
    from += part;
    length -= part;
    if (pdev.output.filled == kOutputBufferSize && !Send(pdev, kOutputBufferSize)) return FALSE;
  }
  return TRUE;
}

BOOL WriteOutput(PDEV& pdev, std::string_view text) { return WriteOutput(pdev, text.data(), text.size()); }

BOOL FlushOutput(PDEV& pdev) {
  if (OutputFailed(pdev)) return FALSE;
  if (pdev.output.filled == 0) return TRUE;
  return Send(pdev, pdev.output.filled);
}

BOOL WritePjlLine(PDEV& pdev, LPCSTR head, LPCSTR tail, LPCSTR value) {
  BOOL ok = TRUE;
  // Parts go out as head, value, tail; each is still tried after a failure, but the result then
  // stays FALSE.
  if (head) ok = WriteOutput(pdev, std::string_view(head)) && ok;
  if (value) ok = WriteOutput(pdev, std::string_view(value)) && ok;
  if (tail) ok = WriteOutput(pdev, std::string_view(tail)) && ok;
  return ok;
}

BOOL WritePclCommand(PDEV& pdev, LPCSTR prefix, CHAR letter, LPCSTR value, BOOL final) {
  OUTPUTSTATE& output = pdev.output;
  const std::string_view prefixText(prefix ? prefix : "");
  // After a non-final command with the same prefix only value and letter go out, so ESC&l with 2a
  // then 1O gives ESC&l2a1O.
  const bool combine = !output.lastFinal && prefixText == std::string_view(output.lastPrefix);
  BOOL ok = TRUE;
  if (!combine) {
    ok = WriteOutput(pdev, prefixText);
    // A prefix too long for lastPrefix is stored cut short and so never matches, which keeps it
    // from being combined.
    const size_t kept = prefixText.size() < sizeof(output.lastPrefix) ? prefixText.size() : sizeof(output.lastPrefix) - 1;
    std::memcpy(output.lastPrefix, prefixText.data(), kept);
    output.lastPrefix[kept] = '\0';
  }
  if (value) ok = WriteOutput(pdev, std::string_view(value)) && ok;
  if (letter) {
    const bool lowerCase = letter >= 'a' && letter <= 'z';
    // A final letter is upper-cased to end the escape; a non-final one stays lower case so that
    // another parameter can follow.
    const CHAR written = final && lowerCase ? static_cast<CHAR>(letter - 32) : letter;
    ok = WriteOutput(pdev, &written, 1) && ok;
  }
  output.lastFinal = final;
  return ok;
}

BOOL WritePclCommand(PDEV& pdev, LPCSTR prefix, CHAR letter, LONG value, BOOL final) {
  CHAR text[16];
  wsprintfA(text, "%ld", value);
  return WritePclCommand(pdev, prefix, letter, text, final);
}

int AppendCommand(BYTE* buffer, size_t room, LPCSTR prefix, LONG value, CHAR letter, BOOL final) {
  // Leaves the output state alone: 300 with prefix ESC*p and final 'x' gives the 7 bytes
  // ESC*p300X; -1 when the letter is not lower case, the prefix is too long for lastPrefix, or
  // room is too small.
  if (letter < 'a' || letter > 'z') return -1;
  if (prefix && std::strlen(prefix) >= sizeof(OUTPUTSTATE::lastPrefix)) return -1;
  CHAR text[24];
  const int length = wsprintfA(text, "%s%ld%c", prefix ? prefix : "", value,
                               static_cast<CHAR>(final ? letter - 32 : letter));
  if (length < 0 || static_cast<size_t>(length) > room) return -1;
  std::memcpy(buffer, text, static_cast<size_t>(length));
  return length;
}

BOOL SetHpglMode(PDEV& pdev, BOOL hpgl) {
  OUTPUTSTATE& output = pdev.output;
  if (OutputFailed(pdev)) return FALSE;
  if ((output.hpglMode != FALSE) == (hpgl != FALSE)) return TRUE;
  output.hpglMode = hpgl;
  // The opposite switch is still the last thing in the buffer: the two cancel out.
  if (output.switchEnd != 0 && output.switchEnd == output.filled) {
    output.filled -= kModeSwitchLength;
    output.switchEnd = 0;
    return TRUE;
  }
  // Entering HP-GL/2 forgets the prefix, so the first PCL command after the return is written
  // whole.
  if (hpgl) output.lastPrefix[0] = '\0';
  if (!WriteOutput(pdev, hpgl ? kEnterHpgl : kEnterPcl, kModeSwitchLength)) return FALSE;
  output.switchEnd = output.filled;  // 0 when the switch filled the buffer and went out
  return TRUE;
}
