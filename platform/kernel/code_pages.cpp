// Code pages: GetACP, GetOEMCP, GetCPInfo, IsDBCSLeadByte(Ex), MultiByteToWideChar,
// WideCharToMultiByte.
//
// glibc iconv supplies the mapping of each single- and double-byte code page. It is read
// once, on first use, into a decoding and an encoding table; conversions are lookups from
// then on, lock-free and safe on any thread. A character is encoded only to bytes that
// decode back to it, so nothing is ever converted by best fit: WC_NO_BEST_FIT_CHARS is in
// effect always. UTF-8 goes through iconv directly. CP_SYMBOL maps byte b to U+F000+b and
// back, except the control bytes 0x00..0x1F, which map to themselves (so that a
// terminating NUL converts to NUL).
//
// Our choices where the platform's documentation says nothing:
//  - a byte, or a byte pair, that the code page leaves undefined decodes to U+FFFD (the
//    platform's 932 table answers U+30FB for an unknown pair); after an invalid pair,
//    decoding resumes at the byte after the lead byte;
//  - invalid UTF-8 decodes to one U+FFFD for each byte that cannot start a character;
//  - the bytes 0x80..0x9F that a 125x page leaves undefined decode to the C1 control of
//    the same value and encode back, as the platform's tables have them;
//  - each UTF-16 unit that a code page other than UTF-8 cannot hold becomes one default
//    character, so a surrogate pair becomes two; the default character is the first
//    character of lpDefaultChar (one byte, or a lead and a trail byte);
//  - when the output buffer is too small, nothing is written into it;
//  - an unknown or unusable acp/oemcp machine setting falls back to 1252/437.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guard.h"
#include "winnls.h"
#include "zk/platform.h"

namespace {

static_assert(std::endian::native == std::endian::little, "char16_t strings are read as UTF-16LE");

struct CodePage {
  UINT id;
  const char* iconvName;           // nullptr: CP_SYMBOL, mapped by formula
  UINT maxCharSize;
  std::array<BYTE, 4> leadRanges;  // inclusive pairs; a zero pair ends the list
};

constexpr CodePage kCodePages[] = {
    {437, "IBM437", 1, {}},
    {850, "IBM850", 1, {}},
    {874, "CP874", 1, {}},
    {932, "CP932", 2, {0x81, 0x9F, 0xE0, 0xFC}},
    {936, "CP936", 2, {0x81, 0xFE}},
    {949, "CP949", 2, {0x81, 0xFE}},
    {950, "CP950", 2, {0x81, 0xFE}},
    {1250, "CP1250", 1, {}},
    {1251, "CP1251", 1, {}},
    {1252, "CP1252", 1, {}},
    {1253, "CP1253", 1, {}},
    {1254, "CP1254", 1, {}},
    {1255, "CP1255", 1, {}},
    {1256, "CP1256", 1, {}},
    {1257, "CP1257", 1, {}},
    {1258, "CP1258", 1, {}},
    {CP_SYMBOL, nullptr, 1, {}},
    {CP_UTF8, "UTF-8", 4, {}},
};
constexpr size_t kCodePageCount = std::size(kCodePages);

constexpr UINT kDefaultAcp = 1252;
constexpr UINT kDefaultOemcp = 437;
constexpr char16_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
constexpr BYTE kDefaultChar = '?';

bool IsLeadByte(const CodePage& cp, BYTE b) {
  for (size_t i = 0; i + 1 < cp.leadRanges.size() && cp.leadRanges[i]; i += 2)
    if (b >= cp.leadRanges[i] && b <= cp.leadRanges[i + 1]) return true;
  return false;
}

bool IsWindowsPage(const CodePage& cp) { return cp.id >= 1250 && cp.id <= 1258; }

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// --- iconv --------------------------------------------------------------------------

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`. A sequence iconv cannot convert fails when `strict`, and
  // otherwise becomes `replacement` while conversion resumes one `unit` further.
  bool Convert(std::string_view in, size_t unit, bool strict, std::string_view replacement,
               std::string& out) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char chunk[4096];
    while (inLeft > 0) {
      char* outPtr = chunk;
      size_t outLeft = sizeof chunk;
      const size_t result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      const int err = errno;
      out.append(chunk, static_cast<size_t>(outPtr - chunk));
      if (result != static_cast<size_t>(-1) || err == E2BIG) continue;
      // EILSEQ, or EINVAL for a sequence cut short by the end of the input.
      if (strict) return false;
      out += replacement;
      const size_t skip = std::min(unit, inLeft);
      inPtr += skip;
      inLeft -= skip;
      ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
  }

  // What iconv makes of one short sequence; empty when it cannot convert all of it.
  std::string ConvertOne(std::string_view in) {
    std::string out;
    if (!Convert(in, 1, true, {}, out)) out.clear();
    return out;
  }

 private:
  iconv_t cd_;
};

// --- Tables for the single- and double-byte code pages --------------------------------

constexpr char16_t kUnmapped = 0xFFFF;  // a noncharacter that no code page maps
constexpr uint16_t kNoBytes = 0xFFFF;   // no code page has 0xFF as a lead byte

struct Tables {
  std::array<char16_t, 256> single{};  // byte -> UTF-16 unit; lead bytes are unmapped here
  std::vector<char16_t> pairs;         // lead << 8 | trail -> unit; empty for single-byte pages
  std::vector<uint16_t> encode;        // unit -> one byte (< 0x100) or lead << 8 | trail

  char16_t Decode(uint16_t bytes) const {
    if (bytes < 0x100) return single[bytes];
    return pairs.empty() ? kUnmapped : pairs[bytes];
  }
};

char16_t UnitOf(const std::string& utf16le) {
  if (utf16le.size() != 2) return kUnmapped;
  return static_cast<char16_t>(static_cast<BYTE>(utf16le[0]) | static_cast<BYTE>(utf16le[1]) << 8);
}

uint16_t BytesOf(const std::string& bytes) {
  if (bytes.size() == 1) return static_cast<BYTE>(bytes[0]);
  if (bytes.size() == 2) return static_cast<uint16_t>(static_cast<BYTE>(bytes[0]) << 8 | static_cast<BYTE>(bytes[1]));
  return kNoBytes;
}

std::unique_ptr<Tables> BuildSymbolTables() {
  auto t = std::make_unique<Tables>();
  t->encode.assign(0x10000, kNoBytes);
  for (unsigned b = 0; b < 256; ++b) {
    t->single[b] = static_cast<char16_t>(b < 0x20 ? b : 0xF000 + b);
    t->encode[b < 0x20 ? b : 0xF000 + b] = static_cast<uint16_t>(b);
    t->encode[0xF000 + b] = static_cast<uint16_t>(b);
  }
  return t;
}

// nullptr when iconv does not know the code page.
std::unique_ptr<Tables> BuildTables(const CodePage& cp) {
  if (!cp.iconvName) return BuildSymbolTables();
  Iconv toWide("UTF-16LE", cp.iconvName), fromWide(cp.iconvName, "UTF-16LE");
  if (!toWide.ok() || !fromWide.ok()) return nullptr;

  auto t = std::make_unique<Tables>();
  for (unsigned b = 0; b < 256; ++b) {
    if (IsLeadByte(cp, static_cast<BYTE>(b))) {
      t->single[b] = kUnmapped;
      continue;
    }
    const char byte = static_cast<char>(b);
    t->single[b] = UnitOf(toWide.ConvertOne({&byte, 1}));
    if (t->single[b] == kUnmapped && IsWindowsPage(cp) && b >= 0x80 && b <= 0x9F)
      t->single[b] = static_cast<char16_t>(b);
  }
  if (cp.maxCharSize == 2) {
    t->pairs.assign(0x10000, kUnmapped);
    for (unsigned lead = 0x80; lead < 256; ++lead) {
      if (!IsLeadByte(cp, static_cast<BYTE>(lead))) continue;
      for (unsigned trail = 0; trail < 256; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t->pairs[lead << 8 | trail] = UnitOf(toWide.ConvertOne({pair, 2}));
      }
    }
  }

  // Encoding is the inverse. Where several sequences decode to one character, the one
  // iconv picks when encoding it wins; iconv's answers that do not decode back to the
  // character are best fits and are ignored.
  t->encode.assign(0x10000, kNoBytes);
  for (unsigned bytes = 0; bytes < 0x10000; ++bytes) {
    const char16_t c = t->Decode(static_cast<uint16_t>(bytes));
    if (c != kUnmapped && t->encode[c] == kNoBytes) t->encode[c] = static_cast<uint16_t>(bytes);
  }
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (IsSurrogate(c)) continue;
    const char16_t unit = static_cast<char16_t>(c);
    const uint16_t bytes = BytesOf(fromWide.ConvertOne({reinterpret_cast<const char*>(&unit), 2}));
    if (bytes != kNoBytes && t->Decode(bytes) == unit) t->encode[unit] = bytes;
  }
  return t;
}

// --- Code page lookup ---------------------------------------------------------------

struct Page {
  const CodePage* desc;
  const Tables* tables;  // nullptr for UTF-8
};

const CodePage* FindCodePage(UINT id) {
  for (const auto& cp : kCodePages)
    if (cp.id == id) return &cp;
  return nullptr;
}

// The tables of a code page, built on first use; nullptr when iconv lacks it.
const Tables* TablesOf(const CodePage& cp) {
  struct Slot {
    std::once_flag once;
    std::unique_ptr<Tables> tables;
  };
  static std::array<Slot, kCodePageCount> slots;
  Slot& slot = slots[static_cast<size_t>(&cp - kCodePages)];
  std::call_once(slot.once, [&] { slot.tables = BuildTables(cp); });
  return slot.tables.get();
}

bool Utf8Available() {
  static const bool available = Iconv("UTF-16LE", "UTF-8").ok() && Iconv("UTF-8", "UTF-16LE").ok();
  return available;
}

UINT CodePageSetting(const char* key, UINT fallback) {
  const std::string text = zk::MachineSetting(key, std::to_string(fallback));
  UINT id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  const CodePage* cp = ec == std::errc() && end == text.data() + text.size() ? FindCodePage(id) : nullptr;
  return cp && cp->id != CP_SYMBOL ? cp->id : fallback;
}

UINT ResolveCodePage(UINT id) {
  switch (id) {
    case CP_ACP:
    case CP_THREAD_ACP: return GetACP();
    case CP_OEMCP: return GetOEMCP();
    default: return id;
  }
}

// The code page a call names, ready to convert; none when unknown.
std::optional<Page> LookUp(UINT id) {
  const CodePage* cp = FindCodePage(ResolveCodePage(id));
  if (!cp) return std::nullopt;
  if (cp->id == CP_UTF8) {
    if (!Utf8Available()) return std::nullopt;
    return Page{cp, nullptr};
  }
  const Tables* tables = TablesOf(*cp);
  if (!tables) return std::nullopt;
  return Page{cp, tables};
}

// --- Conversions --------------------------------------------------------------------

bool TableDecode(const Page& page, std::string_view in, bool strict, std::u16string& out) {
  for (size_t i = 0; i < in.size();) {
    const auto b = static_cast<BYTE>(in[i]);
    char16_t c = page.tables->single[b];
    size_t length = 1;
    if (IsLeadByte(*page.desc, b) && i + 1 < in.size()) {
      c = page.tables->pairs[b << 8 | static_cast<BYTE>(in[i + 1])];
      if (c != kUnmapped) length = 2;
    }
    if (c == kUnmapped) {
      if (strict) return false;
      c = kReplacement;
    }
    out += c;
    i += length;
  }
  return true;
}

void TableEncode(const Page& page, std::u16string_view in, std::string_view defaultChar, std::string& out,
                 bool& usedDefault) {
  for (const char16_t c : in) {
    const uint16_t bytes = page.tables->encode[c];
    if (bytes == kNoBytes) {
      out += defaultChar;
      usedDefault = true;
    } else {
      if (bytes >= 0x100) out += static_cast<char>(bytes >> 8);
      out += static_cast<char>(bytes & 0xFF);
    }
  }
}

bool Decode(const Page& page, std::string_view in, bool strict, std::u16string& out) {
  if (page.tables) return TableDecode(page, in, strict, out);
  std::string utf16le;
  const std::string_view replacement(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
  if (!Iconv("UTF-16LE", "UTF-8").Convert(in, 1, strict, replacement, utf16le)) return false;
  out.resize(utf16le.size() / 2);
  std::memcpy(out.data(), utf16le.data(), out.size() * 2);
  return true;
}

std::string_view AsBytes(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

// The default character the caller gave: its first character.
std::string DefaultCharOf(const Page& page, LPCSTR given) {
  if (!given) return std::string(1, static_cast<char>(kDefaultChar));
  const size_t length = IsLeadByte(*page.desc, static_cast<BYTE>(given[0])) && given[1] ? 2 : 1;
  return std::string(given, length);
}

// Hands a finished conversion to the caller: the size it needs when `size` is 0.
template <typename Char>
int CopyOut(const std::basic_string<Char>& out, Char* buffer, int size) {
  if (out.size() > static_cast<size_t>(INT_MAX)) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  if (size == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(size)) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  std::copy(out.begin(), out.end(), buffer);
  return static_cast<int>(out.size());
}

// Flags each direction accepts: UTF-8 takes only the strictness flag, CP_SYMBOL none.
DWORD MultiByteFlags(const CodePage& cp) {
  if (cp.id == CP_UTF8) return MB_ERR_INVALID_CHARS;
  if (cp.id == CP_SYMBOL) return 0;
  return MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
}

DWORD WideFlags(const CodePage& cp) {
  if (cp.id == CP_UTF8) return WC_ERR_INVALID_CHARS;
  if (cp.id == CP_SYMBOL) return 0;
  return WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
}

}  // namespace

// GetACP
UINT WINAPI GetACP(void) {
  return zk::Guard<UINT>(kDefaultAcp, [] { return CodePageSetting("acp", kDefaultAcp); });
}

// GetOEMCP
UINT WINAPI GetOEMCP(void) {
  return zk::Guard<UINT>(kDefaultOemcp, [] { return CodePageSetting("oemcp", kDefaultOemcp); });
}

// GetCPInfo
BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!info) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto page = LookUp(codePage);
    if (!page) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *info = CPINFO{};
    info->MaxCharSize = page->desc->maxCharSize;
    info->DefaultChar[0] = kDefaultChar;
    std::copy(page->desc->leadRanges.begin(), page->desc->leadRanges.end(), info->LeadByte);
    return TRUE;
  });
}

// IsDBCSLeadByteEx
BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const CodePage* cp = FindCodePage(ResolveCodePage(codePage));
    if (!cp) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return IsLeadByte(*cp, testChar);
  });
}

// IsDBCSLeadByte
BOOL WINAPI IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_ACP, testChar); }

// MultiByteToWideChar
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                               int wideCount) {
  return zk::Guard(0, [&]() -> int {
    if (!multiByte || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 || (wideCount > 0 && !wide) ||
        static_cast<const void*>(multiByte) == static_cast<const void*>(wide))
      return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const auto page = LookUp(codePage);
    if (!page) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    if (flags & ~MultiByteFlags(*page->desc)) return zk::Fail(ERROR_INVALID_FLAGS, 0);

    const size_t count = multiByteCount == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteCount);
    std::u16string out;
    if (!Decode(*page, {multiByte, count}, (flags & MB_ERR_INVALID_CHARS) != 0, out))
      return zk::Fail(ERROR_NO_UNICODE_TRANSLATION, 0);
    return CopyOut(out, wide, wideCount);
  });
}

// WideCharToMultiByte
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                               int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  return zk::Guard(0, [&]() -> int {
    if (!wide || wideCount == 0 || wideCount < -1 || multiByteCount < 0 || (multiByteCount > 0 && !multiByte) ||
        static_cast<const void*>(multiByte) == static_cast<const void*>(wide))
      return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const auto page = LookUp(codePage);
    if (!page) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    if (flags & ~WideFlags(*page->desc)) return zk::Fail(ERROR_INVALID_FLAGS, 0);
    const bool utf8 = page->desc->id == CP_UTF8;
    if (utf8 && (defaultChar || usedDefaultChar)) return zk::Fail(ERROR_INVALID_PARAMETER, 0);

    const size_t count =
        wideCount == -1 ? std::char_traits<char16_t>::length(wide) + 1 : static_cast<size_t>(wideCount);
    const std::u16string_view text(wide, count);
    std::string out;
    bool usedDefault = false;
    if (utf8) {
      if (!Iconv("UTF-8", "UTF-16LE").Convert(AsBytes(text), 2, (flags & WC_ERR_INVALID_CHARS) != 0,
                                                kUtf8Replacement, out))
        return zk::Fail(ERROR_NO_UNICODE_TRANSLATION, 0);
    } else {
      TableEncode(*page, text, DefaultCharOf(*page, defaultChar), out, usedDefault);
    }
    const int result = CopyOut(out, multiByte, multiByteCount);
    if (result && usedDefaultChar) *usedDefaultChar = usedDefault;
    return result;
  });
}
