/*
 * Checks GetLocaleInfoW and the default-locale functions against a fresh scratch root. Info reads
 * one value as a string, and the kInfoRows table covers numbers, names, ISO codes and code pages
 * for several LCIDs. BufferSizes covers size queries, too-small buffers, numeric returns and
 * refusals, each with its last error. The last test changes the "lcid" and "ui_language" machine
 * settings and checks that the user and system default functions follow them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;

// Returns the value without its terminator: the returned count includes the NUL, so "German" comes
// back as 7 and keeps 6 characters. A failure gives "<failed>", which no row expects, so the
// mismatch shows in the message.
std::u16string Info(LCID lcid, LCTYPE type) {
  WCHAR buffer[80];
  const int n = GetLocaleInfoW(lcid, type, buffer, 80);
  return n > 0 ? std::u16string(buffer, n - 1) : u"<failed>";
}

struct InfoRow {
  LCID lcid;
  LCTYPE type;
  const char16_t* expected;
};

// Numeric values such as ICOUNTRY come back as decimal text, while ILANGUAGE is four lowercase hex
// digits, as in "0c0a". The last two rows use the default locales, which a fresh root makes en-US.
const InfoRow kInfoRows[] = {
    {0x0409, LOCALE_ICOUNTRY, u"1"},
    {0x1009, LOCALE_ICOUNTRY, u"2"},  // the platform's own code for Canada
    {0x0809, LOCALE_ICOUNTRY, u"44"},
    {0x0407, LOCALE_ICOUNTRY, u"49"},
    {0x0411, LOCALE_ICOUNTRY, u"81"},
    {0x080A, LOCALE_IDEFAULTCOUNTRY, u"52"},
    {0x0416, LOCALE_ICOUNTRY, u"55"},
    {0x0C09, LOCALE_ICOUNTRY, u"61"},
    {0x0404, LOCALE_ICOUNTRY, u"886"},
    {0x0409, LOCALE_IMEASURE, u"1"},
    {0x1009, LOCALE_IMEASURE, u"0"},
    {0x0809, LOCALE_IMEASURE, u"0"},
    {0x0409, LOCALE_SLANGUAGE, u"English (United States)"},
    {0x0407, LOCALE_SENGLANGUAGE, u"German"},
    {0x0407, LOCALE_SNATIVELANGNAME, u"Deutsch"},
    {0x0411, LOCALE_SNATIVELANGNAME, u"日本語"},
    {0x0405, LOCALE_SNATIVELANGNAME, u"čeština"},
    {0x0809, LOCALE_SENGCOUNTRY, u"United Kingdom"},
    {0x040C, LOCALE_SCOUNTRY, u"France"},
    {0x0409, LOCALE_SABBREVLANGNAME, u"ENU"},
    {0x0411, LOCALE_SABBREVLANGNAME, u"JPN"},
    {0x0C0A, LOCALE_SABBREVLANGNAME, u"ESN"},
    {0x0412, LOCALE_SABBREVCTRYNAME, u"KOR"},
    {0x0804, LOCALE_SISO639LANGNAME, u"zh"},
    {0x0804, LOCALE_SISO3166CTRYNAME, u"CN"},
    {0x0416, LOCALE_SNAME, u"pt-BR"},
    {0x0411, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
    {0x0419, LOCALE_IDEFAULTANSICODEPAGE, u"1251"},
    {0x0409, LOCALE_IDEFAULTCODEPAGE, u"437"},
    {0x0415, LOCALE_IDEFAULTCODEPAGE, u"852"},
    {0x0408, LOCALE_IDEFAULTCODEPAGE, u"737"},
    {0x0409, LOCALE_ILANGUAGE, u"0409"},
    {0x0C0A, LOCALE_ILANGUAGE, u"0c0a"},
    {0x0407, LOCALE_SDECIMAL, u","},
    {0x080A, LOCALE_SDECIMAL, u"."},
    {0x041F, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, u","},
    {LOCALE_USER_DEFAULT, LOCALE_SNAME, u"en-US"},
    {LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, u"United States"},
};

TEST(Locale, InfoTable) {
  // A fresh root gives the en-US defaults that the last two rows expect.
  zktest::ScratchRoot root;
  for (size_t i = 0; i < std::size(kInfoRows); ++i)
    EXPECT_EQ(Info(kInfoRows[i].lcid, kInfoRows[i].type), kInfoRows[i].expected) << "row " << i;
}

TEST(Locale, BufferSizes) {
  zktest::ScratchRoot root;
  // A size of 0 asks for the needed size, writes nothing and leaves the last error alone. With
  // LOCALE_RETURN_NUMBER, sizes count WCHARs, so the DWORD takes 2 and a size of 1 is too small.
  struct Row {
    LCID lcid;
    LCTYPE type;
    int size;  // -1: no buffer
    int result;
    DWORD error;  // kSentinel: untouched
  };
  // "English" needs 8 characters with its terminator.
  const Row rows[] = {
      {0x0409, LOCALE_SENGLANGUAGE, 0, 8, kSentinel},
      {0x0409, LOCALE_SENGLANGUAGE, 7, 0, ERROR_INSUFFICIENT_BUFFER},
      {0x0409, LOCALE_SENGLANGUAGE, 8, 8, kSentinel},
      {0x0409, LOCALE_SENGLANGUAGE, 32, 8, kSentinel},
      {0x0409, LOCALE_SENGLANGUAGE | LOCALE_RETURN_NUMBER, 32, 0, ERROR_INVALID_FLAGS},
      {0x0409, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, 0, 2, kSentinel},
      {0x0409, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, 1, 0, ERROR_INSUFFICIENT_BUFFER},
      {0x0409, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, 2, 2, kSentinel},
      {0x0999, LOCALE_SENGLANGUAGE, 32, 0, ERROR_INVALID_PARAMETER},   // unknown locale
      {0x00010407, LOCALE_SNAME, 32, 0, ERROR_INVALID_PARAMETER},      // a sort we do not have
      {0x0409, 0x7777, 32, 0, ERROR_INVALID_PARAMETER},               // unknown type
      {0x0409, LOCALE_SENGLANGUAGE, -1, 0, ERROR_INVALID_PARAMETER},  // NULL buffer with a size
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[40];
    // The byte fill 0xCC makes every WCHAR 0xCCCC, the value checked below for an untouched
    // buffer.
    std::memset(buffer, 0xCC, sizeof buffer);
    SetLastError(kSentinel);
    // A negative size means a null buffer, passed with a size of 8, so the call must refuse it
    // rather than treat it as a size query.
    const int result = rows[i].size < 0 ? GetLocaleInfoW(rows[i].lcid, rows[i].type, nullptr, 8)
                                        : GetLocaleInfoW(rows[i].lcid, rows[i].type, buffer, rows[i].size);
    EXPECT_EQ(result, rows[i].result) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    // Failed calls and size queries must leave the first character as filled.
    if (result == 0 || rows[i].size == 0) {
      EXPECT_EQ(buffer[0], 0xCCCC) << "row " << i;  // nothing written
    }
  }
  WCHAR buffer[8];
  ASSERT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, buffer, 8), 8);
  // The length 8 includes the terminator, so this checks that an exact-size buffer gets all seven
  // letters and the NUL.
  EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"English", 8));
  DWORD number = 0;
  // The DWORD is passed as the buffer with size 2, the two WCHARs it spans; 0x0411 answers with
  // the number 81.
  ASSERT_EQ(GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2), 2);
  EXPECT_EQ(number, 81u);
  ASSERT_EQ(GetLocaleInfoW(0x0C0A, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2), 2);
  // As a number, ILANGUAGE is the value 0x0C0A itself, not the text "0c0a".
  EXPECT_EQ(number, 0x0C0Au);
}

TEST(Locale, MachineSettingsChooseTheDefaults) {
  zktest::ScratchRoot root;
  // Without settings the user defaults are en-US.
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);

  struct Row {
    const char* lcid;
    const char* uiLanguage;
    LCID expectedLcid;
    LANGID expectedUi;
  };
  // Settings are read as hex with a 0x or 0X prefix, else as decimal (1031 is 0x0407). Unknown or
  // unparsable values fall back to 0x0409, and an empty ui_language follows the resolved LCID.
  const Row rows[] = {
      {"0x0411", "", 0x0411, 0x0411},
      {"1031", "", 0x0407, 0x0407},      // decimal
      {"0X0c0a", "0x0409", 0x0C0A, 0x0409},
      {"0x0999", "", 0x0409, 0x0409},    // not a locale we know: en-US
      {"nonsense", "junk", 0x0409, 0x0409},
  };
  // The user and system variants must agree on every row, and each LANGID is the low word of the
  // expected LCID.
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(zk::SetMachineSetting("lcid", rows[i].lcid));
    ASSERT_TRUE(zk::SetMachineSetting("ui_language", rows[i].uiLanguage));
    EXPECT_EQ(GetUserDefaultLCID(), rows[i].expectedLcid) << "row " << i;
    EXPECT_EQ(GetSystemDefaultLCID(), rows[i].expectedLcid) << "row " << i;
    EXPECT_EQ(GetUserDefaultLangID(), LANGIDFROMLCID(rows[i].expectedLcid)) << "row " << i;
    EXPECT_EQ(GetSystemDefaultLangID(), LANGIDFROMLCID(rows[i].expectedLcid)) << "row " << i;
    EXPECT_EQ(GetUserDefaultUILanguage(), rows[i].expectedUi) << "row " << i;
    EXPECT_EQ(GetSystemDefaultUILanguage(), rows[i].expectedUi) << "row " << i;
  }
  // LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT both resolve through this setting, so switching
  // it to 0x0411 changes what GetLocaleInfoW returns for both.
  ASSERT_TRUE(zk::SetMachineSetting("lcid", "0x0411"));
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SNAME), u"ja-JP");
  EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), u"932");
}

}  // namespace
