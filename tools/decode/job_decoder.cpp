/*
 * Splits a print job stream into items in one forward pass. Run dispatches on the byte at the
 * current position and on the mode (PJL, PCL or HP-GL/2). That byte goes to escape parsing, a form
 * feed item, the HP-GL/2 parser, a PJL line or text. Commit applies each parsed escape before
 * storing it: raster state decodes transfers, ReadPayload describes other payloads, and the kRules
 * table switches mode or changes raster state. Problems found while applying are queued and stored
 * right after their escape.
 */
#include "decode/job_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decode/hpgl_parser.h"
#include "decode/payloads.h"

namespace zkdecode {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::string_view kPjlPrefix = "@PJL";
constexpr std::string_view kEnterLanguage = "@PJL ENTER LANGUAGE";
// The value is compared as written, so only "-12345" is accepted, not "-012345" or "-12345.0".
constexpr std::string_view kUelValue = "-12345";

enum class Mode { Pjl, Pcl, Hpgl };

// PCL escape syntax: ESC, a parameterised character, an optional group character, then
// value and parameter character pairs; lower case parameters continue the escape.
bool IsParameterised(std::uint8_t c) { return c >= 0x21 && c <= 0x2F; }
// In ESC&l1O, '&' is the parameterised character, 'l' the group character, "1" the value and 'O'
// the final parameter.
bool IsGroup(std::uint8_t c) { return c >= 0x60 && c <= 0x7E; }
bool IsFinal(std::uint8_t c) { return c >= 0x40 && c <= 0x5E; }
bool IsTwoCharacter(std::uint8_t c) { return c >= 0x30 && c <= 0x7E; }

bool CarriesData(std::string_view prefix, char letter) {
  // Any W parameter, and also ESC*b…V and ESC&p…X, is followed by as many data bytes as its value
  // says: ESC*b12W by 12.
  return letter == 'W' || (prefix == "*b" && letter == 'V') || (prefix == "&p" && letter == 'X');
}

bool IsRasterTransfer(std::string_view prefix, char letter) {
  return prefix == "*b" && (letter == 'W' || letter == 'V');
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class JobDecoder {
 public:
  JobDecoder(std::span<const std::uint8_t> in, const DecodeOptions& options) : in_(in), raster_(options.raster) {
    // The optional image is opened before any byte is read, for streams made only of transfers.
    // PJL mode is chosen only when the stream begins with "@PJL"; otherwise decoding starts in
    // PCL.
    if (options.openImage) raster_.Open(*options.openImage);
    if (Starts(0, kPjlPrefix)) mode_ = Mode::Pjl;
  }

  std::vector<Item> Run() {
    // Each branch moves pos_ forward by at least one byte, so the loop ends.
    while (pos_ < in_.size()) {
      const std::uint8_t c = in_[pos_];
      if (c == kEscape) {
        Escape();
      } else if (c == kFormFeed) {
        Add(ItemKind::FormFeed, pos_, 1, "");
        ++pos_;
      } else if (mode_ == Mode::Hpgl) {
        pos_ = hpgl_.Parse(in_, pos_, items_);
      } else if (mode_ == Mode::Pjl && Starts(pos_, kPjlPrefix)) {
        PjlLine();
      } else {
        Text();
      }
    }
    return std::move(items_);
  }

 private:
  struct Rule {
    std::string_view prefix;
    char letter;
    // Every rule that matches the prefix and letter is applied, and rules may share a handler, as
    // ESC*rB and ESC*rC do.
    void (JobDecoder::*apply)(const Item&);
  };
  static const Rule kRules[];

  bool Starts(std::size_t at, std::string_view text) const {
    return in_.size() - at >= text.size() && std::equal(text.begin(), text.end(), in_.begin() + at);
  }

  void Add(ItemKind kind, std::size_t offset, std::size_t length, std::string text) {
    Item item;
    item.kind = kind;
    item.offset = offset;
    item.length = length;
    item.text = std::move(text);
    items_.push_back(std::move(item));
  }
  void Error(std::size_t offset, std::string what) { Add(ItemKind::Error, offset, 0, std::move(what)); }

  // Adds an escape after applying it; what applying it found wrong follows it.
  void Commit(Item item) {
    // Apply runs before the push because it fills in the item's detail or decoded raster.
    Apply(item);
    items_.push_back(std::move(item));
    for (Item& problem : problems_) items_.push_back(std::move(problem));
    problems_.clear();
  }
  void Problem(std::size_t offset, std::string what) {
    // The item keeps the default kind Error.
    Item item;
    item.offset = offset;
    item.text = std::move(what);
    problems_.push_back(std::move(item));
  }

  std::size_t Find(std::size_t from, auto stop) const {
    while (from < in_.size() && !stop(in_[from])) ++from;
    return from;
  }

  void PjlLine() {
    // A line also ends at ESC, so an escape that follows a PJL line without a line feed is still
    // parsed as an escape.
    const std::size_t end = Find(pos_, [](std::uint8_t c) { return c == kLineFeed || c == kEscape; });
    const bool complete = end < in_.size() && in_[end] == kLineFeed;
    const std::string line(in_.begin() + pos_, in_.begin() + end);
    Add(ItemKind::Pjl, pos_, end - pos_ + (complete ? 1 : 0), line);
    if (!complete) Error(end, "PJL line without its line feed");
    pos_ = complete ? end + 1 : end;
    if (line.rfind(kEnterLanguage, 0) == 0) {
      const std::size_t equals = line.find('=');
      // "@PJL ENTER LANGUAGE = hpgl2\r" gives " hpgl2\r", which becomes "HPGL2" once upper-cased
      // and stripped of whitespace. Any other language, or a line with no '=', selects PCL.
      std::string language = Upper(line.substr(equals == std::string::npos ? line.size() : equals + 1));
      language.erase(std::remove_if(language.begin(), language.end(),
                                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                     language.end());
      mode_ = language == "HPGL2" ? Mode::Hpgl : Mode::Pcl;
    }
  }

  void Text() {
    // PJL mode: one line at a time; PCL: up to the next escape or form feed.
    const bool byLine = mode_ == Mode::Pjl;
    std::size_t end =
        Find(pos_, [&](std::uint8_t c) { return c == kEscape || c == kFormFeed || (byLine && c == kLineFeed); });
    // In PJL mode a text item takes its line feed with it, so an empty line becomes one Text item
    // of one byte.
    if (byLine && end < in_.size() && in_[end] == kLineFeed) ++end;
    Add(ItemKind::Text, pos_, end - pos_, std::string(in_.begin() + pos_, in_.begin() + end));
    pos_ = end;
  }

  void Escape() {
    const std::size_t start = pos_;
    // When ESC is the last byte, nothing follows it to read, so decoding ends.
    if (pos_ + 1 == in_.size()) {
      Error(pos_, "ESC at the end of the stream");
      pos_ = in_.size();
      return;
    }
    const std::uint8_t kind = in_[pos_ + 1];
    if (IsParameterised(kind)) {
      Parameterised();
    } else if (IsTwoCharacter(kind)) {
      Item item;
      item.kind = ItemKind::Escape;
      item.offset = start;
      item.length = 2;
      item.letter = static_cast<char>(kind);
      item.text = std::string("ESC ") + item.letter;
      pos_ += 2;
      Commit(std::move(item));
    } else {
      Error(start, "unknown escape: ESC followed by byte " + std::to_string(kind));
      // Only the ESC is skipped, so the byte after it is decoded again as ordinary input.
      pos_ += 1;
    }
  }

  // Combined escapes share one prefix: ESC&l1o2A gives ESC&l1O at offset 0 with length 5, then
  // ESC&l2A at the '2' with length 2. A lower-case parameter continues the loop, and an upper-case
  // one ends it.
  void Parameterised() {
    const std::size_t start = pos_;
    std::string prefix(1, static_cast<char>(in_[pos_ + 1]));
    std::size_t at = pos_ + 2;
    if (at < in_.size() && IsGroup(in_[at])) prefix += static_cast<char>(in_[at++]);
    for (std::size_t itemStart = start;; itemStart = at) {
      const std::size_t valueStart = at;
      // A value is an optional sign, digits and an optional fraction; it may be empty, as in
      // ESC*rB.
      if (at < in_.size() && (in_[at] == '+' || in_[at] == '-')) ++at;
      at = Find(at, [](std::uint8_t c) { return !std::isdigit(c); });
      if (at < in_.size() && in_[at] == '.') at = Find(at + 1, [](std::uint8_t c) { return !std::isdigit(c); });
      if (at == in_.size()) {
        Error(start, "escape ESC" + prefix + " cut short");
        // The stream ended inside the escape, so the error is reported at the escape's start and
        // decoding ends.
        pos_ = at;
        return;
      }
      const std::uint8_t parameter = in_[at];
      if (!IsFinal(parameter) && !IsGroup(parameter)) {
        Error(at, "escape ESC" + prefix + " without its parameter character");
        // Parameters already committed stay, and the offending byte is decoded again as ordinary
        // input.
        pos_ = at;
        return;
      }
      Item item;
      item.kind = ItemKind::Escape;
      item.offset = itemStart;
      item.prefix = prefix;
      item.value.assign(in_.begin() + valueStart, in_.begin() + at);
      item.letter = static_cast<char>(std::toupper(parameter));
      item.text = "ESC" + prefix + item.value + item.letter;
      ++at;
      if (CarriesData(prefix, item.letter) && !TakePayload(item, at)) {
        // Without its data the rest of the stream cannot be placed, so decoding stops.
        pos_ = in_.size();
        return;
      }
      item.length = at - itemStart;
      Commit(std::move(item));
      if (IsFinal(parameter)) break;
    }
    pos_ = at;
  }

  // Moves the data bytes the escape announces into the item; false when they are missing.
  bool TakePayload(Item& item, std::size_t& at) {
    const double length = std::strtod(item.value.c_str(), nullptr);
    if (item.value.find('.') != std::string::npos || length < 0) {
      items_.push_back(item);
      Error(item.offset, item.text + ": data length must be a whole number of bytes");
      return false;
    }
    const std::size_t available = in_.size() - at;
    if (length > static_cast<double>(available)) {
      items_.push_back(item);
      items_.back().length = in_.size() - item.offset;
      Error(at, item.text + ": " + item.value + " data bytes announced, " + std::to_string(available) + " present");
      return false;
    }
    const auto count = static_cast<std::size_t>(length);
    item.payload.assign(in_.begin() + at, in_.begin() + at + count);
    // Only ESC*b…W and ESC*b…V become Raster; other data escapes become Data.
    item.kind = IsRasterTransfer(item.prefix, item.letter) ? ItemKind::Raster : ItemKind::Data;
    at += count;
    return true;
  }

  void Apply(Item& item);

  void Check(const Item& item, const std::string& error) {
    if (!error.empty()) Problem(item.offset, item.text + ": " + error);
  }
  static double Number(const Item& item) { return std::strtod(item.value.c_str(), nullptr); }
  // The value is clamped first, so 99999999999 becomes 1000000000 instead of overflowing int.
  static int Integer(const Item& item) { return static_cast<int>(std::clamp(Number(item), -1e9, 1e9)); }

  // ESC E goes back to PCL and resets the raster state and the HP-GL/2 label terminator.
  void ResetPrinter(const Item&) {
    mode_ = Mode::Pcl;
    raster_.Reset();
    hpgl_.Reset();
  }
  void UniversalExit(const Item& item) {
    // A wrong value only adds a problem; mode and state stay as they were. The right value resets
    // the printer and then selects PJL, so the @PJL lines that follow are parsed as PJL.
    if (item.value != kUelValue) {
      Problem(item.offset, item.text + ": the universal exit takes the value " + std::string(kUelValue));
      return;
    }
    ResetPrinter(item);
    mode_ = Mode::Pjl;
  }
  void EnterPcl(const Item&) { mode_ = Mode::Pcl; }
  void EnterHpgl(const Item&) { mode_ = Mode::Hpgl; }
  void RasterWidth(const Item& item) { Check(item, raster_.SetWidth(Number(item))); }
  void SimplePalette(const Item& item) { Check(item, raster_.SetSimplePalette(Number(item))); }
  void StartRaster(const Item&) { raster_.StartImage(); }
  void EndRaster(const Item&) { raster_.EndImage(); }
  void Method(const Item& item) { raster_.SetMethod(Integer(item), false); }
  void MethodWithPixelRuns(const Item& item) { raster_.SetMethod(Integer(item), true); }
  void RowOffset(const Item&) { raster_.SkipRows(); }
  void ImageData(const Item& item) { Check(item, raster_.ConfigureImageData(item.payload)); }
  void PaletteId(const Item& item) { raster_.SetPaletteControlId(Integer(item)); }
  void PaletteControl(const Item& item) { raster_.PaletteControl(Integer(item)); }
  void SelectPalette(const Item& item) { raster_.SelectPalette(Integer(item)); }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  Mode mode_ = Mode::Pcl;
  std::vector<Item> items_;
  std::vector<Item> problems_;  // of the escape being applied
  RasterState raster_;
  HpglParser hpgl_;
};

// What each escape does to the state the decoder keeps.
const JobDecoder::Rule JobDecoder::kRules[] = {
    {"", 'E', &JobDecoder::ResetPrinter},
    {"%", 'X', &JobDecoder::UniversalExit},
    {"%", 'A', &JobDecoder::EnterPcl},
    {"%", 'B', &JobDecoder::EnterHpgl},
    {"*r", 'S', &JobDecoder::RasterWidth},
    {"*r", 'U', &JobDecoder::SimplePalette},
    {"*r", 'A', &JobDecoder::StartRaster},
    {"*r", 'B', &JobDecoder::EndRaster},
    {"*r", 'C', &JobDecoder::EndRaster},
    {"*b", 'M', &JobDecoder::Method},
    {"/b", 'M', &JobDecoder::MethodWithPixelRuns},
    {"*b", 'Y', &JobDecoder::RowOffset},
    {"*v", 'W', &JobDecoder::ImageData},
    {"&p", 'I', &JobDecoder::PaletteId},
    {"&p", 'C', &JobDecoder::PaletteControl},
    {"&p", 'S', &JobDecoder::SelectPalette},
};

void JobDecoder::Apply(Item& item) {
  if (item.kind == ItemKind::Raster) {
    // Finds the first byte of the payload: ESC*b3W at offset 100 has length 8, so its data starts
    // at 105. Codec errors are offsets into the payload and are moved onto the stream from there.
    const std::size_t dataAt = item.offset + item.length - item.payload.size();
    if (CodecResult error = raster_.Transfer(item.payload, item.letter == 'W', item.raster)) {
      Problem(dataAt + error->at, item.text + ": " + error->what);
    }
    // Raster items skip the rule table; no rule uses their prefix and letters.
    return;
  }
  if (item.kind == ItemKind::Data) {
    // A data escape gets its payload described and still passes through the rules, so ESC*vW also
    // configures the raster state.
    PayloadReading reading = ReadPayload(item.prefix, item.letter, item.payload);
    item.detail = std::move(reading.detail);
    if (!reading.error.empty()) Problem(item.offset, item.text + ": " + reading.error);
  }
  for (const Rule& rule : kRules) {
    if (rule.prefix == item.prefix && rule.letter == item.letter) (this->*rule.apply)(item);
  }
}

}  // namespace

std::vector<Item> Decode(std::span<const std::uint8_t> stream, const DecodeOptions& options) {
  return JobDecoder(stream, options).Run();
}

}  // namespace zkdecode
