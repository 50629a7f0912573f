// An INI file as the profile functions see it: its lines, each kept byte for byte, with
// what each line means. Reads ask it for names and values; writes edit the lines and
// write the whole file back, so every line a write does not touch stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace zk::profile {

enum class Encoding { Ansi, Utf16 };

// Drops the blanks (spaces and tabs) around a name or value, or after it.
std::u16string_view TrimBlanks(std::u16string_view text);
std::u16string_view TrimTrailingBlanks(std::u16string_view text);

struct Line {
  enum class Kind { Blank, Comment, Section, Entry, Ignored };

  std::string bytes;     // the line's bytes in the file, without its ending
  std::string ending;    // CR LF, LF, CR, or nothing on the last line
  Kind kind = Kind::Ignored;
  std::u16string name;   // section name or key, trimmed
  std::u16string value;  // trimmed, quotes kept; empty without '='
  bool hasEquals = false;
};

class ProfileFile {
 public:
  // A new, empty file in the ANSI code page `codePage`.
  explicit ProfileFile(UINT codePage) : codePage_(codePage) {}

  // The file's bytes: UTF-16LE when they start with its byte-order mark, else ANSI in
  // `codePage`.
  static ProfileFile Parse(std::string_view bytes, UINT codePage);
  std::string Serialize() const;

  // Reads see the first section of a name and the first entry of a key in it.
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;
  std::vector<std::u16string> SectionEntries(std::u16string_view section) const;  // "key=value"
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;

  // Writes; each answers whether the file changed.
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);
  bool ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries);

 private:
  struct Range {
    size_t header;  // the section line
    size_t end;     // one past its last line
  };

  std::optional<Range> FindSection(std::u16string_view section, size_t from = 0) const;
  const Line* FindEntry(const Range& range, std::u16string_view key) const;
  // One past the last line of the section that is not blank.
  size_t EndOfContent(const Range& range) const;

  Line MakeLine(std::u16string_view text, bool inSection) const;
  std::string Encode(std::u16string_view text) const;
  void EndLine(Line& line) const;
  void AppendSection(std::u16string_view section, const std::vector<std::u16string>& entries);
  void InsertLines(size_t at, const std::vector<std::u16string>& texts);

  UINT codePage_;
  Encoding encoding_ = Encoding::Ansi;
  std::vector<Line> lines_;
};

}  // namespace zk::profile
