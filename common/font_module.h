// The resident-font data module (ZKTM_F00): a font directory, a second font list in the
// same format and one metrics block per font. The module is opened as data, never run;
// every offset, count and name in it is checked against its resource's size before use,
// and a list or block that fails a check is refused whole.
//
// List resource (directory: type 272 id 1; second list: type 373 id 2):
//   DWORD n, DWORD L (the resource is exactly L + 8 bytes), n 72-byte entries, then a pool
//   of NUL-terminated UTF-16 strings; offsets in an entry count from the first entry.
// Metrics block (type 258, id from the entry): FONTMETRICSHEADER (widths of codes 0 to
//   255 included), further widths of double-byte fonts, an ASCII name and IFIMETRICS with
//   its names and simulations, at the offsets the header gives.
#pragma once

#include <vector>

#include "windows.h"
#include "winddi.h"

constexpr WORD kFontDirectoryType = 272;
constexpr WORD kFontDirectoryId = 1;
constexpr WORD kSecondFontListType = 373;
constexpr WORD kSecondFontListId = 2;
constexpr WORD kFontMetricsType = 258;
constexpr DWORD kFontMetricsVersion = 0x00010000;
constexpr DWORD kFontListHeaderSize = 8;
constexpr WORD kFontCodePageJapanese = 932;  // an entry only for systems of that ANSI code page
constexpr DWORD kFontWeightTrueTypeMetrics = 0x4000;  // withheld from the engine: a substitute only

// One entry of a font list as the module stores it.
struct FONTLISTENTRY {
  ULONGLONG nameOffset;
  WORD glyphSetCode;
  WORD glyphSetSubCode;
  WORD metricsId;
  WORD codePage;
  WORD verticalWriting;
  WORD reserved;
  DWORD weightPitch;
  ULONGLONG substitution;  // filled at run time by the device-font set-up
  ULONGLONG metrics;       // likewise
  ULONGLONG adjustmentOffset;
  DWORD adjustmentCount;
  DWORD style;
  DWORD companion;
  DWORD typeface;
  CHAR symbolSet[8];  // ASCII, NUL-padded
};
static_assert(sizeof(FONTLISTENTRY) == 72);
static_assert(offsetof(FONTLISTENTRY, glyphSetCode) == 8 && offsetof(FONTLISTENTRY, metricsId) == 12);
static_assert(offsetof(FONTLISTENTRY, weightPitch) == 20 && offsetof(FONTLISTENTRY, substitution) == 24);
static_assert(offsetof(FONTLISTENTRY, adjustmentOffset) == 40 && offsetof(FONTLISTENTRY, adjustmentCount) == 48);
static_assert(offsetof(FONTLISTENTRY, style) == 52 && offsetof(FONTLISTENTRY, companion) == 56);
static_assert(offsetof(FONTLISTENTRY, typeface) == 60 && offsetof(FONTLISTENTRY, symbolSet) == 64);

// A record of a character-adjustment table, sorted by code; thousandths of the em.
struct FONTADJUSTMENT {
  WORD code;
  SHORT advance;
  SHORT offset;
};
static_assert(sizeof(FONTADJUSTMENT) == 6);

// The printer font metrics of the platform's font installer format.
struct EXTTEXTMETRIC {
  SHORT etmSize;
  SHORT etmPointSize;
  SHORT etmOrientation;
  SHORT etmMasterHeight;
  SHORT etmMinScale;
  SHORT etmMaxScale;
  SHORT etmMasterUnits;
  SHORT etmCapHeight;
  SHORT etmXHeight;
  SHORT etmLowerCaseAscent;
  SHORT etmLowerCaseDescent;
  SHORT etmSlant;
  SHORT etmSuperScript;
  SHORT etmSubScript;
  SHORT etmSuperScriptSize;
  SHORT etmSubScriptSize;
  SHORT etmUnderlineOffset;
  SHORT etmUnderlineWidth;
  SHORT etmDoubleUpperUnderlineOffset;
  SHORT etmDoubleLowerUnderlineOffset;
  SHORT etmDoubleUpperUnderlineWidth;
  SHORT etmDoubleLowerUnderlineWidth;
  SHORT etmStrikeOutOffset;
  SHORT etmStrikeOutWidth;
  WORD etmKernPairs;
  WORD etmKernTracks;
};
static_assert(sizeof(EXTTEXTMETRIC) == 52);

// The fixed start of a metrics block.
struct FONTMETRICSHEADER {
  DWORD version;
  DWORD size;
  DWORD nameOffset;
  DWORD ifiOffset;
  DWORD kerningPairCount;
  DWORD kerningPairOffset;
  DWORD reserved;
  EXTTEXTMETRIC etm;
  WORD widths[256];
};
static_assert(sizeof(FONTMETRICSHEADER) == 592 && offsetof(FONTMETRICSHEADER, etm) == 28);
static_assert(offsetof(FONTMETRICSHEADER, widths) == 80);

constexpr DWORD kKerningPairSize = 6;  // FD_KERNINGPAIR: two WCHARs and an FWORD
constexpr DWORD kFontSimSize = 12;     // FONTSIM: three offsets
constexpr DWORD kFontDiffSize = 20;    // FONTDIFF

// A copied metrics block that passed every check.
class FontMetricsBlock {
 public:
  // Checks `size` bytes at `data` and keeps a copy; false (and empty) when malformed.
  bool Parse(const void* data, DWORD size);

  bool Empty() const { return storage_.empty(); }
  DWORD Size() const { return size_; }
  const FONTMETRICSHEADER& Header() const { return *reinterpret_cast<const FONTMETRICSHEADER*>(Bytes()); }
  // The widths of codes 0 to 255 and, for double-byte fonts, the ones that follow them.
  const WORD* Widths() const { return Header().widths; }
  DWORD WidthCount() const { return widthCount_; }
  LPCSTR Name() const { return reinterpret_cast<LPCSTR>(Bytes() + Header().nameOffset); }
  const IFIMETRICS& Ifi() const { return *reinterpret_cast<const IFIMETRICS*>(Bytes() + Header().ifiOffset); }
  // One of the IFIMETRICS names (&IFIMETRICS::dpwszFaceName and its three kin); empty when
  // the field is 0.
  LPCWSTR IfiName(PTRDIFF IFIMETRICS::*field) const;
  const BYTE* KerningPairs() const { return Header().kerningPairCount ? Bytes() + Header().kerningPairOffset : nullptr; }

 private:
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(storage_.data()); }

  std::vector<ULONGLONG> storage_;  // 8-byte aligned, so that IFIMETRICS can be read in place
  DWORD size_ = 0;
  DWORD widthCount_ = 0;
};

// A font list (the directory or the second list) copied out of its resource.
class FontList {
 public:
  // Checks and copies a list resource of `size` bytes, keeping the entries in order and
  // dropping those of code page 932 unless that is `ansiCodePage`; false (and empty)
  // when anything in it is malformed.
  bool Parse(const void* data, DWORD size, UINT ansiCodePage);
  // Copies each entry's metrics block out of `module`; an entry whose block is missing or
  // malformed has none.
  void AttachMetrics(HMODULE module);

  DWORD Count() const { return static_cast<DWORD>(entries_.size()); }
  const FONTLISTENTRY& Entry(DWORD index) const { return entries_[index].record; }
  LPCWSTR FaceName(DWORD index) const;
  // The entry's character adjustments (AdjustmentCount records), or nullptr.
  const FONTADJUSTMENT* Adjustments(DWORD index) const;
  DWORD AdjustmentCount(DWORD index) const { return entries_[index].record.adjustmentCount; }
  // The index of the entry's companion in this list, or -1 when it has none.
  int Companion(DWORD index) const;
  // The entry's metrics block, or nullptr.
  const FontMetricsBlock* Metrics(DWORD index) const;
  // Entries whose weight word marks TrueType-compatible metrics.
  DWORD TrueTypeMetricsCount() const;

 private:
  struct Item {
    FONTLISTENTRY record;
    FontMetricsBlock metrics;
  };
  const BYTE* Body() const { return reinterpret_cast<const BYTE*>(body_.data()); }

  std::vector<ULONGLONG> body_;  // the L bytes after the header, 8-byte aligned
  std::vector<Item> entries_;
};

struct FontModuleData {
  FontList directory;
  FontList secondList;
};

// Reads both lists and their metrics from the font data module at `path`, opened as a
// data file. FALSE with the last error set when the module cannot be opened, or a list is
// missing (ERROR_RESOURCE_TYPE_NOT_FOUND or kin) or malformed (ERROR_INVALID_DATA).
BOOL LoadFontModule(LPCWSTR path, UINT ansiCodePage, FontModuleData& fonts);
