// The profile functions' behaviour, one table per behaviour; the rules are written out
// at the top of platform/kernel/profile.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

using namespace std::string_view_literals;

// Stored as the last error before a call; a row expecting it means the call must leave the last
// error untouched.
constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill for read buffers; any character still equal to it after a read was never written by the
// call.
constexpr char16_t kPoison = 0xCCCC;
// kFile is the name the profile functions see, and kHostFile is the same file under the scratch
// root, which the helpers read and write directly.
constexpr const char16_t* kFile = u"C:\\test.ini";
constexpr const char* kHostFile = "drive/c/test.ini";

// File contents are written as UTF-8 in the rows; a UTF-16 row stores them as UTF-16LE
// after the byte-order mark, an ANSI row stores the bytes as they are.
std::string Utf16File(std::string_view utf8) {
  // Byte-order mark first, then each UTF-16 unit low byte first, so 'A' (0x0041) becomes the two
  // bytes 0x41 0x00.
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : zk::Utf8ToUtf16(utf8)) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// Rows hold their contents as UTF-8 text; the flag picks whether the file gets the UTF-16 form or
// the bytes as they are.
std::string FileBytes(const char* text, bool utf16) { return utf16 ? Utf16File(text) : std::string(text); }

class Profile : public ::testing::Test {
 protected:
  // Puts the file in place, or removes it when `contents` is null.
  void SetFile(const char* contents, bool utf16 = false) {
    // The old file is removed first, so a row with null contents really starts without the file
    // the previous row left.
    std::filesystem::remove(std::filesystem::path(root_.path()) / kHostFile);
    if (contents) root_.WriteHostFile(kHostFile, FileBytes(contents, utf16));
  }
  bool FileExists() const { return std::filesystem::exists(std::filesystem::path(root_.path()) / kHostFile); }
  std::string File() const { return root_.ReadHostFile(kHostFile); }

  zktest::ScratchRoot root_;
};

// A file for values: trimming, quotes, comments, odd lines, duplicates, line endings.
constexpr const char* kValues =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "Name = Value with blanks  \r\n"
    "\tTabbed\t=\t'quoted'\t\r\n"
    "Quoted=\"a\"\r\n"
    "Inner=\"a\" and \"b\"\r\n"
    "Twice=\"\"a\"\"\r\n"
    "OneSided=\"abc\r\n"
    "Mismatch=\"abc'\r\n"
    "Single=\"\r\n"
    "EmptyQuotes=\"\"\r\n"
    "QuotedBlanks=\"  x  \"\r\n"
    "Semicolon=a;b\r\n"
    "; Commented=not a key\r\n"
    "  ;Indented=comment too\r\n"
    "NoEquals\r\n"
    "=no key\r\n"
    "Empty=\r\n"
    "Two=a=b\r\n"
    "name=second Name\r\n"
    "\r\n"
    "[MAIN]\r\n"
    "Extra=in the duplicate section\r\n"
    "Name=duplicate\r\n"
    "[Other] trailing text\r\n"
    "k=v\n"
    "cr=1\r"
    "last=yes";

// A small file for enumerations and buffer sizes.
constexpr const char* kSmall =
    "[One]\r\n"
    "a=1\r\n"
    "bb=22\r\n"
    "[Two]\r\n"
    "[one]\r\n"
    "c=3\r\n";

// A file for section reads.
constexpr const char* kSection =
    "[S]\r\n"
    "  a  =  \"x\"  \r\n"
    "; note\r\n"
    "bare\r\n"
    "=ignored\r\n"
    "A=again\r\n"
    "\r\n"
    "[T]\r\n";

// Chooses which read function a row calls.
enum class Read { String, Section, SectionNames };

struct ReadRow {
  const char* file;  // nullptr: no file
  bool utf16;
  Read call;
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  // Buffer length in characters passed to the call; it never exceeds the 64 allocated, so writes
  // past it land on poison.
  DWORD size;
  // Expected return count, which never includes the final terminator of a string or the last
  // terminator of a list.
  DWORD result;
  std::u16string_view buffer;  // what the buffer starts with; the rest stays poisoned
  DWORD error;
};

// A cut string keeps size-1 characters and a NUL, so "22" with size 2 gives "2" and returns 1; a
// cut list keeps room for two NULs and returns size-2, so kSmall's names with size 8 give
// "One\0Tw\0\0" and 6, and its keys of ONE with size 5 give "a\0b\0\0" and 3.
const ReadRow kReadRows[] = {
    // Names without regard to case; the first of duplicate sections and keys wins.
    {kValues, false, Read::String, u"main", u"NAME", u"d", 64, 17, u"Value with blanks\0"sv, kSentinel},
    {kValues, false, Read::String, u"  Main ", u" Name\t", u"d", 64, 17, u"Value with blanks\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Extra", u"d", 64, 1, u"d\0"sv, kSentinel},
    // Blanks and quotes.
    {kValues, false, Read::String, u"Main", u"Tabbed", u"d", 64, 6, u"quoted\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Quoted", u"d", 64, 1, u"a\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Inner", u"d", 64, 9, u"a\" and \"b\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Twice", u"d", 64, 3, u"\"a\"\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"OneSided", u"d", 64, 4, u"\"abc\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Mismatch", u"d", 64, 5, u"\"abc'\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Single", u"d", 64, 1, u"\"\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"EmptyQuotes", u"d", 64, 0, u"\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"QuotedBlanks", u"d", 64, 5, u"  x  \0"sv, kSentinel},
    // Comments, odd lines.
    {kValues, false, Read::String, u"Main", u"Semicolon", u"d", 64, 3, u"a;b\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"; Commented", u"d", 64, 1, u"d\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u";Indented", u"d", 64, 1, u"d\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"NoEquals", u"d", 64, 0, u"\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Empty", u"d", 64, 0, u"\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"", u"d", 64, 1, u"d\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"Two", u"d", 64, 3, u"a=b\0"sv, kSentinel},
    {kValues, false, Read::String, u"", u"orphan", u"d", 64, 1, u"d\0"sv, kSentinel},
    {kValues, false, Read::String, u"Main", u"orphan", u"d", 64, 1, u"d\0"sv, kSentinel},
    {kValues, false, Read::String, u"Other", u"k", u"d", 64, 1, u"v\0"sv, kSentinel},
    {kValues, false, Read::String, u"Other", u"cr", u"d", 64, 1, u"1\0"sv, kSentinel},
    {kValues, false, Read::String, u"Other", u"last", u"d", 64, 3, u"yes\0"sv, kSentinel},
    {kValues, false, Read::SectionNames, nullptr, nullptr, nullptr, 64, 11, u"Main\0Other\0\0"sv, kSentinel},
    {"[Open\r\nk=v\r\n", false, Read::String, u"open", u"k", u"d", 64, 1, u"v\0"sv, kSentinel},
    {"[]\r\nk=v\r\n[ A ]\r\n", false, Read::SectionNames, nullptr, nullptr, nullptr, 64, 2, u"A\0\0"sv, kSentinel},
    {"[]\r\nk=v\r\n", false, Read::String, u"", u"k", u"d", 64, 1, u"v\0"sv, kSentinel},
    // The default: trailing blanks go, NULL is empty.
    {kSmall, false, Read::String, u"One", u"zz", u"dflt \t ", 64, 4, u"dflt\0"sv, kSentinel},
    {kSmall, false, Read::String, u"One", u"zz", u"  lead", 64, 6, u"  lead\0"sv, kSentinel},
    {kSmall, false, Read::String, u"One", u"zz", nullptr, 64, 0, u"\0"sv, kSentinel},
    {kSmall, false, Read::String, u"None", u"a", u"dflt", 3, 2, u"df\0"sv, kSentinel},
    // A string and the buffer's size.
    {kSmall, false, Read::String, u"One", u"bb", u"d", 3, 2, u"22\0"sv, kSentinel},
    {kSmall, false, Read::String, u"One", u"bb", u"d", 2, 1, u"2\0"sv, kSentinel},
    {kSmall, false, Read::String, u"One", u"bb", u"d", 1, 0, u"\0"sv, kSentinel},
    {kSmall, false, Read::String, u"One", u"bb", u"d", 0, 0, u"", kSentinel},
    // Section names: each once; the list and the buffer's size.
    {kSmall, false, Read::String, nullptr, u"ignored", u"d", 64, 8, u"One\0Two\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 64, 8, u"One\0Two\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 9, 8, u"One\0Two\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 8, 6, u"One\0Tw\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 6, 4, u"One\0\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 5, 3, u"One\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 2, 0, u"\0\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 1, 0, u"\0"sv, kSentinel},
    {kSmall, false, Read::SectionNames, nullptr, nullptr, nullptr, 0, 0, u"", kSentinel},
    {kSmall, false, Read::String, nullptr, nullptr, nullptr, 8, 6, u"One\0Tw\0\0"sv, kSentinel},
    {"", false, Read::SectionNames, nullptr, nullptr, nullptr, 64, 0, u"\0"sv, kSentinel},
    // Key names of the first section of a name.
    {kSmall, false, Read::String, u"ONE", nullptr, u"d", 64, 5, u"a\0bb\0\0"sv, kSentinel},
    {kSmall, false, Read::String, u"ONE", nullptr, u"d", 6, 5, u"a\0bb\0\0"sv, kSentinel},
    {kSmall, false, Read::String, u"ONE", nullptr, u"d", 5, 3, u"a\0b\0\0"sv, kSentinel},
    {kSmall, false, Read::String, u"Two", nullptr, u"d", 64, 0, u"\0"sv, kSentinel},
    {kSmall, false, Read::String, u"None", nullptr, u"d", 64, 0, u"\0"sv, kSentinel},
    {kSection, false, Read::String, u"S", nullptr, u"d", 64, 7, u"a\0bare\0\0"sv, kSentinel},
    // Section reads: trimmed lines, quotes kept, comments and ignored lines left out.
    {kSection, false, Read::Section, u"s", nullptr, nullptr, 64, 19, u"a=\"x\"\0bare\0A=again\0\0"sv, kSentinel},
    {kSection, false, Read::Section, u"s", nullptr, nullptr, 20, 19, u"a=\"x\"\0bare\0A=again\0\0"sv, kSentinel},
    {kSection, false, Read::Section, u"s", nullptr, nullptr, 19, 17, u"a=\"x\"\0bare\0A=agai\0\0"sv, kSentinel},
    {kSection, false, Read::Section, u"T", nullptr, nullptr, 64, 0, u"\0"sv, kSentinel},
    {kSection, false, Read::Section, u"None", nullptr, nullptr, 64, 0, u"\0"sv, kSentinel},
    {kSection, false, Read::Section, nullptr, nullptr, nullptr, 64, 0, u"", ERROR_INVALID_PARAMETER},
    // A missing file reads as empty.
    {nullptr, false, Read::String, u"One", u"a", u"dflt", 64, 4, u"dflt\0"sv, ERROR_FILE_NOT_FOUND},
    {nullptr, false, Read::String, u"One", nullptr, u"dflt", 64, 0, u"\0"sv, ERROR_FILE_NOT_FOUND},
    {nullptr, false, Read::SectionNames, nullptr, nullptr, nullptr, 64, 0, u"\0"sv, ERROR_FILE_NOT_FOUND},
    {nullptr, false, Read::Section, u"One", nullptr, nullptr, 64, 0, u"\0"sv, ERROR_FILE_NOT_FOUND},
    // UTF-16 files read the same.
    {kValues, true, Read::String, u"main", u"NAME", u"d", 64, 17, u"Value with blanks\0"sv, kSentinel},
    {kValues, true, Read::String, u"Other", u"cr", u"d", 64, 1, u"1\0"sv, kSentinel},
    {kSmall, true, Read::SectionNames, nullptr, nullptr, nullptr, 8, 6, u"One\0Tw\0\0"sv, kSentinel},
    {"[\xC3\x9C" "ber]\r\nSchl\xC3\xBC" "ssel = Wert \xE6\x97\xA5\xE6\x9C\xAC\r\n", true, Read::String, u"\u00FCBER",
     u"SCHL\u00DCSSEL", u"d", 64, 7, u"Wert \u65E5\u672C\0"sv, kSentinel},
    {"", true, Read::SectionNames, nullptr, nullptr, nullptr, 64, 0, u"\0"sv, kSentinel},
    // ANSI files are in the ANSI code page (1252 unless set).
    {"[Caf\xE9]\r\nk=\x80\r\n", false, Read::String, u"CAF\u00C9", u"K", u"d", 64, 1, u"\u20AC\0"sv, kSentinel},
    // A UTF-8 byte-order mark is ANSI text like any other: the first section is lost.
    {"\xEF\xBB\xBF[S]\r\nk=v\r\n", false, Read::String, u"S", u"k", u"d", 64, 1, u"d\0"sv, kSentinel},
};

TEST_F(Profile, Reads) {
  for (size_t i = 0; i < std::size(kReadRows); ++i) {
    const auto& row = kReadRows[i];
    // Each row rewrites or removes the file, so no row depends on what an earlier row read or left
    // behind.
    SetFile(row.file, row.utf16);
    // Sized to the largest row size, so the poison check one past the expected prefix always stays
    // inside the vector.
    std::vector<char16_t> buffer(64, kPoison);
    SetLastError(kSentinel);
    DWORD result = 0;
    switch (row.call) {
      case Read::String:
        result = GetPrivateProfileStringW(row.section, row.key, row.defaultValue, buffer.data(), row.size, kFile);
        break;
      case Read::Section: result = GetPrivateProfileSectionW(row.section, buffer.data(), row.size, kFile); break;
      case Read::SectionNames: result = GetPrivateProfileSectionNamesW(buffer.data(), row.size, kFile); break;
    }
    EXPECT_EQ(result, row.result) << "row " << i;
    // Only the prefix the row names is compared; with a size of 0 the prefix is empty and the next
    // check demands that the first character is still poison.
    EXPECT_EQ(std::u16string_view(buffer.data(), row.buffer.size()), row.buffer) << "row " << i;
    EXPECT_EQ(buffer[row.buffer.size()], kPoison) << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
  }
}

TEST_F(Profile, ReadsWithoutABuffer) {
  SetFile(kSmall);
  SetLastError(kSentinel);
  // With no buffer, each read returns 0 and none of them changes the last error, as the single
  // check after them shows.
  EXPECT_EQ(GetPrivateProfileStringW(u"One", u"a", u"d", nullptr, 64, kFile), 0u);
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"d", nullptr, 64, kFile), 0u);
  EXPECT_EQ(GetPrivateProfileSectionNamesW(nullptr, 64, kFile), 0u);
  EXPECT_EQ(GetLastError(), kSentinel);
}

struct IntRow {
  const char16_t* key;
  INT defaultValue;
  UINT result;
};

TEST_F(Profile, Integers) {
  SetFile(
      "[N]\r\nPlain=12\r\nTrailing=12abc\r\nLetters=abc\r\nNegative=-5\r\nPlus=+7\r\nHex=0x10\r\n"
      "Quoted=\"42\"\r\nBlanks=  8  \r\nSigns=+-3\r\nEmpty=\r\nBare\r\nWraps=4294967297\r\n");
  // Digits are read after trimming and unquoting and stop at the first non-digit, so "12abc" gives
  // 12 and "0x10" gives 0; "+-3" and "abc" give 0 rather than the default; an empty value gives
  // the default; 4294967297 is 2^32+1 and wraps to 1.
  const IntRow rows[] = {
      {u"Plain", 99, 12},     {u"Trailing", 99, 12},  {u"Letters", 99, 0},
      {u"Negative", 99, static_cast<UINT>(-5)},       {u"Plus", 99, 7},
      {u"Hex", 99, 0},        {u"Quoted", 99, 42},    {u"Blanks", 99, 8},
      {u"Signs", 99, 0},      {u"Empty", 99, 99},     {u"Bare", -1, static_cast<UINT>(-1)},
      {u"Wraps", 99, 1},      {u"Missing", 99, 99},   {u"Missing", -7, static_cast<UINT>(-7)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    // The section is asked for as "n" while the file spells it "N", so every row also checks
    // case-blind section lookup.
    EXPECT_EQ(GetPrivateProfileIntW(u"n", rows[i].key, rows[i].defaultValue, kFile), rows[i].result) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }
  // Without the file the default comes back and ERROR_FILE_NOT_FOUND is set, unlike the found
  // cases above, which leave the sentinel.
  SetFile(nullptr);
  SetLastError(kSentinel);
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"Plain", 5, kFile), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Chooses whether a row writes one key or a whole section.
enum class Write { String, Section };

struct WriteRow {
  const char* before;  // nullptr: no file
  bool utf16;
  Write call;
  const char16_t* section;
  const char16_t* key;    // Write::String only
  const char16_t* value;  // Write::Section: the double-NUL list
  BOOL result;
  DWORD error;
  const char* after;  // nullptr: no file
};

// A null value deletes every key of that name in the sections of that name, here k and K but not
// [T]'s k; a null key deletes every section of the name with its lines up to the next header, here
// [S] with its blank line and [s]; all-null arguments are the flush request, which returns FALSE
// and sets no error; keys with '=', a leading ';' or only blanks, sections with ']', and values
// with line breaks are refused; a section write replaces the body, comments included, and a null
// list deletes the section.
const WriteRow kWriteRows[] = {
    // An existing key changes in place: its spelling, its line ending and every other
    // line stay as they were.
    {"odd line\r\n[S]\r\n;c\r\n  weird   line  \r\n=x\r\nKey = old\nnext=1\n", false, Write::String, u"s", u"KEY",
     u"new", TRUE, kSentinel, "odd line\r\n[S]\r\n;c\r\n  weird   line  \r\n=x\r\nKey=new\nnext=1\n"},
    {"[S]\r\nk=1\r\nk=2\r\n", false, Write::String, u"S", u"k", u"new", TRUE, kSentinel, "[S]\r\nk=new\r\nk=2\r\n"},
    {"[S]\r\nk=1", false, Write::String, u"S", u"k", u"2", TRUE, kSentinel, "[S]\r\nk=2"},
    // A new key goes after the last non-blank line of the first section of the name.
    {"[S]\r\na=1\r\n; c\r\n\r\n[T]\r\nb=2\r\n", false, Write::String, u"S", u"n", u"v", TRUE, kSentinel,
     "[S]\r\na=1\r\n; c\r\nn=v\r\n\r\n[T]\r\nb=2\r\n"},
    {"[S]\r\na=1\r\n[s]\r\nn=old\r\n", false, Write::String, u"S", u"n", u"new", TRUE, kSentinel,
     "[S]\r\na=1\r\nn=new\r\n[s]\r\nn=old\r\n"},
    {"[S]\r\na=1", false, Write::String, u"S", u"b", u"2", TRUE, kSentinel, "[S]\r\na=1\r\nb=2\r\n"},
    {"[S]\n\n", false, Write::String, u"S", u"b", u"2", TRUE, kSentinel, "[S]\nb=2\r\n\n"},
    // A new section goes at the end, one blank line apart.
    {"[S]\r\na=1\r\n", false, Write::String, u"T", u"b", u"2", TRUE, kSentinel, "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
    {"[S]\r\na=1\r\n\r\n", false, Write::String, u"T", u"b", u"2", TRUE, kSentinel,
     "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
    {"[S]\r\na=1", false, Write::String, u"T", u"b", u"2", TRUE, kSentinel, "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
    {"", false, Write::String, u"T", u"b", u"2", TRUE, kSentinel, "[T]\r\nb=2\r\n"},
    {nullptr, false, Write::String, u" T ", u" b ", u"2", TRUE, kSentinel, "[T]\r\nb=2\r\n"},
    // Values are written as given; reads trim and unquote them.
    {nullptr, false, Write::String, u"T", u"b", u" \"x\" ", TRUE, kSentinel, "[T]\r\nb= \"x\" \r\n"},
    // Characters the ANSI code page cannot hold become '?'.
    {nullptr, false, Write::String, u"T", u"b", u"\u20AC\u0100", TRUE, kSentinel, "[T]\r\nb=\x80?\r\n"},
    // Deleting keys and sections.
    {"[S]\r\nk=1\r\nx=2\r\nK=3\r\n[T]\r\nk=4\r\n", false, Write::String, u"s", u"k", nullptr, TRUE, kSentinel,
     "[S]\r\nx=2\r\n[T]\r\nk=4\r\n"},
    {"; top\r\n[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n[s]\r\nc=3\r\n", false, Write::String, u"S", nullptr, u"ignored",
     TRUE, kSentinel, "; top\r\n[T]\r\nb=2\r\n"},
    {"[S]\r\na=1\r\n", false, Write::String, u"S", u"zz", nullptr, TRUE, kSentinel, "[S]\r\na=1\r\n"},
    {"[S]\r\na=1\r\n", false, Write::String, u"T", nullptr, nullptr, TRUE, kSentinel, "[S]\r\na=1\r\n"},
    {nullptr, false, Write::String, u"S", u"a", nullptr, TRUE, kSentinel, nullptr},
    // The flush request, and what the file cannot hold.
    {"[S]\r\n", false, Write::String, nullptr, nullptr, nullptr, FALSE, kSentinel, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, nullptr, u"a", u"1", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, u"S", u"a", u"1\r\n[X]", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, u"S", u"a=b", u"1", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, u"S", u";a", u"1", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, u"S", u"  ", u"1", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::String, u"S]x", u"a", u"1", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    // UTF-16 files stay UTF-16.
    {"[S]\r\nk=1\r\n", true, Write::String, u"S", u"k", u"\u65E5\u672C", TRUE, kSentinel,
     "[S]\r\nk=\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
    {"[S]\r\nk=1\r\n", true, Write::String, u"T", u"\u00FC", u"\u0100", TRUE, kSentinel,
     "[S]\r\nk=1\r\n\r\n[T]\r\n\xC3\xBC=\xC4\x80\r\n"},
    {"", true, Write::String, u"S", u"k", u"v", TRUE, kSentinel, "[S]\r\nk=v\r\n"},
    // Whole sections.
    {"[S]\r\n; c\r\na=1\r\nb=2\r\n\r\n[T]\r\nx=1\r\n", false, Write::Section, u"s", nullptr, u"n=1\0m = 2\0", TRUE,
     kSentinel, "[S]\r\nn=1\r\nm = 2\r\n\r\n[T]\r\nx=1\r\n"},
    {"[S]\r\na=1\r\n\r\n[T]\r\nx=1\r\n", false, Write::Section, u"S", nullptr, u"", TRUE, kSentinel,
     "[S]\r\n\r\n[T]\r\nx=1\r\n"},
    {"[S]\r\na=1\r\n", false, Write::Section, u"T", nullptr, u"x=1\0;note\0", TRUE, kSentinel,
     "[S]\r\na=1\r\n\r\n[T]\r\nx=1\r\n;note\r\n"},
    {"[S]\r\na=1\r\n[T]\r\nx=1\r\n", false, Write::Section, u"S", nullptr, nullptr, TRUE, kSentinel,
     "[T]\r\nx=1\r\n"},
    {"[S]\r\n", false, Write::Section, u"S", nullptr, u"a=1\0[X]\0", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
    {"[S]\r\n", false, Write::Section, nullptr, nullptr, u"a=1\0", FALSE, ERROR_INVALID_PARAMETER, "[S]\r\n"},
};

TEST_F(Profile, Writes) {
  for (size_t i = 0; i < std::size(kWriteRows); ++i) {
    const auto& row = kWriteRows[i];
    // Every row begins from its own before state, so rows do not depend on each other.
    SetFile(row.before, row.utf16);
    SetLastError(kSentinel);
    const BOOL result = row.call == Write::String ? WritePrivateProfileStringW(row.section, row.key, row.value, kFile)
                                                  : WritePrivateProfileSectionW(row.section, row.value, kFile);
    EXPECT_EQ(result, row.result) << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    // Asserted rather than expected, so File() is never called on a file that is missing.
    ASSERT_EQ(FileExists(), row.after != nullptr) << "row " << i;
    if (row.after) {
      // The expected text goes through the same encoding as the starting file, so a UTF-16 row
      // compares against UTF-16LE bytes with the byte-order mark.
      EXPECT_EQ(File(), FileBytes(row.after, row.utf16)) << "row " << i;
    }
  }
}

// An odd last byte of a UTF-16 file is no character: reads ignore it, a write drops it.
TEST_F(Profile, Utf16OddLastByte) {
  // The single appended byte makes the file's length odd after the UTF-16 text.
  root_.WriteHostFile(kHostFile, Utf16File("[S]\r\nk=1") + "A");
  char16_t buffer[8];
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buffer, 8, kFile), 1u);
  EXPECT_EQ(std::u16string_view(buffer), u"1");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"2", kFile));
  EXPECT_EQ(File(), Utf16File("[S]\r\nk=2"));
}

// Where files live: a bare name in the Windows directory, NULL is win.ini, and a
// folder that does not exist is not made.
TEST_F(Profile, FileNames) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"bare", u"zk.ini"));
  EXPECT_EQ(root_.ReadHostFile("drive/c/Windows/zk.ini"), "[S]\r\nk=bare\r\n");
  char16_t buffer[16];
  // Read back through a different letter case of the drive and of the path; the returned 4 is the
  // length of "bare".
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buffer, 16, u"c:\\WINDOWS\\ZK.INI"), 4u);

  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"win", nullptr));
  EXPECT_EQ(root_.ReadHostFile("drive/c/Windows/win.ini"), "[S]\r\nk=win\r\n");
  // A null file name reads the same win.ini that the write above created, returning 3 for "win".
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buffer, 16, nullptr), 3u);

  SetLastError(kSentinel);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\No\\Such\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The failed write also creates none of the missing folders on the host side.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_.path()) / "drive/c/No"));

  SetLastError(kSentinel);
  // A share path is not read: the default "d" comes back with a count of 1, and ERROR_BAD_NETPATH
  // is set.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"d", buffer, 16, u"\\\\server\\share\\x.ini"), 1u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
  // A path with a ".." step is refused outright with ERROR_BAD_PATHNAME.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\a\\..\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

// Our own writes read back, through every read, in both encodings; an ANSI file holds
// 932 text when the machine's code page is 932.
TEST_F(Profile, WritesReadBack) {
  // Runs each encoding in turn; the code page is set again inside the loop, so both passes run
  // under 932.
  for (const bool utf16 : {false, true}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "ANSI");
    ASSERT_TRUE(zk::SetMachineSetting("acp", "932"));
    // The UTF-16 pass starts from an empty UTF-16 file, which is just the byte-order mark, so the
    // writes keep that encoding; the ANSI pass starts with no file, so the file it creates is
    // ANSI.
    SetFile(utf16 ? "" : nullptr, utf16);
    const std::u16string_view japanese = u"\u65E5\u672C";
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Name", japanese.data(), kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Count", u"-12", kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Gone", u"x", kFile));
    // Deleting "gone" removes "Gone" case-blind, so it is missing from the key list read below.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"gone", nullptr, kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"Quoted", u"'kept blanks '", kFile));
    ASSERT_TRUE(WritePrivateProfileSectionW(u"Third", u"a=1\0b=2\0", kFile));
    // Changes the existing Name in place through a different spelling; the key keeps its first
    // spelling, as the key list read below shows.
    ASSERT_TRUE(WritePrivateProfileStringW(u"sec", u"NAME", u"\u672C\u65E5", kFile));

    EXPECT_EQ(File().starts_with("\xFF\xFE"), utf16);
    if (!utf16) {
      // The ANSI file holds the later value's bytes under the first spelling of the key, ended
      // with CR LF.
      EXPECT_NE(File().find("Name=\x96\x7B\x93\xFA\r\n"), std::string::npos);
    }
    char16_t buffer[64];
    EXPECT_EQ(GetPrivateProfileStringW(u"SEC", u"name", u"", buffer, 64, kFile), 2u);
    EXPECT_EQ(std::u16string_view(buffer), u"\u672C\u65E5");
    EXPECT_EQ(GetPrivateProfileIntW(u"Sec", u"Count", 0, kFile), static_cast<UINT>(-12));
    // Quotes are stripped while the blank inside them stays, giving 12 characters.
    EXPECT_EQ(GetPrivateProfileStringW(u"Other", u"Quoted", u"", buffer, 64, kFile), 12u);
    EXPECT_EQ(std::u16string_view(buffer), u"kept blanks ");
    // 11 counts "Name\0Count\0", which is 5+6 characters.
    EXPECT_EQ(GetPrivateProfileStringW(u"Sec", nullptr, u"", buffer, 64, kFile), 11u);
    EXPECT_EQ(std::u16string_view(buffer, 12), u"Name\0Count\0\0"sv);
    // 16 counts "Sec\0Other\0Third\0", which is 4+6+6 characters.
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 64, kFile), 16u);
    EXPECT_EQ(std::u16string_view(buffer, 17), u"Sec\0Other\0Third\0\0"sv);
    // 8 counts "a=1\0b=2\0", the lines as the section write stored them.
    EXPECT_EQ(GetPrivateProfileSectionW(u"third", buffer, 64, kFile), 8u);
    EXPECT_EQ(std::u16string_view(buffer, 9), u"a=1\0b=2\0\0"sv);
  }
}

// The A functions convert and call the W functions; their buffers follow the same rules
// in bytes.
TEST_F(Profile, AnsiFunctions) {
  // With the code page set to 932, the multibyte names and values round-trip through the W
  // functions.
  ASSERT_TRUE(zk::SetMachineSetting("acp", "932"));
  ASSERT_TRUE(WritePrivateProfileStringA("\x93\xFA", "key", "\x93\xFA\x96\x7B", "C:\\test.ini"));
  EXPECT_EQ(File(), "[\x93\xFA]\r\nkey=\x93\xFA\x96\x7B\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("\x93\xFA", "n", "42", "C:\\test.ini"));

  struct Row {
    const char* section;
    const char* key;
    DWORD size;
    DWORD result;
    std::string_view buffer;
  };
  // Sizes and counts are in bytes: the 4-byte value with size 4 keeps three bytes and a NUL and
  // returns 3; the 3-byte default comes back whole when a key is missing; the section names with
  // size 3 keep one byte and two NULs and return 1.
  const Row rows[] = {
      {"\x93\xFA", "KEY", 64, 4, "\x93\xFA\x96\x7B\0"sv},
      {"\x93\xFA", "key", 5, 4, "\x93\xFA\x96\x7B\0"sv},
      {"\x93\xFA", "key", 4, 3, "\x93\xFA\x96\0"sv},
      {"\x93\xFA", "none", 64, 3, "d\x93\xFA\0"sv},
      {"\x93\xFA", nullptr, 64, 6, "key\0n\0\0"sv},
      {"\x93\xFA", nullptr, 5, 3, "key\0\0"sv},
      {nullptr, nullptr, 64, 3, "\x93\xFA\0\0"sv},
      {nullptr, nullptr, 3, 1, "\x93\0\0"sv},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<char> buffer(64, static_cast<char>(0xCC));
    SetLastError(kSentinel);
    EXPECT_EQ(GetPrivateProfileStringA(rows[i].section, rows[i].key, "d\x93\xFA", buffer.data(), rows[i].size,
                                       "C:\\test.ini"),
              rows[i].result)
        << "row " << i;
    EXPECT_EQ(std::string_view(buffer.data(), rows[i].buffer.size()), rows[i].buffer) << "row " << i;
    EXPECT_EQ(buffer[rows[i].buffer.size()], static_cast<char>(0xCC)) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }

  // A list longer than the buffer is cut in the caller's buffer, not in the W call's.
  std::u16string keys;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    // 100 names from key_1000 to key_1099, each 8 bytes plus a NUL, so the whole key list takes
    // 900 bytes.
    const std::string key = "key_" + std::to_string(1000 + i);
    keys += zk::Utf8ToUtf16(key + "=1");
    keys += u'\0';
    expected += key;
    expected += '\0';
  }
  ASSERT_TRUE(WritePrivateProfileSectionW(u"L", keys.c_str(), kFile));
  std::vector<char> big(400, static_cast<char>(0xCC));
  // The list is cut to 300 bytes with two NULs at the end, returning 298, which is 33 whole names
  // of 9 bytes and the first byte of the next one.
  EXPECT_EQ(GetPrivateProfileStringA("L", nullptr, "", big.data(), 300, "C:\\test.ini"), 298u);
  expected.resize(298);
  // Two NULs close the cut list, making the 300 bytes the call may write.
  expected += {'\0', '\0'};
  EXPECT_EQ(std::string_view(big.data(), 300), expected);
  EXPECT_EQ(big[300], static_cast<char>(0xCC));

  EXPECT_EQ(GetPrivateProfileIntA("\x93\xFA", "n", 0, "C:\\test.ini"), 42u);
  EXPECT_EQ(GetPrivateProfileIntA("\x93\xFA", "none", 7, "C:\\test.ini"), 7u);
  ASSERT_TRUE(WritePrivateProfileStringA("\x93\xFA", "key", nullptr, "C:\\test.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("L", nullptr, nullptr, "C:\\test.ini"));
  // Deleting section L removes only its header and its lines, so the blank line that separated it
  // stays at the end of the file.
  EXPECT_EQ(File(), "[\x93\xFA]\r\nn=42\r\n\r\n");
  SetLastError(kSentinel);
  // The all-null flush request through the A function also returns FALSE and leaves the last error
  // untouched.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, "C:\\test.ini"));
  EXPECT_EQ(GetLastError(), kSentinel);
}

}  // namespace
