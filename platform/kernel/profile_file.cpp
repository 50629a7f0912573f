/*
 * Parses an INI file's bytes into lines that keep their exact bytes and line ending beside what
 * each line means, and serializes by joining those bytes back. Value, KeyNames and SectionEntries
 * look only in the first section of a name, comparing names without regard to case. Writes erase,
 * replace or insert lines, encoding new text in the file's own encoding: UTF-16LE after the
 * byte-order mark, else the ANSI code page. A section's range runs from its section line to the
 * next section line, so lines before any section belong to none.
 */
#include "kernel/profile_file.h"

#include <stdexcept>

#include "base/case_fold.h"
#include "winnls.h"

namespace zk::profile {
namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::u16string_view kBlanks = u" \t";
constexpr std::u16string_view kNewLine = u"\r\n";

// One pair of matching quotes around a value of at least two characters goes.
std::u16string_view Unquote(std::u16string_view value) {
  // Example: 'a' becomes a, but "a' keeps both quotes because the ends differ, and a lone quote
  // stays because its size is below 2.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// What a line means; `inSection` tells whether a section line came before it.
Line Classify(std::u16string_view text, bool inSection) {
  // Defaults to Ignored, so a non-blank, non-comment line before the first section is never an
  // Entry.
  Line line;
  const std::u16string_view t = TrimBlanks(text);
  if (t.empty()) {
    line.kind = Line::Kind::Blank;
  } else if (t.front() == u';') {
    line.kind = Line::Kind::Comment;
  } else if (t.front() == u'[') {
    line.kind = Line::Kind::Section;
    const size_t close = t.find(u']');
    // Example: "[ Main ] x" has close 6, and substr(1, 5) gives " Main ", trimmed to "Main".
    // Without ']', npos takes the rest of the line; "[]" gives an empty name, which SectionNames
    // skips.
    line.name = TrimBlanks(t.substr(1, close == std::u16string_view::npos ? close : close - 1));
  } else if (inSection) {
    const size_t eq = t.find(u'=');
    // Without '=', eq is npos, so the whole line is the name and hasEquals stays false; "=x" has
    // an empty name and is classed Ignored.
    line.name = TrimBlanks(t.substr(0, eq));
    line.hasEquals = eq != std::u16string_view::npos;
    if (line.hasEquals) line.value = TrimBlanks(t.substr(eq + 1));
    line.kind = line.name.empty() ? Line::Kind::Ignored : Line::Kind::Entry;
  }
  return line;
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The first spelling seen wins; later names equal to it without regard to case are dropped.
void AddUnique(std::vector<std::u16string>& names, const std::u16string& name) {
  for (const auto& known : names)
    if (EqualNoCase(known, name)) return;
  names.push_back(name);
}

}  // namespace

std::u16string_view TrimBlanks(std::u16string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  // Example: u"  ab \t" gives first 2 and last 3, so substr(2, 2) is "ab".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::u16string_view TrimTrailingBlanks(std::u16string_view text) {
  const size_t last = text.find_last_not_of(kBlanks);
  // An all-blank text has last npos and yields an empty view.
  return text.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
}

ProfileFile ProfileFile::Parse(std::string_view bytes, UINT codePage) {
  ProfileFile file(codePage);
  if (bytes.starts_with(kUtf16Bom)) {
    file.encoding_ = Encoding::Utf16;
    bytes.remove_prefix(kUtf16Bom.size());
    // Clearing the lowest bit keeps whole units: 7 bytes become 6.
    bytes = bytes.substr(0, bytes.size() & ~size_t{1});  // an odd last byte is no character
  }
  const bool utf16 = file.encoding_ == Encoding::Utf16;
  const size_t unit = utf16 ? 2 : 1;
  const auto unitAt = [&](size_t i) -> char16_t {
    const auto low = static_cast<unsigned char>(bytes[i]);
    // Little-endian, so the bytes 0x41 0x00 give u'A'.
    return utf16 ? static_cast<char16_t>(low | static_cast<unsigned char>(bytes[i + 1]) << 8) : low;
  };

  bool inSection = false;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = start;
    while (end < bytes.size() && !IsLineBreak(unitAt(end))) end += unit;
    size_t next = end;
    if (next < bytes.size()) {
      // CR LF is one ending, and a lone CR or LF ends a line too; a last line with no break gets
      // an empty ending.
      if (unitAt(next) == u'\r' && next + unit < bytes.size() && unitAt(next + unit) == u'\n') next += unit;
      next += unit;
    }
    const std::string_view content = bytes.substr(start, end - start);
    std::u16string text;
    if (utf16) {
      // unitAt indexes the whole byte view, hence start + i rather than an offset into content.
      for (size_t i = 0; i < content.size(); i += 2) text += unitAt(start + i);
    } else if (!content.empty()) {
      // No code page makes more than one UTF-16 unit of a byte.
      text.resize(content.size());
      const int n = MultiByteToWideChar(codePage, 0, content.data(), static_cast<int>(content.size()), text.data(),
                                        static_cast<int>(text.size()));
      if (n == 0) throw std::runtime_error("profile: the ANSI code page cannot be read");
      text.resize(static_cast<size_t>(n));
    }
    Line line = Classify(text, inSection);
    // The raw bytes, not the decoded text, are what Serialize writes, so untouched lines come back
    // byte for byte.
    line.bytes = content;
    line.ending = bytes.substr(end, next - end);
    // Once any section line is seen, later lines may be entries.
    inSection = inSection || line.kind == Line::Kind::Section;
    file.lines_.push_back(std::move(line));
    start = next;
  }
  return file;
}

std::string ProfileFile::Serialize() const {
  std::string out(encoding_ == Encoding::Utf16 ? kUtf16Bom : std::string_view{});
  // Reproduces the parsed input, except an odd trailing UTF-16 byte that Parse dropped.
  for (const auto& line : lines_) out += line.bytes + line.ending;
  return out;
}

std::vector<std::u16string> ProfileFile::SectionNames() const {
  std::vector<std::u16string> names;
  for (const auto& line : lines_)
    if (line.kind == Line::Kind::Section && !line.name.empty()) AddUnique(names, line.name);
  return names;
}

std::vector<std::u16string> ProfileFile::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  if (const auto range = FindSection(section))
    for (size_t i = range->header + 1; i < range->end; ++i)
      if (lines_[i].kind == Line::Kind::Entry) AddUnique(names, lines_[i].name);
  return names;
}

std::vector<std::u16string> ProfileFile::SectionEntries(std::u16string_view section) const {
  std::vector<std::u16string> entries;
  if (const auto range = FindSection(section))
    for (size_t i = range->header + 1; i < range->end; ++i)
      if (const Line& line = lines_[i]; line.kind == Line::Kind::Entry)
        entries.push_back(line.hasEquals ? line.name + u"=" + line.value : line.name);
  return entries;
}

std::optional<std::u16string> ProfileFile::Value(std::u16string_view section, std::u16string_view key) const {
  const auto range = FindSection(section);
  const Line* entry = range ? FindEntry(*range, key) : nullptr;
  if (!entry) return std::nullopt;
  // Quotes are stripped only here, on reading a value.
  return std::u16string(Unquote(entry->value));
}

bool ProfileFile::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const auto range = FindSection(section);
  if (!range) {
    // A missing section is appended with the key spelled as the caller gave it.
    AppendSection(section, {std::u16string(key) + u"=" + std::u16string(value)});
    return true;
  }
  if (const Line* entry = FindEntry(*range, key)) {
    // The line keeps the key's spelling in the file and its line ending.
    Line& line = lines_[static_cast<size_t>(entry - lines_.data())];
    // The new line is encoded from name, '=' and value, so the old blanks around '=' are lost.
    Line replaced = MakeLine(line.name + u"=" + std::u16string(value), true);
    replaced.ending = line.ending;
    line = std::move(replaced);
    return true;
  }
  // A new key goes after the last non-blank line, so trailing blank lines still separate the
  // section from the next one.
  InsertLines(EndOfContent(*range), {std::u16string(key) + u"=" + std::u16string(value)});
  return true;
}

bool ProfileFile::DeleteKey(std::u16string_view section, std::u16string_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  bool changed = false;
  // Walking backward means erasing line i never shifts a line still to be visited; every entry of
  // the key in the first matching section goes.
  for (size_t i = range->end; i-- > range->header + 1;) {
    if (lines_[i].kind == Line::Kind::Entry && EqualNoCase(lines_[i].name, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

bool ProfileFile::DeleteSection(std::u16string_view section) {
  bool changed = false;
  // After an erase the following lines shift down to range->header, so the search resumes there
  // and removes every section of that name.
  for (auto range = FindSection(section); range; range = FindSection(section, range->header)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    changed = true;
  }
  return changed;
}

bool ProfileFile::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries) {
  const auto range = FindSection(section);
  if (!range) {
    AppendSection(section, entries);
    return true;
  }
  // Blank lines that end the section stay, keeping it apart from the next one.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(EndOfContent(*range)));
  // With no entries InsertLines does nothing, leaving only the header.
  InsertLines(range->header + 1, entries);
  return true;
}

std::optional<ProfileFile::Range> ProfileFile::FindSection(std::u16string_view section, size_t from) const {
  for (size_t i = from; i < lines_.size(); ++i) {
    if (lines_[i].kind != Line::Kind::Section || !EqualNoCase(lines_[i].name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Line::Kind::Section) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

const Line* ProfileFile::FindEntry(const Range& range, std::u16string_view key) const {
  for (size_t i = range.header + 1; i < range.end; ++i)
    if (lines_[i].kind == Line::Kind::Entry && EqualNoCase(lines_[i].name, key)) return &lines_[i];
  return nullptr;
}

size_t ProfileFile::EndOfContent(const Range& range) const {
  size_t end = range.end;
  while (end > range.header + 1 && lines_[end - 1].kind == Line::Kind::Blank) --end;
  return end;
}

Line ProfileFile::MakeLine(std::u16string_view text, bool inSection) const {
  // The header lines built with inSection false still class as Section, because '[' is checked
  // before inSection.
  Line line = Classify(text, inSection);
  line.bytes = Encode(text);
  line.ending = Encode(kNewLine);
  return line;
}

std::string ProfileFile::Encode(std::u16string_view text) const {
  if (encoding_ == Encoding::Utf16) {
    std::string out;
    // Writes each unit low byte first, matching how Parse reads units.
    for (const char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return out;
  }
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage_, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  // The text is not empty here, so a size of 0 can only mean the conversion failed.
  if (size == 0) throw std::runtime_error("profile: the ANSI code page cannot be written");
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage_, 0, text.data(), count, out.data(), size, nullptr, nullptr);
  return out;
}

void ProfileFile::EndLine(Line& line) const {
  // Only the file's last line can lack an ending; it gets CR LF before anything is added after it.
  if (line.ending.empty()) line.ending = Encode(kNewLine);
}

// A new section goes at the end, after one blank line unless the file is empty or
// already ends with a blank line.
void ProfileFile::AppendSection(std::u16string_view section, const std::vector<std::u16string>& entries) {
  if (!lines_.empty()) {
    EndLine(lines_.back());
    // A blank separator line is added unless the file already ends with a blank line.
    if (lines_.back().kind != Line::Kind::Blank) lines_.push_back(MakeLine(u"", false));
  }
  lines_.push_back(MakeLine(u"[" + std::u16string(section) + u"]", false));
  InsertLines(lines_.size(), entries);
}

void ProfileFile::InsertLines(size_t at, const std::vector<std::u16string>& texts) {
  if (texts.empty()) return;
  // The line before the insertion point must end first, or the first new line would join it.
  if (at > 0) EndLine(lines_[at - 1]);
  std::vector<Line> added;
  for (const auto& text : texts) added.push_back(MakeLine(text, true));
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

}  // namespace zk::profile
