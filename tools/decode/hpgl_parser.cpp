/*
 * Splits an HP-GL/2 byte stream into Items, one step per call to HpglParser::Parse, which returns
 * the next position to parse from. Each step skips one separator, reports stray bytes, or reads a
 * two-letter mnemonic, case-folded, and its parameters. PE goes through PolylineDecoder, LB reads
 * raw text up to terminator_, SM takes one byte, and the rest go through ParseParameters.
 * terminator_ is state kept across calls: DT followed by a byte sets it, and DT without one, IN
 * and DF call Reset(). Errors do not stop the scan; they become Error items after the
 * instruction's item, and parsing resumes past the bad bytes.
 */
#include "decode/hpgl_parser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace zkdecode {

namespace {

// Escape and form feed stop parameter, polyline and label scanning, leaving those bytes to the
// caller.
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kFormFeed = 0x0C;

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Separators between instructions are skipped one byte per call.
bool IsSeparator(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ','; }
// Bytes that end the parameters of an ordinary instruction.
bool EndsParameters(std::uint8_t c) { return IsLetter(c) || c == ';' || c == kEscape || c == kFormFeed; }

// Offset and message of the first fault in an instruction; Parse turns it into an Error item.
struct Problem {
  std::size_t at;
  std::string what;
};

// length stays at its default; callers set it where they know the span.
Item MakeError(std::size_t at, std::string what) {
  Item item;
  item.kind = ItemKind::Error;
  item.offset = at;
  item.text = std::move(what);
  return item;
}

// Numbers of an encoded polyline: base 64 (8-bit mode) or base 32 (7-bit mode), least
// significant digit first, the last digit from the terminating range; the value is
// 2|n| + (1 when n < 0).
class PolylineDecoder {
 public:
  // pos is the first byte after "PE".
  PolylineDecoder(std::span<const std::uint8_t> in, std::size_t pos) : in_(in), pos_(pos) {}

  std::size_t Position() const { return pos_; }

  // Decodes up to ';' into tokens ("<0,0", ":2", ">3", "7") and the coordinates.
  std::optional<Problem> Run(std::string& detail, std::vector<double>& numbers) {
    // Flags gather here and are prefixed onto the next pair's token, so '<' followed by the pair
    // (0, 0) gives "<0,0".
    std::string flags;  // '<' and '=' that apply to the next pair
    for (;;) {
      // Input that ends or meets escape before ';' is an error at that position.
      if (pos_ == in_.size() || in_[pos_] == kEscape) return Problem{pos_, "PE without its terminator"};
      const std::uint8_t c = in_[pos_];
      if (c == ';') {
        ++pos_;
        // A flag with no pair after it is an error at the ';'.
        if (!flags.empty()) return Problem{pos_ - 1, "PE ends after a flag"};
        return std::nullopt;
      }
      // Control bytes, space and DEL are skipped.
      if (c <= ' ' || c == 0x7F) {
        ++pos_;
        continue;
      }
      if (c == '<' || c == '=') {
        flags += static_cast<char>(c);
        ++pos_;
        continue;
      }
      // Switches to 7-bit digits for the rest of this PE; each PE gets a fresh decoder, so the
      // mode does not carry over.
      if (c == '7') {
        sevenBit_ = true;
        Add(detail, "7");
        ++pos_;
        continue;
      }
      // ':' and '>' take one number, recorded with its lead character, e.g. ":2".
      if (c == ':' || c == '>') {
        ++pos_;
        std::int64_t value = 0;
        if (auto problem = Number(value)) return problem;
        Add(detail, static_cast<char>(c) + std::to_string(value));
        continue;
      }
      if (!IsDigit(c)) return Problem{pos_, "byte " + std::to_string(c) + " is no PE digit"};
      std::int64_t x = 0;
      std::int64_t y = 0;
      if (auto problem = Number(x)) return problem;
      // A pair must be complete: the x value needs a y value right after it.
      if (pos_ == in_.size() || !IsDigit(in_[pos_])) return Problem{pos_, "PE ends between x and y"};
      if (auto problem = Number(y)) return problem;
      Add(detail, flags + std::to_string(x) + "," + std::to_string(y));
      flags.clear();
      numbers.push_back(static_cast<double>(x));
      numbers.push_back(static_cast<double>(y));
    }
  }

 private:
  // Seven digits give at most 64^7 = 2^42 in 8-bit mode, well inside uint64; kMaxValue then limits
  // the magnitude to 2^32.
  static constexpr int kMaxDigits = 7;
  static constexpr std::uint64_t kMaxValue = std::uint64_t{1} << 32;

  static void Add(std::string& detail, const std::string& token) {
    if (!detail.empty()) detail += ' ';
    detail += token;
  }

  bool IsDigit(std::uint8_t c) const {
    // 7-bit: 63 to 126. 8-bit also takes 191 to 254.
    return sevenBit_ ? c >= 63 && c <= 126 : (c >= 63 && c <= 126) || (c >= 191 && c <= 254);
  }

  // Example in 8-bit mode: bytes 79 and 192 give 79 - 63 = 16, then a terminating 192 - 191 = 1 at
  // weight 64, magnitude 80, even, so 40. Byte 198 alone gives 7, odd, so -3. In 7-bit mode the
  // terminating digits are 95 to 126, valued from 95.
  std::optional<Problem> Number(std::int64_t& value) {
    const std::size_t start = pos_;
    const std::uint64_t base = sevenBit_ ? 32 : 64;
    std::uint64_t magnitude = 0;
    std::uint64_t weight = 1;
    for (int digits = 0; digits < kMaxDigits; ++digits) {
      if (pos_ == in_.size() || !IsDigit(in_[pos_])) return Problem{start, "PE number cut short"};
      const std::uint8_t c = in_[pos_++];
      const bool last = sevenBit_ ? c >= 95 : c >= 191;
      const std::uint64_t digit = c - (last ? (sevenBit_ ? 95 : 191) : 63);
      magnitude += digit * weight;
      weight *= base;
      if (last) {
        // Checked only once the terminating digit is read; 2^32 itself passes, so |n| is at most
        // 2^31.
        if (magnitude > kMaxValue) return Problem{start, "PE number out of range"};
        const auto half = static_cast<std::int64_t>(magnitude >> 1);
        value = (magnitude & 1) ? -half : half;
        return std::nullopt;
      }
    }
    // Seven digits with none terminating.
    return Problem{start, "PE number of more than " + std::to_string(kMaxDigits) + " digits"};
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_;
  bool sevenBit_ = false;
};

// Ordinary parameters: numbers and quoted strings separated by commas or spaces, up to ';'
// (consumed) or the next mnemonic.
std::optional<Problem> ParseParameters(std::span<const std::uint8_t> in, std::size_t& pos, Item& item) {
  // tokenStart marks where the current number began so an error can point at it.
  std::string token;
  std::size_t tokenStart = pos;
  std::optional<Problem> problem;
  // A token must parse whole with strtod and be finite. Only the first bad token is reported, and
  // after it no more numbers are added.
  const auto endToken = [&] {
    if (token.empty() || problem) return;
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) {
      problem = Problem{tokenStart, "parameter '" + token + "' of " + item.text + " is no number"};
    } else {
      item.numbers.push_back(value);
    }
    token.clear();
  };
  while (pos < in.size() && !EndsParameters(in[pos])) {
    const std::uint8_t c = in[pos];
    // A quoted string goes into detail verbatim, quotes included, and adds no number. Without a
    // closing quote the error points at the opening quote and pos moves to the end of the input.
    if (c == '"') {
      std::size_t end = pos + 1;
      while (end < in.size() && in[end] != '"') ++end;
      if (end == in.size()) {
        const std::size_t open = pos;
        pos = end;
        return Problem{open, "string without its closing quote"};
      }
      item.detail.append(in.begin() + pos, in.begin() + end + 1);
      pos = end + 1;
      continue;
    }
    // Commas and whitespace end a token but are kept in detail; ';' never gets here because
    // EndsParameters stops the loop there.
    if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      endToken();
    } else {
      if (token.empty()) tokenStart = pos;
      token += static_cast<char>(c);
    }
    item.detail += static_cast<char>(c);
    ++pos;
  }
  endToken();
  while (!item.detail.empty() && std::isspace(static_cast<unsigned char>(item.detail.back()))) item.detail.pop_back();
  // A ';' is consumed; a letter is left for the next call as the next mnemonic.
  if (pos < in.size() && in[pos] == ';') ++pos;
  return problem;
}

}  // namespace

// pos must lie inside in.
std::size_t HpglParser::Parse(std::span<const std::uint8_t> in, std::size_t pos, std::vector<Item>& items) {
  const std::uint8_t first = in[pos];
  if (IsSeparator(first)) return pos + 1;
  // Bytes that start no instruction become one error spanning up to the next letter, ';', escape
  // or form feed: "12;PA" at 0 gives an error of length 2 and returns 2, and the ';' is then
  // skipped as a separator.
  if (!IsLetter(first)) {
    std::size_t end = pos;
    while (end < in.size() && !EndsParameters(in[end])) ++end;
    items.push_back(MakeError(pos, "bytes that start no HP-GL/2 instruction"));
    items.back().length = end - pos;
    return end;
  }
  // A letter not followed by a second letter is a one-byte error.
  if (pos + 1 == in.size() || !IsLetter(in[pos + 1])) {
    items.push_back(MakeError(pos, "a lone letter where an HP-GL/2 instruction starts"));
    items.back().length = 1;
    return pos + 1;
  }
  Item item;
  item.kind = ItemKind::Hpgl;
  item.offset = pos;
  // The mnemonic is upper-cased, so "pa" gives "PA".
  item.text = {static_cast<char>(std::toupper(first)), static_cast<char>(std::toupper(in[pos + 1]))};
  std::size_t at = pos + 2;
  std::optional<Problem> problem;
  if (item.text == "PE") {
    PolylineDecoder polyline(in, at);
    problem = polyline.Run(item.detail, item.numbers);
    at = polyline.Position();
    // After a bad polyline the scan passes to the next ';', consuming it, or stops at escape, so
    // the next call starts after the polyline.
    if (problem) {
      // Pass over the rest of the polyline.
      while (at < in.size() && in[at] != ';' && in[at] != kEscape) ++at;
      if (at < in.size() && in[at] == ';') ++at;
    }
  } else if (item.text == "LB") {
    // Label text runs to terminator_ or escape. The terminator is consumed; without it the error
    // points at where the text stopped.
    std::size_t end = at;
    while (end < in.size() && in[end] != terminator_ && in[end] != kEscape) ++end;
    item.detail.assign(in.begin() + at, in.begin() + end);
    if (end == in.size() || in[end] == kEscape) problem = Problem{end, "label without its terminator"};
    at = end < in.size() && in[end] == terminator_ ? end + 1 : end;
  } else if (item.text == "DT" && at < in.size() && in[at] != ';' && in[at] != kEscape) {
    terminator_ = in[at];
    item.detail = std::string(1, static_cast<char>(in[at]));
    ++at;
    Item mode;
    mode.text = item.text;
    problem = ParseParameters(in, at, mode);
    item.detail += mode.detail;
    item.numbers = mode.numbers;
  } else if (item.text == "SM" && at < in.size() && in[at] != ';' && in[at] != kEscape) {
    item.detail = std::string(1, static_cast<char>(in[at]));
    ++at;
    if (at < in.size() && in[at] == ';') ++at;
  } else {
    problem = ParseParameters(in, at, item);
    if (item.text == "DT" || item.text == "IN" || item.text == "DF") Reset();
  }
  // length runs from the mnemonic through the last consumed byte.
  item.length = at - pos;
  items.push_back(std::move(item));
  // The Error item follows the instruction's item, so the instruction is still reported.
  if (problem) items.push_back(MakeError(problem->at, problem->what));
  return at;
}

}  // namespace zkdecode
