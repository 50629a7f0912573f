// The script format, one step per line ("#" starts a comment):
//   select ID INDEX | select ID "TEXT"      type ID "TEXT"       click ID
//   check ID | uncheck ID                   key ID KEYNAME       help ID | contextmenu ID
//   press ok|cancel|apply|help|ID           page INDEX           expect "CAPTION"
//   answer ok|cancel|yes|no|abort|retry|ignore|close|tryagain|continue
//   answer file "PATH"    answer color R G B    answer font "FACE" POINTS [bold] [italic]
// Text is in double quotes; a quote inside is written twice; backslashes are literal.
#include <cctype>

#include "prsht.h"
#include "script.h"
#include "zk/platform.h"

namespace zk::user {
namespace {

// One word or quoted text of a line; quoted text keeps its case and is marked, so a quoted "5" is
// never read as a number or a name.
struct Token {
  std::string text;
  bool quoted = false;
};

struct Name {
  std::string_view name;
  int value;
};

// Button names shared by press and by answer's button form; apply maps to the property sheet's
// apply button id.
constexpr Name kButtons[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},
                             {"retry", IDRETRY},   {"ignore", IDIGNORE}, {"yes", IDYES},
                             {"no", IDNO},         {"close", IDCLOSE},   {"help", IDHELP},
                             {"tryagain", IDTRYAGAIN}, {"continue", IDCONTINUE},
                             {"apply", IDC_PROPSHEET_APPLY}};

// Key names for the key step, mapped to virtual-key codes; pageup and pagedown are VK_PRIOR and
// VK_NEXT.
constexpr Name kKeys[] = {{"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT},
                          {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
                          {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"space", VK_SPACE},
                          {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}};

struct Verb {
  std::string_view word;
  StepKind kind;
};
constexpr Verb kVerbs[] = {{"select", StepKind::Select}, {"type", StepKind::Type},
                           {"click", StepKind::Click},   {"check", StepKind::Check},
                           {"uncheck", StepKind::Uncheck}, {"key", StepKind::Key},
                           {"press", StepKind::Press},   {"page", StepKind::Page},
                           {"help", StepKind::Help},     {"contextmenu", StepKind::ContextMenu},
                           {"answer", StepKind::Answer}, {"expect", StepKind::Expect}};

// Parses one line: the constructor splits it into tokens, then Parse consumes them left to right
// through at_; every problem is thrown as a std::string already prefixed with the line number,
// which ParseScript catches.
class LineParser {
 public:
  LineParser(std::string_view line, int number) : number_(number) { Split(line); }

  bool Empty() const { return tokens_.empty(); }

  Step Parse() {
    Step step;
    step.line = number_;
    // Verbs and names compare in lowercase because Split lowercases unquoted tokens, so "Click 5"
    // works.
    const std::string verb = Word("a step");
    const Verb* found = nullptr;
    for (const Verb& v : kVerbs)
      if (v.word == verb) found = &v;
    if (!found) throw Error("unknown step '" + verb + "'");
    step.kind = found->kind;
    switch (step.kind) {
      case StepKind::Select:
        step.id = Number("a control id");
        // A quoted second argument selects by text and anything else must be a number: select 1001
        // "Red" sets byText, select 1001 2 sets index 2.
        if (NextIsQuoted()) step.text = Text("the item's text"), step.byText = true;
        else step.index = Number("an item index or text");
        break;
      case StepKind::Type:
        step.id = Number("a control id");
        step.text = Text("the text to type");
        break;
      case StepKind::Click:
      case StepKind::Check:
      case StepKind::Uncheck:
      case StepKind::Help:
      case StepKind::ContextMenu:
        step.id = Number("a control id");
        break;
      case StepKind::Key:
        step.id = Number("a control id");
        step.key = static_cast<UINT>(Named(kKeys, "a key name"));
        break;
      case StepKind::Press:
        // A leading digit or minus sign means a numeric id, so press 1234 and press -1 are ids
        // while press ok looks up IDOK.
        step.id = NextIsNumber() ? Number("a button") : Named(kButtons, "a button");
        break;
      case StepKind::Page:
        step.index = Number("a page index");
        break;
      case StepKind::Expect:
        step.text = Text("the caption");
        break;
      case StepKind::Answer:
        ParseAnswer(step);
        break;
    }
    // Each verb takes a fixed set of arguments, so anything left over, as in click 5 6, is an
    // error.
    if (at_ < tokens_.size()) throw Error("unexpected '" + tokens_[at_].text + "'");
    return step;
  }

  std::string Error(const std::string& message) const {
    return "line " + std::to_string(number_) + ": " + message;
  }

 private:
  void ParseAnswer(Step& step) {
    // Peek gives an empty string for quoted text or the end of the line, which falls through to
    // the button case and its error.
    const std::string what = Peek();
    if (what == "file") {
      ++at_;
      step.answer = AnswerKind::File;
      step.text = Text("the file name");
    } else if (what == "color" || what == "colour") {
      ++at_;
      step.answer = AnswerKind::Color;
      const int r = Byte(), g = Byte(), b = Byte();
      step.color = RGB(r, g, b);
    } else if (what == "font") {
      ++at_;
      step.answer = AnswerKind::Font;
      step.text = Text("the font face");
      step.pointSize = Number("a point size");
      // Flags may follow in any order and may repeat; every remaining token must be bold or
      // italic.
      while (at_ < tokens_.size()) {
        const std::string flag = Word("bold or italic");
        if (flag == "bold") step.bold = true;
        else if (flag == "italic") step.italic = true;
        else throw Error("expected bold or italic but found '" + flag + "'");
      }
    } else {
      step.answer = AnswerKind::Button;
      step.index = Named(kButtons, "a button, file, color or font");
    }
  }

  void Split(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      // An unquoted # ends the line; inside quotes it is ordinary text.
      if (c == '#') break;
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      Token token;
      if (c == '"') {
        token.quoted = true;
        ++i;
        for (;;) {
          if (i >= line.size()) throw Error("text without its closing quote");
          if (line[i] == '"') {
            // Two quotes in a row add one quote and stay inside the text: "say ""hi""" gives say
            // "hi".
            if (i + 1 < line.size() && line[i + 1] == '"') {
              token.text.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          token.text.push_back(line[i++]);
        }
      } else {
        // A bare word also stops at #, so click 5#note reads as click 5.
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#')
          token.text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++]))));
      }
      tokens_.push_back(std::move(token));
    }
  }

  std::string Peek() const { return at_ < tokens_.size() && !tokens_[at_].quoted ? tokens_[at_].text : ""; }
  bool NextIsQuoted() const { return at_ < tokens_.size() && tokens_[at_].quoted; }
  bool NextIsNumber() const {
    return at_ < tokens_.size() && !tokens_[at_].quoted && !tokens_[at_].text.empty() &&
           (std::isdigit(static_cast<unsigned char>(tokens_[at_].text[0])) || tokens_[at_].text[0] == '-');
  }

  const Token& Next(const std::string& what) {
    if (at_ >= tokens_.size()) throw Error("expected " + what + " at the end of the line");
    return tokens_[at_++];
  }

  std::string Word(const std::string& what) {
    const Token& t = Next(what);
    if (t.quoted) throw Error("expected " + what + " but found text");
    return t.text;
  }

  int Number(const std::string& what) {
    const Token& t = Next(what);
    try {
      size_t used = 0;
      const long long value = std::stoll(t.text, &used, 0);
      // Base 0 lets stoll read a 0x prefix as hex and a leading 0 as octal, so 010 is 8; the range
      // runs to 0xFFFFFFFF so ids written as unsigned hex are accepted and cast to int; trailing
      // characters such as 12ab, quoted numbers and stoll's own exceptions all end in the same
      // message.
      if (t.quoted || used != t.text.size() || value < -0x80000000LL || value > 0xFFFFFFFFLL) throw 0;
      return static_cast<int>(value);
    } catch (...) {
      throw Error("expected " + what + " but found '" + t.text + "'");
    }
  }

  int Byte() {
    const int value = Number("a colour value 0 to 255");
    if (value < 0 || value > 255) throw Error("colour values are 0 to 255, not " + std::to_string(value));
    return value;
  }

  std::u16string Text(const std::string& what) {
    const Token& t = Next(what);
    if (!t.quoted) throw Error("expected " + what + " in double quotes but found '" + t.text + "'");
    // Quoted text stays as UTF-8 bytes while splitting and is converted to UTF-16 only here.
    return zk::Utf8ToUtf16(t.text);
  }

  template <size_t N>
  int Named(const Name (&names)[N], const std::string& what) {
    const std::string word = Word(what);
    for (const Name& n : names)
      if (n.name == word) return n.value;
    // An unknown name is reported as lowercased by Split.
    throw Error("expected " + what + " but found '" + word + "'");
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
  int number_;
};

}  // namespace

// Lines are split at \n with a trailing \r dropped, and numbered from 1 counting blank and
// comment-only lines, so error numbers match the file.
ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      LineParser parser(line, number);
      if (!parser.Empty()) result.steps.push_back(parser.Parse());
    } catch (const std::string& error) {
      result.steps.clear();
      result.error = error;
      return result;
    }
  }
  return result;
}

}  // namespace zk::user
