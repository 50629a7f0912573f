// The machine's locale and what GetLocaleInfoW knows of each locale.
//
// The user and system locale are one machine setting, `lcid` ("0x0411" or "1041",
// default 0x0409); the UI language is `ui_language`, by default the locale's language.
// Names are those of an English UI: LOCALE_SLANGUAGE and LOCALE_SCOUNTRY are given in
// English whatever the UI language.
//
// GetLocaleInfoW's rules:
//   size 0                      -> the size needed in characters, terminator included
//   size too small              -> 0, ERROR_INSUFFICIENT_BUFFER
//   unknown locale or type      -> 0, ERROR_INVALID_PARAMETER
//   LOCALE_RETURN_NUMBER        -> the number of an I* type as a DWORD in the buffer
//                                  (size 2); with a text type, ERROR_INVALID_FLAGS
//   LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, LOCALE_NEUTRAL -> the machine's locale
//   LOCALE_NOUSEROVERRIDE       -> ignored: there are no user overrides
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/guard.h"
#include "winnls.h"
#include "zk/platform.h"

namespace {

constexpr LCID kDefaultLcid = 0x0409;
constexpr DWORD kIgnoredFlags = LOCALE_NOUSEROVERRIDE | 0x40000000;  // LOCALE_USE_CP_ACP

struct LocaleData {
  LCID lcid;
  const char16_t* name;             // LOCALE_SNAME; its two parts are the ISO codes
  const char16_t* displayName;      // LOCALE_SLANGUAGE
  const char16_t* englishLanguage;  // LOCALE_SENGLANGUAGE
  const char16_t* nativeLanguage;   // LOCALE_SNATIVELANGNAME
  const char16_t* englishCountry;   // LOCALE_SENGCOUNTRY, LOCALE_SCOUNTRY
  const char16_t* abbrevLanguage;   // LOCALE_SABBREVLANGNAME
  const char16_t* abbrevCountry;    // LOCALE_SABBREVCTRYNAME
  const char16_t* decimal;          // LOCALE_SDECIMAL
  DWORD country;                    // LOCALE_ICOUNTRY: the platform's country code
  DWORD measure;                    // LOCALE_IMEASURE: 0 metric, 1 U.S.
  DWORD ansiCodePage, oemCodePage;
};

// Canada's country code is 2 on the platform (its own code, not the dialling code).
const LocaleData kLocales[] = {
    {0x0409, u"en-US", u"English (United States)", u"English", u"English", u"United States", u"ENU", u"USA", u".", 1, 1, 1252, 437},
    {0x0809, u"en-GB", u"English (United Kingdom)", u"English", u"English", u"United Kingdom", u"ENG", u"GBR", u".", 44, 0, 1252, 850},
    {0x1009, u"en-CA", u"English (Canada)", u"English", u"English", u"Canada", u"ENC", u"CAN", u".", 2, 0, 1252, 850},
    {0x0C09, u"en-AU", u"English (Australia)", u"English", u"English", u"Australia", u"ENA", u"AUS", u".", 61, 0, 1252, 850},
    {0x0407, u"de-DE", u"German (Germany)", u"German", u"Deutsch", u"Germany", u"DEU", u"DEU", u",", 49, 0, 1252, 850},
    {0x040C, u"fr-FR", u"French (France)", u"French", u"français", u"France", u"FRA", u"FRA", u",", 33, 0, 1252, 850},
    {0x0410, u"it-IT", u"Italian (Italy)", u"Italian", u"italiano", u"Italy", u"ITA", u"ITA", u",", 39, 0, 1252, 850},
    {0x0C0A, u"es-ES", u"Spanish (Spain, International Sort)", u"Spanish", u"español", u"Spain", u"ESN", u"ESP", u",", 34, 0, 1252, 850},
    {0x080A, u"es-MX", u"Spanish (Mexico)", u"Spanish", u"español", u"Mexico", u"ESM", u"MEX", u".", 52, 0, 1252, 850},
    {0x0416, u"pt-BR", u"Portuguese (Brazil)", u"Portuguese", u"português", u"Brazil", u"PTB", u"BRA", u",", 55, 0, 1252, 850},
    {0x0411, u"ja-JP", u"Japanese (Japan)", u"Japanese", u"日本語", u"Japan", u"JPN", u"JPN", u".", 81, 0, 932, 932},
    {0x0804, u"zh-CN", u"Chinese (Simplified, China)", u"Chinese (Simplified)", u"中文(简体)", u"China", u"CHS", u"CHN", u".", 86, 0, 936, 936},
    {0x0404, u"zh-TW", u"Chinese (Traditional, Taiwan)", u"Chinese (Traditional)", u"中文(繁體)", u"Taiwan", u"CHT", u"TWN", u".", 886, 0, 950, 950},
    {0x0412, u"ko-KR", u"Korean (Korea)", u"Korean", u"한국어", u"Korea", u"KOR", u"KOR", u".", 82, 0, 949, 949},
    {0x0419, u"ru-RU", u"Russian (Russia)", u"Russian", u"русский", u"Russia", u"RUS", u"RUS", u",", 7, 0, 1251, 866},
    {0x0415, u"pl-PL", u"Polish (Poland)", u"Polish", u"polski", u"Poland", u"PLK", u"POL", u",", 48, 0, 1250, 852},
    {0x0405, u"cs-CZ", u"Czech (Czechia)", u"Czech", u"čeština", u"Czechia", u"CSY", u"CZE", u",", 420, 0, 1250, 852},
    {0x0408, u"el-GR", u"Greek (Greece)", u"Greek", u"Ελληνικά", u"Greece", u"ELL", u"GRC", u",", 30, 0, 1253, 737},
    {0x041F, u"tr-TR", u"Turkish (Turkey)", u"Turkish", u"Türkçe", u"Turkey", u"TRK", u"TUR", u",", 90, 0, 1254, 857},
};

const LocaleData* FindLocale(LCID lcid) {
  for (const auto& locale : kLocales)
    if (locale.lcid == lcid) return &locale;
  return nullptr;
}

// "0x0411" (hex) or "1041" (decimal), nothing else.
std::optional<DWORD> ParseSetting(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    const unsigned long long next = static_cast<unsigned long long>(value) * (hex ? 16 : 10) + digit;
    if (next > 0xFFFFFFFFull) return std::nullopt;
    value = static_cast<DWORD>(next);
  }
  return value;
}

// The machine's locale: a locale of the table, else en-US.
LCID MachineLcid() {
  const auto lcid = ParseSetting(zk::MachineSetting("lcid", "0x0409"));
  return lcid && FindLocale(*lcid) ? *lcid : kDefaultLcid;
}

LANGID MachineUiLanguage() {
  const auto language = ParseSetting(zk::MachineSetting("ui_language", ""));
  return language && *language <= 0xFFFF ? static_cast<LANGID>(*language) : LANGIDFROMLCID(MachineLcid());
}

const LocaleData* Resolve(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL) lcid = MachineLcid();
  return FindLocale(lcid);
}

struct Answer {
  std::u16string text;
  std::optional<DWORD> number;  // for the I* types
};

Answer Number(DWORD value) { return {zk::Utf8ToUtf16(std::to_string(value)), value}; }

// A language id as the platform writes it: four lower-case hex digits.
Answer LanguageId(LCID lcid) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(LANGIDFROMLCID(lcid)));
  return {zk::Utf8ToUtf16(text), LANGIDFROMLCID(lcid)};
}

std::optional<Answer> Field(const LocaleData& locale, LCTYPE type) {
  const std::u16string_view name(locale.name);
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE: return LanguageId(locale.lcid);
    case LOCALE_SLANGUAGE: return Answer{locale.displayName, std::nullopt};
    case LOCALE_SENGLANGUAGE: return Answer{locale.englishLanguage, std::nullopt};
    case LOCALE_SNATIVELANGNAME: return Answer{locale.nativeLanguage, std::nullopt};
    case LOCALE_SABBREVLANGNAME: return Answer{locale.abbrevLanguage, std::nullopt};
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: return Number(locale.country);
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY: return Answer{locale.englishCountry, std::nullopt};
    case LOCALE_SABBREVCTRYNAME: return Answer{locale.abbrevCountry, std::nullopt};
    case LOCALE_IDEFAULTCODEPAGE: return Number(locale.oemCodePage);
    case LOCALE_IDEFAULTANSICODEPAGE: return Number(locale.ansiCodePage);
    case LOCALE_IMEASURE: return Number(locale.measure);
    case LOCALE_SDECIMAL: return Answer{locale.decimal, std::nullopt};
    case LOCALE_SISO639LANGNAME: return Answer{std::u16string(name.substr(0, name.find(u'-'))), std::nullopt};
    case LOCALE_SISO3166CTRYNAME: return Answer{std::u16string(name.substr(name.find(u'-') + 1)), std::nullopt};
    case LOCALE_SNAME: return Answer{std::u16string(name), std::nullopt};
    default: return std::nullopt;
  }
}

}  // namespace

// GetUserDefaultLCID
LCID WINAPI GetUserDefaultLCID(void) {
  return zk::Guard(kDefaultLcid, [] { return MachineLcid(); });
}

// GetSystemDefaultLCID
LCID WINAPI GetSystemDefaultLCID(void) {
  return zk::Guard(kDefaultLcid, [] { return MachineLcid(); });
}

// GetUserDefaultLangID
LANGID WINAPI GetUserDefaultLangID(void) {
  return zk::Guard(LANGIDFROMLCID(kDefaultLcid), [] { return LANGIDFROMLCID(MachineLcid()); });
}

// GetSystemDefaultLangID
LANGID WINAPI GetSystemDefaultLangID(void) {
  return zk::Guard(LANGIDFROMLCID(kDefaultLcid), [] { return LANGIDFROMLCID(MachineLcid()); });
}

// GetUserDefaultUILanguage
LANGID WINAPI GetUserDefaultUILanguage(void) {
  return zk::Guard(LANGIDFROMLCID(kDefaultLcid), [] { return MachineUiLanguage(); });
}

// GetSystemDefaultUILanguage
LANGID WINAPI GetSystemDefaultUILanguage(void) {
  return zk::Guard(LANGIDFROMLCID(kDefaultLcid), [] { return MachineUiLanguage(); });
}

// GetLocaleInfoW
int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  return zk::Guard(0, [&]() -> int {
    if (size < 0 || (size > 0 && !data)) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const bool asNumber = type & LOCALE_RETURN_NUMBER;
    const LocaleData* found = Resolve(locale);
    const auto answer = found ? Field(*found, type & ~(kIgnoredFlags | LOCALE_RETURN_NUMBER)) : std::nullopt;
    if (!answer) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    if (asNumber && !answer->number) return zk::Fail(ERROR_INVALID_FLAGS, 0);

    constexpr int kNumberSize = sizeof(DWORD) / sizeof(WCHAR);
    const int needed = asNumber ? kNumberSize : static_cast<int>(answer->text.size() + 1);
    if (size == 0) return needed;
    if (size < needed) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, 0);
    if (asNumber) std::memcpy(data, &*answer->number, sizeof(DWORD));
    else std::memcpy(data, answer->text.c_str(), needed * sizeof(WCHAR));
    return needed;
  });
}
