/*
 * Turns a resource source into one flat token list. Reader::Scan reads each file through a Lexer
 * and sends directive lines to Directive. In the source itself, each token goes through Emit,
 * which replaces #define'd names by the tokens of their bodies. Headers named by #include are
 * scanned with headerOnly set: only their #define lines count, the rest is skipped with SkipLine,
 * and their other directive problems are ignored rather than thrown. The macro table is shared by
 * every file read, so a name is replaced only after its #define has been read.
 */
#include "source_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace zkrc {
namespace {

namespace fs = std::filesystem;

// Limits for nested #include (the source is depth 0) and for bodies that expand to further macros;
// past either one a CompileError is thrown instead of recursing further.
constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxExpansionDepth = 32;
// Every one-character token; any other character outside identifiers, numbers and strings is an
// error in ReadToken.
constexpr std::string_view kPunctuation = ",{}()|&+-~";

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Answers -1 for a non-hex character, which callers use to stop reading digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A view of only blanks gives an empty string; "  12 \t" gives "12".
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\f\v");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\f\v") - first + 1));
}

// Shows a character in an error message: printable ASCII in quotes, anything else as two hex
// digits, so a tab gives "byte 0x09".
std::string Printable(char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Example: 0x1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 &
// 0x3FF is 0x200, giving 0xDE00. ReadUtf8 has already refused surrogates and values above
// 0x10FFFF.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// The characters of one text, with the line they are on.
class Lexer {
 public:
  // lineStart_ starts true, so a '#' at the very start of the text is a directive.
  Lexer(std::string_view text, Location start) : text_(text), where_(std::move(start)) {}

  const Location& Where() const { return where_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // A '#' that is the first thing on its line starts a directive.
  bool AtDirective() const { return lineStart_ && Peek() == '#'; }

  // Skips blanks, line continuations and comments.
  void SkipBlanks() {
    // Each pass consumes at least one character or returns, so the loop ends at the end of the
    // text or at the first character of a token or directive.
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n') {
        // Only a real newline sets lineStart_; a continuation advances the line count without
        // doing so.
        NewLine();
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '\\' && Continuation()) {
      } else if (!SkipComment()) {
        return;
      }
    }
  }

  // Skips the rest of a line that is not ours to read (a header's code), stepping over
  // comments and quoted text so that nothing in them looks like a directive.
  void SkipLine() {
    lineStart_ = false;
    // Stops before the newline, so SkipBlanks counts it and marks the next line's start.
    while (!AtEnd() && Peek() != '\n') {
      if (SkipComment()) continue;
      const char c = text_[pos_++];
      // Quoted text is passed over to its closing quote or the end of the line; a backslash skips
      // the character after it, so an escaped quote does not end it.
      if (c == '"' || c == '\'') {
        while (!AtEnd() && Peek() != '\n' && Peek() != c) pos_ += (Peek() == '\\' && pos_ + 1 < text_.size()) ? 2 : 1;
        if (!AtEnd() && Peek() == c) ++pos_;
      }
    }
  }

  // Reads a directive from its '#' to the end of its line (continuations joined,
  // comments dropped) and answers what follows the '#'.
  std::string ReadDirective() {
    // Steps over the '#' that AtDirective found.
    ++pos_;
    lineStart_ = false;
    std::string out;
    while (!AtEnd() && Peek() != '\n') {
      // A continuation and a comment each become one space, so a directive written over several
      // lines reads as one line.
      if (Peek() == '\\' && Continuation()) {
        out += ' ';
      } else if (SkipComment()) {
        out += ' ';
      } else if (Peek() == '"') {
        out += text_[pos_++];
        while (!AtEnd() && Peek() != '\n' && Peek() != '"') {
          if (Peek() == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') out += text_[pos_++];
          out += text_[pos_++];
        }
        if (!AtEnd() && Peek() == '"') out += text_[pos_++];
      } else {
        out += text_[pos_++];
      }
    }
    return out;
  }

  // Expects pos_ on a non-blank character, as SkipBlanks leaves it; the token is located on the
  // line where it starts.
  Token ReadToken() {
    lineStart_ = false;
    Token token;
    token.where = where_;
    const char c = Peek();
    // An L directly followed by a quote starts a wide string; otherwise L begins an identifier.
    if (c == 'L' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
      ++pos_;
      ReadString(token, true);
    } else if (IsIdentifierStart(c)) {
      token.kind = TokenKind::Identifier;
      while (!AtEnd() && IsIdentifierChar(Peek())) token.text += text_[pos_++];
    } else if (IsDigit(c)) {
      ReadNumber(token);
    } else if (c == '"') {
      ReadString(token, false);
    } else if (kPunctuation.find(c) != std::string_view::npos) {
      token.kind = TokenKind::Punctuation;
      token.text = text_[pos_++];
    } else {
      throw CompileError(where_, "unexpected character " + Printable(c));
    }
    return token;
  }

 private:
  // Answers NUL at the end, so callers may peek without checking AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool StartsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

  void NewLine() {
    ++where_.line;
    lineStart_ = true;
  }

  // A backslash ending its line joins the next one to it.
  bool Continuation() {
    // A backslash followed by LF or CRLF joins lines; a backslash followed by anything else is not
    // a continuation.
    const size_t newline = StartsWith("\\\r\n") ? 3 : StartsWith("\\\n") ? 2 : 0;
    if (newline == 0) return false;
    pos_ += newline;
    ++where_.line;
    return true;
  }

  bool SkipComment() {
    if (StartsWith("//")) {
      while (!AtEnd() && Peek() != '\n') ++pos_;
      return true;
    }
    if (!StartsWith("/*")) return false;
    const Location start = where_;
    pos_ += 2;
    while (!StartsWith("*/")) {
      if (AtEnd()) throw CompileError(start, "unterminated comment");
      if (text_[pos_++] == '\n') ++where_.line;
    }
    pos_ += 2;
    return true;
  }

  // Example: "0x10L" gives number 16, isLong true and text "0x10L".
  void ReadNumber(Token& token) {
    token.kind = TokenKind::Number;
    const size_t start = pos_;
    std::uint64_t value = 0;
    const bool hex = StartsWith("0x") || StartsWith("0X");
    if (hex) pos_ += 2;
    int digits = 0;
    // The value is checked after each digit, so it is refused as soon as it passes 0xFFFFFFFF and
    // the 64-bit sum cannot overflow.
    for (int d; !AtEnd() && (d = hex ? HexValue(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1)) >= 0; ++pos_, ++digits) {
      value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
      if (value > 0xFFFFFFFFu) throw CompileError(where_, "number too large for 32 bits");
    }
    while (!AtEnd() && (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u'))
      token.isLong |= (text_[pos_++] | 0x20) == 'l';
    token.text = std::string(text_.substr(start, pos_ - start));
    // "0x" with no digits is refused, and so is a letter or digit right after the suffixes, as in
    // "12ab" or "0x1G".
    if (digits == 0 || (!AtEnd() && IsIdentifierChar(Peek())))
      throw CompileError(where_, "malformed number '" + token.text + std::string(1, Peek()) + "'");
    token.number = static_cast<std::uint32_t>(value);
  }

  // A string in quotes: "" stands for a quote; \n \r \t \0 \\ \" and \x with up to two
  // hex digits (four in an L"..." string) are escapes.
  void ReadString(Token& token, bool wide) {
    // pos_ is on the opening quote. A newline or the end of the text before the closing quote is
    // an error, reported at the string's start.
    token.kind = TokenKind::String;
    token.wide = wide;
    ++pos_;
    for (;;) {
      if (AtEnd() || Peek() == '\n') throw CompileError(token.where, "unterminated string");
      const char c = text_[pos_++];
      if (c == '"') {
        // A doubled quote is one literal quote: "a""b" gives a"b.
        if (Peek() != '"') return;
        ++pos_;
        AppendUnit(token, '"');
      } else if (c == '\\') {
        ReadEscape(token);
      } else if (static_cast<unsigned char>(c) < 0x80) {
        AppendUnit(token, static_cast<unsigned char>(c));
      } else {
        ReadUtf8(token, c);
      }
    }
  }

  // bytes keeps only the low 8 bits: \x1234 in an L string gives the byte 0x34 but the unit
  // 0x1234.
  static void AppendUnit(Token& token, std::uint32_t unit) {
    token.bytes += static_cast<char>(unit);
    token.utf16 += static_cast<char16_t>(unit);
  }

  // Called with pos_ just past the backslash. \x stops at the first non-hex character, so "\x41B"
  // in a narrow string gives 'A' followed by 'B'.
  void ReadEscape(Token& token) {
    const char e = Peek();
    ++pos_;
    static constexpr std::pair<char, char> kSimple[] = {
        {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'0', '\0'}, {'\\', '\\'}, {'"', '"'}};
    for (const auto& [name, value] : kSimple) {
      if (e == name) return AppendUnit(token, static_cast<unsigned char>(value));
    }
    if (e != 'x') throw CompileError(where_, "unknown escape \\" + std::string(1, e));
    std::uint32_t value = 0;
    int digits = 0;
    for (; digits < (token.wide ? 4 : 2) && HexValue(Peek()) >= 0; ++digits) value = value * 16 + HexValue(text_[pos_++]);
    if (digits == 0) throw CompileError(where_, "\\x needs hex digits");
    AppendUnit(token, value);
  }

  // One character written in UTF-8, starting with `lead`.
  void ReadUtf8(Token& token, char lead) {
    const auto b = static_cast<unsigned char>(lead);
    // The lead byte's top bits give the count of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three; any other lead gives -1, which makes ok false below.
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // Checks that enough bytes remain before reading any; the loop stops at the first byte that is
    // not 10xxxxxx.
    bool ok = extra > 0 && text_.size() - pos_ >= static_cast<size_t>(extra);
    for (int k = 0; ok && k < extra; ++k) {
      const auto t = static_cast<unsigned char>(text_[pos_ + k]);
      ok = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    // kMin holds the smallest value each length may encode, which refuses overlong forms: C0 80
    // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as well.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      throw CompileError(where_, "string is not valid UTF-8");
    // bytes keeps the sequence as written, while utf16 gets the decoded character.
    token.bytes += lead;
    token.bytes.append(text_.substr(pos_, extra));
    pos_ += extra;
    AppendUtf16(token.utf16, c);
  }

  // A view: the text given to the constructor must outlive the Lexer, which holds for Scan's local
  // text and for a macro body stored in the map.
  std::string_view text_;
  size_t pos_ = 0;
  Location where_;
  bool lineStart_ = true;
};

// The body is kept as text and tokenized again at each use; where is the first definition's
// location.
struct Macro {
  std::string body;
  Location where;
  std::optional<Location> conflict;  // a header defines it twice, differently
};

// Holds the macro table and the token list while one source and its headers are read.
class Reader {
 public:
  explicit Reader(std::vector<fs::path>& dependencies) : dependencies_(dependencies) {}

  std::vector<Token> Read(const fs::path& source) {
    Scan(source, false, 0, Location{source.string(), 0});
    Token end;
    end.where = tokens_.empty() ? Location{source.string(), 1} : tokens_.back().where;
    tokens_.push_back(end);
    return std::move(tokens_);
  }

 private:
  // Reads a file: the source itself, or (headerOnly) a header whose #defines only count.
  void Scan(const fs::path& file, bool headerOnly, int depth, const Location& from) {
    // A file joins the dependencies only after it has been read.
    const std::string text = ReadFileOrThrow(file, from);
    dependencies_.push_back(file);
    Lexer lexer(text, Location{file.string(), 1});
    for (;;) {
      lexer.SkipBlanks();
      if (lexer.AtEnd()) return;
      if (lexer.AtDirective()) {
        const Location where = lexer.Where();
        // The location is taken before ReadDirective, which may pass continuations onto later
        // lines.
        Directive(lexer.ReadDirective(), where, file, headerOnly, depth);
      } else if (headerOnly) {
        lexer.SkipLine();
      } else {
        // A fresh set per token: a name is held back only while its own expansion is in progress.
        std::set<std::string> expanding;
        Emit(lexer.ReadToken(), expanding, 0);
      }
    }
  }

  // #define NAME value and #include "file"; in a header every other line is C or C++
  // code and left alone.
  void Directive(const std::string& text, const Location& where, const fs::path& file, bool headerOnly, int depth) {
    // "# define X 1" gives the word "define" and the rest " X 1".
    std::string_view rest(text);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    size_t length = 0;
    while (length < rest.size() && IsIdentifierChar(rest[length])) ++length;
    const std::string word(rest.substr(0, length));
    rest.remove_prefix(length);
    // Throws only for the source; in a header the same line counts as C or C++ and is passed over.
    const auto refuse = [&](const std::string& message) {
      if (!headerOnly) throw CompileError(where, message);
    };

    if (word == "define") {
      rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
      size_t nameLength = 0;
      while (nameLength < rest.size() && IsIdentifierChar(rest[nameLength])) ++nameLength;
      if (nameLength == 0 || !IsIdentifierStart(rest[0])) return refuse("#define needs a name");
      // A '(' right after the name means parameters; with a blank before it, the parentheses
      // belong to the body, so "#define F (1)" makes F mean "(1)".
      if (nameLength < rest.size() && rest[nameLength] == '(')
        return refuse("#define with parameters is not supported");
      Define(std::string(rest.substr(0, nameLength)), Trim(rest.substr(nameLength)), where, headerOnly);
    } else if (word == "include") {
      const std::string target = Trim(rest);
      if (target.size() >= 2 && target.front() == '"' && target.back() == '"') {
        // Unlike refuse, this also throws inside a header. With the source at depth 0, headers may
        // nest 16 levels.
        if (depth >= kMaxIncludeDepth) throw CompileError(where, "#include nested too deeply");
        std::string relative = target.substr(1, target.size() - 2);
        std::replace(relative.begin(), relative.end(), '\\', '/');  // the platform's separator
        // Resolved against the including file's folder, not the working directory.
        Scan(file.parent_path() / relative, true, depth + 1, where);
      } else if (!target.empty() && target.front() == '<') {
        refuse("#include <...> is not needed: the platform's constants are built in");
      } else {
        refuse("#include needs a \"file\"");
      }
    } else {
      refuse("unsupported directive #" + word);
    }
  }

  // A name keeps its first definition, and the same body again is accepted anywhere. If a header
  // redefines a name again, conflict keeps only the latest location.
  void Define(const std::string& name, std::string body, const Location& where, bool headerOnly) {
    const auto [it, added] = macros_.try_emplace(name, Macro{body, where, std::nullopt});
    if (added || it->second.body == body) return;
    if (!headerOnly) {
      throw CompileError(where, "'" + name + "' redefined; first defined at " + it->second.where.file + ":" +
                                    std::to_string(it->second.where.line));
    }
    // Headers may define a name on both sides of an #if we do not evaluate: only a use
    // of such a name is an error.
    it->second.conflict = where;
  }

  // Adds a token, or the tokens of the #define'd value it names.
  void Emit(Token token, std::set<std::string>& expanding, int depth) {
    // A name already being expanded is emitted as itself, so "#define A A B" gives A B rather than
    // recursing.
    const auto it = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
    if (it == macros_.end() || expanding.count(token.text)) {
      tokens_.push_back(std::move(token));
      return;
    }
    const Macro& macro = it->second;
    if (macro.conflict) {
      throw CompileError(token.where, "'" + token.text + "' is defined differently at " + macro.where.file + ":" +
                                          std::to_string(macro.where.line) + " and " + macro.conflict->file + ":" +
                                          std::to_string(macro.conflict->line));
    }
    // No name can expand inside itself, so this depth limit stops long chains of distinct names.
    if (depth >= kMaxExpansionDepth) throw CompileError(token.where, "'" + token.text + "' expands too deeply");
    Lexer body(macro.body, macro.where);
    expanding.insert(token.text);
    for (;;) {
      body.SkipBlanks();
      if (body.AtEnd()) break;
      Token part = body.ReadToken();
      // Tokens from a body are placed at the use, so errors point at the line that used the name.
      part.where = token.where;
      Emit(std::move(part), expanding, depth + 1);
    }
    // Erasing the name lets it expand again at a later position in the same body.
    expanding.erase(token.text);
  }

  std::vector<fs::path>& dependencies_;
  // Entries are never removed; the source and all of its headers share this table.
  std::map<std::string, Macro> macros_;
  std::vector<Token> tokens_;
};

}  // namespace

// Reads the whole file as bytes. A file that cannot be opened, fails during reading, or is a
// folder throws at where.
std::string ReadFileOrThrow(const fs::path& file, const Location& where) {
  std::ifstream in(file, std::ios::binary);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad() || fs::is_directory(file)) throw CompileError(where, "cannot read '" + file.string() + "'");
  return contents;
}

// A new Reader for each call, so no macros carry over between sources.
std::vector<Token> ReadSource(const fs::path& source, std::vector<fs::path>& dependencies) {
  return Reader(dependencies).Read(source);
}

}  // namespace zkrc
