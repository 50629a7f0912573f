/*
 * Compiles a resource script into a list of resources. Run reads the source's tokens, then parses
 * one statement at a time by recursive descent; each statement encodes its resource's bytes and
 * appends them with the language current at that point. String table entries are only gathered
 * during the parse and are encoded into blocks after the last statement. Expressions are evaluated
 * in 32-bit unsigned arithmetic that wraps, and every error throws CompileError at the token where
 * it was found.
 */
#include "compiler.h"

#include <algorithm>
#include <map>
#include <string>

#include "byte_writer.h"
#include "dialog_template.h"
#include "image_files.h"
#include "string_table.h"
#include "symbols.h"
#include "version_block.h"
#include "winver.h"

namespace zkrc {
namespace {

namespace fs = std::filesystem;
using zk::rsrc::Key;

// Used for every resource until a LANGUAGE statement changes it.
constexpr std::uint16_t kDefaultLanguage = 0x0409;
constexpr std::uint16_t kResourceTypeRcdata = 10;  // RT_RCDATA
constexpr char16_t kVersionRootKey[] = u"VS_VERSION_INFO";

// Bits a style expression sets and clears ("WS_TABSTOP | NOT WS_BORDER").
struct Style {
  std::uint32_t set = 0;
  std::uint32_t clear = 0;

  // Set bits are added to the defaults and NOT bits removed from both: defaults 0x5 with set 0x2
  // and clear 0x4 give 0x3.
  std::uint32_t Over(std::uint32_t defaults) const { return (defaults | set) & ~clear; }
};

struct Value {
  std::uint32_t number = 0;
  bool isLong = false;  // written with an L suffix somewhere: a DWORD in raw data
};

enum class ControlShape {
  Text,     // "text", id, x, y, cx, cy [, style [, exstyle [, helpId]]]
  IdOnly,   // id, x, y, cx, cy [, style [, exstyle [, helpId]]]
  Icon,     // icon, id, x, y [, cx, cy [, style [, exstyle [, helpId]]]]
  Generic,  // "text", id, "class", style, x, y, cx, cy [, exstyle [, helpId]]
};

struct ControlForm {
  std::string_view keyword;
  ControlShape shape;
  std::string_view windowClass;
  std::string_view defaultStyle;  // as the platform documents it
};

// Found by keyword. The shape fixes the order of the arguments; CONTROL has no class or default
// style of its own, so both come from its arguments.
constexpr ControlForm kControlForms[] = {
    {"LTEXT", ControlShape::Text, "Static", "SS_LEFT | WS_GROUP"},
    {"RTEXT", ControlShape::Text, "Static", "SS_RIGHT | WS_GROUP"},
    {"CTEXT", ControlShape::Text, "Static", "SS_CENTER | WS_GROUP"},
    {"PUSHBUTTON", ControlShape::Text, "Button", "BS_PUSHBUTTON | WS_TABSTOP"},
    {"DEFPUSHBUTTON", ControlShape::Text, "Button", "BS_DEFPUSHBUTTON | WS_TABSTOP"},
    {"GROUPBOX", ControlShape::Text, "Button", "BS_GROUPBOX"},
    {"CHECKBOX", ControlShape::Text, "Button", "BS_CHECKBOX | WS_TABSTOP"},
    {"AUTOCHECKBOX", ControlShape::Text, "Button", "BS_AUTOCHECKBOX | WS_TABSTOP"},
    {"RADIOBUTTON", ControlShape::Text, "Button", "BS_RADIOBUTTON | WS_TABSTOP"},
    {"AUTORADIOBUTTON", ControlShape::Text, "Button", "BS_AUTORADIOBUTTON | WS_TABSTOP"},
    {"EDITTEXT", ControlShape::IdOnly, "Edit", "ES_LEFT | WS_BORDER | WS_TABSTOP"},
    {"COMBOBOX", ControlShape::IdOnly, "ComboBox", "CBS_SIMPLE | WS_TABSTOP"},
    {"LISTBOX", ControlShape::IdOnly, "ListBox", "LBS_NOTIFY | WS_BORDER"},
    {"SCROLLBAR", ControlShape::IdOnly, "ScrollBar", "SBS_HORZ"},
    {"ICON", ControlShape::Icon, "Static", "SS_ICON"},
    {"CONTROL", ControlShape::Generic, "", ""},
};

// The window classes a template names by atom.
struct PredefinedClass {
  std::string_view name;
  std::uint16_t atom;
};
// The keyword forms look classes up here by exact name, CONTROL without regard to case; a CONTROL
// class missing from this list is written by name.
constexpr PredefinedClass kPredefinedClasses[] = {
    {"Button", 0x0080}, {"Edit", 0x0081},      {"Static", 0x0082},
    {"ListBox", 0x0083}, {"ScrollBar", 0x0084}, {"ComboBox", 0x0085},
};

// Resource kinds of the platform's scripts we leave out, refused by name rather than
// taken for user types.
constexpr std::string_view kUnsupportedKinds[] = {"DIALOG", "MENU", "MENUEX", "ACCELERATORS", "CURSOR", "FONT",
                                                  "MESSAGETABLE", "HTML", "TEXTINCLUDE", "TOOLBAR", "DLGINIT"};

constexpr std::string_view kDefaultDialogStyle = "WS_POPUP | WS_BORDER | WS_SYSMENU";
constexpr std::string_view kControlBaseStyle = "WS_CHILD | WS_VISIBLE";

// The value of "NAME | NAME ...", names from the table of the platform's constants.
std::uint32_t Documented(std::string_view names) {
  std::uint32_t value = 0;
  while (!names.empty()) {
    // Each pass takes the text up to the next '|', drops leading spaces and anything from the next
    // space on, and ORs in the symbol's value; a name the table lacks adds 0.
    const size_t bar = std::min(names.find('|'), names.size());
    std::string_view name = names.substr(0, bar);
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    name = name.substr(0, name.find(' '));
    value |= LookUpSymbol(name).value_or(0);
    names.remove_prefix(std::min(bar + 1, names.size()));
  }
  return value;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  // Both sides get bit 0x20 set before comparing, so ASCII letters match whatever their case;
  // strings of different lengths never match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// Each char becomes one UTF-16 unit, with no decoding of multi-byte text.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "a string";
    default: return "'" + token.text + "'";
  }
}

// One compiler per source file. The token position, the current language, the per-language string
// tables and the next icon image id change as statements are read.
class Compiler {
 public:
  explicit Compiler(fs::path source) : source_(std::move(source)) {}

  Compilation Run() {
    // Peek and Take rely on the tokens ending with an End token: Take stays on it, so reading past
    // the end keeps answering End.
    tokens_ = ReadSource(source_, result_.dependencies);
    while (Peek().kind != TokenKind::End) Statement();
    // A std::map keeps languages in ascending order, so the string blocks come after every other
    // resource, language by language.
    for (const auto& [language, table] : strings_)
      for (Resource& block : EncodeStringTable(table, language)) result_.resources.push_back(std::move(block));
    return std::move(result_);
  }

 private:
  // Tokens

  const Token& Peek() const { return tokens_[pos_]; }
  Token Take() { return Peek().kind == TokenKind::End ? Peek() : tokens_[pos_++]; }

  bool Accept(std::string_view word) {
    if (!Peek().Is(word)) return false;
    ++pos_;
    return true;
  }

  // Marked noreturn so that parsers such as Primary may end on a Fail without returning a value.
  [[noreturn]] static void Fail(const Token& at, const std::string& message) { throw CompileError(at.where, message); }

  void Expect(std::string_view word) {
    if (!Accept(word)) Fail(Peek(), "expected '" + std::string(word) + "' but found " + Describe(Peek()));
  }

  Token ExpectString(std::string_view what) {
    if (Peek().kind != TokenKind::String) Fail(Peek(), "expected " + std::string(what) + " in quotes");
    return Take();
  }

  bool AtOpen() const { return Peek().Is("{") || Peek().Is("BEGIN"); }

  // A block's "{" (or BEGIN); `Items` reads what is inside up to "}" (or END).
  template <typename Items>
  void Block(Items items) {
    // The opening token is kept so that a block with no closing token is reported where it began.
    const Token open = Peek();
    if (!Accept("{") && !Accept("BEGIN")) Fail(open, "expected '{' or BEGIN but found " + Describe(open));
    while (!Accept("}") && !Accept("END")) {
      if (Peek().kind == TokenKind::End) Fail(open, "this block has no closing '}' or END");
      items();
    }
  }

  // Expressions: | below &, below + and -, below unary - ~ and parentheses.

  Value Primary() {
    const Token token = Take();
    if (token.kind == TokenKind::Number) return {token.number, token.isLong};
    if (token.Is("(")) {
      const Value inner = Expression();
      Expect(")");
      return inner;
    }
    // Unary operators take a single primary and bind tighter than any binary one: '-1 + 2' is (-1)
    // + 2, and -1 wraps to 0xFFFFFFFF.
    if (token.Is("-") || token.Is("~")) {
      const Value operand = Primary();
      return {token.Is("-") ? 0u - operand.number : ~operand.number, operand.isLong};
    }
    // Only StyleExpression understands NOT, so any other expression that meets it fails here.
    if (token.Is("NOT")) Fail(token, "NOT is allowed only in a style");
    if (token.kind == TokenKind::Identifier) {
      // Values from the symbol table are never long, whatever their size.
      if (const auto value = LookUpSymbol(token.text)) return {*value, false};
      Fail(token, "unknown name '" + token.text + "': #define it or #include the header that does");
    }
    Fail(token, "expected a value but found " + Describe(token));
  }

  Value Additive() {
    Value value = Primary();
    while (Peek().Is("+") || Peek().Is("-")) {
      const bool plus = Take().Is("+");
      const Value right = Primary();
      // A result is long when either side is, so '1L + 2' is the DWORD 3.
      value = {plus ? value.number + right.number : value.number - right.number, value.isLong || right.isLong};
    }
    return value;
  }

  Value Conjunction() {
    Value value = Additive();
    while (Accept("&")) {
      const Value right = Additive();
      value = {value.number & right.number, value.isLong || right.isLong};
    }
    return value;
  }

  Value Expression() {
    Value value = Conjunction();
    while (Accept("|")) {
      const Value right = Conjunction();
      value = {value.number | right.number, value.isLong || right.isLong};
    }
    return value;
  }

  Style StyleExpression() {
    Style style;
    do {
      // Each '|'-separated term is a Conjunction, so '&', '+' and '-' work inside a term while NOT
      // covers the whole term: 'WS_TABSTOP | NOT WS_BORDER' sets the first and clears the second.
      if (Accept("NOT")) style.clear |= Conjunction().number;
      else style.set |= Conjunction().number;
    } while (Accept("|"));
    return style;
  }

  std::uint32_t Number() { return Expression().number; }

  std::uint32_t Ranged(std::string_view what, std::uint32_t max) {
    const Token at = Peek();
    const std::uint32_t value = Number();
    // The check is unsigned, so a negative result such as -1, read as 0xFFFFFFFF, fails any
    // smaller maximum.
    if (value > max) Fail(at, std::string(what) + " must be at most " + std::to_string(max));
    return value;
  }

  // The narrowing casts lose nothing, since Ranged has already refused larger values.
  std::uint16_t Word(std::string_view what) { return static_cast<std::uint16_t>(Ranged(what, 0xFFFF)); }
  std::uint8_t Byte(std::string_view what) { return static_cast<std::uint8_t>(Ranged(what, 0xFF)); }

  std::int16_t Coordinate() {
    const Token at = Peek();
    // The 32-bit result is read as signed: 40000 fails, while 0xFFFF8000 is accepted as -32768.
    const auto value = static_cast<std::int32_t>(Number());
    if (value < INT16_MIN || value > INT16_MAX) Fail(at, "a coordinate must be within -32768..32767");
    return static_cast<std::int16_t>(value);
  }

  // Statements

  void Statement() {
    // LANGUAGE and STRINGTABLE take no name; every other statement starts with a resource name
    // followed by its type.
    if (Accept("LANGUAGE")) return Language();
    if (Accept("STRINGTABLE")) return StringTable();
    const Token at = Peek();
    const Key name = ResourceName();
    // The type token is kept before the keywords are tried, so user type names and error messages
    // can use it.
    const Token type = Peek();
    if (Accept("DIALOGEX")) return DialogEx(name, at);
    if (Accept("BITMAP")) return Bitmap(name, at);
    if (Accept("ICON")) return Icon(name, at);
    if (Accept("VERSIONINFO")) return VersionInfo(name, at);
    if (Accept("RCDATA")) return RawData(Key{kResourceTypeRcdata, {}}, name, at);
    // An identifier that is no keyword here and names no value is a user type stored by its name,
    // unless it is one of the refused kinds.
    if (type.kind == TokenKind::Identifier && !LookUpSymbol(type.text)) {
      for (std::string_view kind : kUnsupportedKinds)
        if (type.text == kind) Fail(type, type.text + " resources are not supported");
      Take();
      return RawData(Key{0, Widen(type.text)}, name, at);
    }
    // A number, a defined name or a parenthesised expression gives a numeric type from 1 to 65535;
    // 10 gives the same key as RCDATA.
    if (type.kind == TokenKind::Number || type.kind == TokenKind::Identifier || type.Is("(")) {
      const std::uint16_t id = Word("a resource type");
      if (id == 0) Fail(type, "resource types start at 1");
      return RawData(Key{id, {}}, name, at);
    }
    Fail(type, "expected a resource type after the name, found " + Describe(type));
  }

  // A number or expression (an id), an identifier that names no value (a string name),
  // or a string in quotes (a string name).
  Key ResourceName() {
    const Token token = Peek();
    // An identifier with no defined value is a string name spelled as written; a quoted name uses
    // its UTF-16 text.
    if ((token.kind == TokenKind::Identifier && !LookUpSymbol(token.text)) || token.kind == TokenKind::String) {
      Take();
      const std::u16string name = token.kind == TokenKind::String ? token.utf16 : Widen(token.text);
      if (name.empty() || name.size() > 0xFFFF) Fail(token, "a resource name must have 1 to 65535 characters");
      return Key{0, name};
    }
    // A leading '-' still parses, but its wrapped value is above 0xFFFF and Word refuses it.
    if (token.kind != TokenKind::Number && token.kind != TokenKind::Identifier && !token.Is("(") && !token.Is("-"))
      Fail(token, "expected a resource name or id but found " + Describe(token));
    const std::uint16_t id = Word("a resource id");
    if (id == 0) Fail(token, "resource ids start at 1");
    return Key{id, {}};
  }

  // The language chosen here applies to every resource added afterwards, string table entries
  // included.
  void Language() {
    const Token at = Peek();
    const std::uint32_t first = Number();
    if (Accept(",")) {
      const Token sub = Peek();
      const std::uint32_t second = Number();
      if (first > 0x3FF) Fail(at, "a primary language must be at most 0x3FF");
      if (second > 0x3F) Fail(sub, "a sublanguage must be at most 0x3F");
      // The primary language takes the low 10 bits and the sublanguage the top 6: 'LANGUAGE 7, 1'
      // gives 0x0407.
      language_ = static_cast<std::uint16_t>(second << 10 | first);
    } else {
      if (first > 0xFFFF) Fail(at, "a language id must be at most 0xFFFF");
      language_ = static_cast<std::uint16_t>(first);
    }
  }

  void StringTable() {
    Block([&] {
      const Token at = Peek();
      const std::uint16_t id = Word("a string id");
      // The comma between an id and its string is optional.
      Accept(",");
      const Token text = ExpectString("the string");
      if (text.utf16.size() > 0xFFFF) Fail(text, "a string must have at most 65535 characters");
      // Ids are unique per language: the same id in another language is a separate entry, while a
      // repeat in the same language fails, naming the first definition.
      const auto [it, added] = strings_[language_].try_emplace(id, TableString{text.utf16, at.where});
      if (!added) {
        Fail(at, "string " + std::to_string(id) + " is already defined at " + it->second.where.file + ":" +
                     std::to_string(it->second.where.line));
      }
    });
  }

  void DialogEx(const Key& name, const Token& at) {
    Dialog dialog;
    dialog.x = Coordinate();
    Expect(",");
    dialog.y = Coordinate();
    Expect(",");
    dialog.cx = Coordinate();
    Expect(",");
    dialog.cy = Coordinate();
    if (Accept(",")) dialog.helpId = Number();

    std::optional<Style> style;
    bool caption = false;
    // Option statements may come in any order until the block opens; a repeated statement
    // overwrites the earlier one.
    while (!AtOpen()) {
      const Token statement = Take();
      if (statement.Is("STYLE")) {
        style = StyleExpression();
      } else if (statement.Is("EXSTYLE")) {
        dialog.exStyle = StyleExpression().Over(0);
      } else if (statement.Is("CAPTION")) {
        dialog.caption = ExpectString("the caption").utf16;
        caption = true;
      } else if (statement.Is("FONT")) {
        DialogFont font;
        font.pointSize = Word("a point size");
        Expect(",");
        font.typeface = ExpectString("the typeface").utf16;
        if (Accept(",")) {
          font.weight = Word("a weight");
          if (Accept(",")) {
            font.italic = Byte("italic");
            if (Accept(",")) font.charset = Byte("a character set");
          }
        }
        dialog.font = std::move(font);
      } else {
        Fail(statement, "expected STYLE, EXSTYLE, CAPTION, FONT or '{' but found " + Describe(statement));
      }
    }
    // Without STYLE the default dialog style is used; with STYLE the expression starts from 0 and
    // replaces it. CAPTION adds WS_CAPTION in either case.
    dialog.style = style ? style->Over(0) : Documented(kDefaultDialogStyle);
    if (caption) dialog.style |= Documented("WS_CAPTION");
    // A FONT statement sets kDialogSetFont; a style that sets it with no FONT statement fails.
    if (dialog.font) dialog.style |= kDialogSetFont;
    else if (dialog.style & kDialogSetFont) Fail(at, "a dialog with DS_SETFONT needs a FONT statement");

    Block([&] { dialog.controls.push_back(Control()); });
    if (dialog.controls.size() > 0xFFFF) Fail(at, "a dialog holds at most 65535 controls");
    Add(Key{kResourceTypeDialog, {}}, name, EncodeDialog(dialog), at);
  }

  // A control's text, or the id of a resource it shows.
  Key TextOrId() {
    // Quoted text gives a string key; anything else is read as a numeric id, as an ICON control
    // names its icon.
    if (Peek().kind == TokenKind::String) return Key{0, Take().utf16};
    return Key{Word("a resource id"), {}};
  }

  void Rectangle(DialogControl& control, bool sizeOptional) {
    control.x = Coordinate();
    Expect(",");
    control.y = Coordinate();
    // For ICON a missing ', cx' ends the rectangle here, so the script gives no cx or cy.
    if (sizeOptional && !Peek().Is(",")) return;
    Expect(",");
    control.cx = Coordinate();
    Expect(",");
    control.cy = Coordinate();
  }

  // [, exstyle [, helpId]]
  void ExtendedTail(DialogControl& control) {
    if (!Accept(",")) return;
    // An extended style starts from 0, so NOT has nothing to clear in it.
    control.exStyle = StyleExpression().Over(0);
    if (Accept(",")) control.helpId = Number();
  }

  DialogControl Control() {
    const Token keyword = Take();
    const auto form = std::find_if(std::begin(kControlForms), std::end(kControlForms),
                                   [&](const ControlForm& f) { return keyword.Is(f.keyword); });
    if (form == std::end(kControlForms)) Fail(keyword, "unknown control " + Describe(keyword));

    DialogControl control;
    std::string_view windowClass = form->windowClass;
    Style style;
    // Every shape except IdOnly starts with a text or id: EDITTEXT starts with its control id,
    // LTEXT with its text.
    if (form->shape != ControlShape::IdOnly) {
      control.title = TextOrId();
      Expect(",");
    }
    control.id = Number();
    Expect(",");
    if (form->shape == ControlShape::Generic) {
      const Token name = ExpectString("the window class");
      const auto predefined = std::find_if(std::begin(kPredefinedClasses), std::end(kPredefinedClasses),
                                           [&](const PredefinedClass& c) { return EqualAsciiNoCase(c.name, name.bytes); });
      // A CONTROL class that matches a predefined class regardless of case is written as its atom;
      // any other class is written by its UTF-16 name.
      control.windowClass = predefined != std::end(kPredefinedClasses) ? Key{predefined->atom, {}} : Key{0, name.utf16};
      Expect(",");
      style = StyleExpression();
      Expect(",");
      Rectangle(control, false);
      ExtendedTail(control);
    } else {
      Rectangle(control, form->shape == ControlShape::Icon);
      if (Accept(",")) {
        style = StyleExpression();
        ExtendedTail(control);
      }
    }
    // Every keyword form names a class in kPredefinedClasses, so the lookup finds it; CONTROL has
    // an empty class and keeps the class set above.
    if (!windowClass.empty()) {
      const auto predefined = std::find_if(std::begin(kPredefinedClasses), std::end(kPredefinedClasses),
                                           [&](const PredefinedClass& c) { return c.name == windowClass; });
      control.windowClass = Key{predefined->atom, {}};
    }
    // The style starts from WS_CHILD | WS_VISIBLE plus the form's default, then the script's bits
    // are added and cleared: PUSHBUTTON with 'NOT WS_TABSTOP' loses its tab stop.
    control.style = style.Over(Documented(kControlBaseStyle) | Documented(form->defaultStyle));
    return control;
  }

  std::string ReadResourceFile(const Token& file) {
    std::string relative = file.bytes;
    // Backslashes become '/' and the path is resolved against the script's folder, not the working
    // directory; the file is recorded as a dependency only once it has been read.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path path = source_.parent_path() / relative;
    std::string contents = ReadFileOrThrow(path, file.where);
    result_.dependencies.push_back(path);
    return contents;
  }

  void Bitmap(const Key& name, const Token& at) {
    const Token file = ExpectString("the .bmp file name");
    Add(Key{kResourceTypeBitmap, {}}, name, PackedDibFromBmp(ReadResourceFile(file), file.where), at);
  }

  void Icon(const Key& name, const Token& at) {
    const Token file = ExpectString("the .ico file name");
    // Icon image ids are shared by all ICON statements and start at 1. IconsFromIco is given the
    // first one, and each image then takes the next id in turn.
    if (nextIconId_ > 0xFFFF) Fail(file, "too many icon images");
    IconSet set = IconsFromIco(ReadResourceFile(file), static_cast<std::uint16_t>(nextIconId_), file.where);
    for (auto& image : set.images)
      Add(Key{kResourceTypeIcon, {}}, Key{static_cast<std::uint16_t>(nextIconId_++), {}}, std::move(image), at);
    Add(Key{kResourceTypeGroupIcon, {}}, name, std::move(set.group), at);
  }

  // "file", or { items }: numbers are WORDs (DWORDs with an L suffix), "strings" their
  // UTF-8 bytes and L"strings" their UTF-16 units, none with a terminator.
  void RawData(const Key& type, const Key& name, const Token& at) {
    // A quoted file name takes the file's bytes exactly as they are.
    if (Peek().kind == TokenKind::String) {
      const std::string contents = ReadResourceFile(Take());
      Add(type, name, std::vector<std::uint8_t>(contents.begin(), contents.end()), at);
      return;
    }
    ByteWriter out;
    Block([&] {
      if (Peek().kind == TokenKind::String) {
        const Token text = Take();
        if (text.wide) {
          for (char16_t unit : text.utf16) out.U16(unit);
        } else {
          out.Raw(text.bytes.data(), text.bytes.size());
        }
      } else {
        NumberItem(out);
      }
      // Commas between items are optional.
      Accept(",");
    });
    Add(type, name, out.Take(), at);
  }

  // A WORD, or a DWORD when written with an L suffix.
  void NumberItem(ByteWriter& out) {
    const Token at = Peek();
    const Value value = Expression();
    if (value.isLong) return out.U32(value.number);
    const auto asSigned = static_cast<std::int32_t>(value.number);
    // Without L a value must fit 16 bits, unsigned up to 0xFFFF or as a negative 16-bit number: -1
    // writes 0xFFFF, while 70000 fails.
    if (value.number > 0xFFFF && (asSigned < INT16_MIN || asSigned >= 0))
      Fail(at, "the value does not fit a WORD; an L suffix makes it a DWORD");
    out.U16(static_cast<std::uint16_t>(value.number));
  }

  void VersionNumber(DWORD& high, DWORD& low) {
    std::uint16_t parts[4] = {};
    // Up to four comma-separated parts, with missing ones 0: 'FILEVERSION 1,2,3' gives high
    // 0x00010002 and low 0x00030000.
    for (int i = 0; i < 4; ++i) {
      parts[i] = Word("a version part");
      if (!Accept(",")) break;
    }
    high = DWORD{parts[0]} << 16 | parts[1];
    low = DWORD{parts[2]} << 16 | parts[3];
  }

  void VersionInfo(const Key& name, const Token& at) {
    // The fixed info starts zeroed apart from its signature and structure version; each statement
    // fills one field, and a repeated statement overwrites it.
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    while (!AtOpen()) {
      const Token statement = Take();
      if (statement.Is("FILEVERSION")) VersionNumber(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
      else if (statement.Is("PRODUCTVERSION")) VersionNumber(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
      else if (statement.Is("FILEFLAGSMASK")) fixed.dwFileFlagsMask = Number();
      else if (statement.Is("FILEFLAGS")) fixed.dwFileFlags = Number();
      else if (statement.Is("FILEOS")) fixed.dwFileOS = Number();
      else if (statement.Is("FILETYPE")) fixed.dwFileType = Number();
      else if (statement.Is("FILESUBTYPE")) fixed.dwFileSubtype = Number();
      else Fail(statement, "expected a VERSIONINFO statement or '{' but found " + Describe(statement));
    }
    VersionNode root;
    root.key = kVersionRootKey;
    ByteWriter value;
    value.Raw(&fixed, sizeof fixed);
    root.value = value.Take();
    // The root's value is the raw fixed structure, and its length counts its bytes.
    root.valueLength = sizeof fixed;
    Block([&] { root.children.push_back(VersionItem()); });
    std::vector<std::uint8_t> block = EncodeVersionNode(root);
    // The size of the whole encoded tree is checked, children included.
    if (block.size() > 0xFFFF) Fail(at, "a version resource holds at most 65535 bytes");
    Add(Key{kResourceTypeVersion, {}}, name, std::move(block), at);
  }

  // BLOCK "key" { items } or VALUE "key", "text" or VALUE "key", number, ...
  VersionNode VersionItem() {
    const Token item = Take();
    VersionNode node;
    if (item.Is("BLOCK")) {
      node.key = ExpectString("the block's key").utf16;
      // A BLOCK node is marked as text and holds only children.
      node.text = true;
      Block([&] { node.children.push_back(VersionItem()); });
      return node;
    }
    if (!item.Is("VALUE")) Fail(item, "expected BLOCK or VALUE but found " + Describe(item));
    node.key = ExpectString("the value's key").utf16;
    Expect(",");
    ByteWriter value;
    if (Peek().kind == TokenKind::String) {
      const Token text = Take();
      if (text.utf16.size() >= 0xFFFF) Fail(text, "the text is too long");
      value.String(text.utf16);
      node.text = true;
      // A text value's length counts UTF-16 units with the terminator, so "1.0" gives 4; a numeric
      // value's length counts bytes, capped at 0xFFFF.
      node.valueLength = static_cast<std::uint16_t>(text.utf16.size() + 1);
    } else {
      do NumberItem(value);
      while (Accept(","));
      node.valueLength = static_cast<std::uint16_t>(std::min<size_t>(value.size(), 0xFFFF));
    }
    node.value = value.Take();
    return node;
  }

  void Add(const Key& type, const Key& name, std::vector<std::uint8_t> data, const Token& at) {
    // Each resource takes the language current when it is added, together with where its statement
    // began.
    result_.resources.push_back(Resource{type, name, language_, std::move(data), at.where});
  }

  fs::path source_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::uint16_t language_ = kDefaultLanguage;
  std::map<std::uint16_t, zkrc::StringTable> strings_;
  // Icon image ids start at 1.
  std::uint32_t nextIconId_ = 1;
  Compilation result_;
};

}  // namespace

// Each call builds a new Compiler, so no state carries from one source file to the next.
Compilation Compile(const std::filesystem::path& source) { return Compiler(source).Run(); }

}  // namespace zkrc
