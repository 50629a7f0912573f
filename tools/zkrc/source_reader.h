// Reading a resource source into tokens: comments dropped, strings decoded from UTF-8,
// headers named by #include scanned for their #defines, and #define'd names replaced by
// their values where they are used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zkrc {

struct Location {
  std::string file;
  int line = 0;
};

// An error in a source file, reported as "file:line: error: message" (without the line
// when it concerns the whole file).
class CompileError : public std::runtime_error {
 public:
  CompileError(const Location& where, const std::string& message)
      : std::runtime_error(where.file + (where.line > 0 ? ":" + std::to_string(where.line) : "") +
                           ": error: " + message) {}
};

enum class TokenKind { End, Identifier, Number, String, Punctuation };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;         // the identifier or punctuation, or the number as written
  std::uint32_t number = 0;
  bool isLong = false;      // a number written with an L suffix: a DWORD where a WORD is usual
  bool wide = false;        // an L"..." string
  std::u16string utf16;     // a string as UTF-16
  std::string bytes;        // a string as bytes: UTF-8 as written, \x escapes as single bytes
  Location where;

  bool Is(std::string_view word) const {
    return (kind == TokenKind::Identifier || kind == TokenKind::Punctuation) && text == word;
  }
};

// Every token of `source` with #define'd names replaced, ending with an End token.
// `dependencies` receives each file read (the source and the headers it includes).
std::vector<Token> ReadSource(const std::filesystem::path& source, std::vector<std::filesystem::path>& dependencies);

// The contents of a file, or a CompileError at `where`.
std::string ReadFileOrThrow(const std::filesystem::path& file, const Location& where);

}  // namespace zkrc
