// What the user-interface library hands the rendering library through private escapes:
// names, addresses, version texts, security-pattern data, overlay and font-substitution
// tables. Every block is owned by the PDEV and moves to a new PDEV at a reset that
// continues the document.
#pragma once

#include <cstddef>
#include <span>

#include "windows.h"

// One payload: a GlobalAlloc block and its length. Every block ends in two zero bytes
// beyond `length`, so a text payload is terminated whether the sender counted its
// terminator or not.
struct JOBBLOCK {
  BYTE* data;
  DWORD length;
};

// The payloads kept as blocks, each filled by one escape code (escapes.cpp's table).
enum JobField {
  kJobFontSubstitutions,   // 10100: FONTSUBSTITUTION records
  kJobOsVersion,           // 10200: the application's OSVERSIONRECORD
  kJobSecureName,          // 11000: ANSI, secure and proof job name
  kJobOutputFile,          // 11001: wide, the file printed to
  kJobFolvant,             // 11011: the content of FOLVANT.DAT
  kJobFolvanv,             // 11012: the content of FOLVANV.DAT
  kJobName,                // 11024: ANSI, @PJL JOB NAME
  kJobInfoBlock,           // 11029
  kJobPortName,            // 11030: ANSI
  kJobRegionList,          // 11032: security-pattern regions
  kJobCustomText0,         // 11033..11036: ANSI, security-pattern custom texts 0..3
  kJobCustomText1,
  kJobCustomText2,
  kJobCustomText3,
  kJobSubmissionTime,      // 11039: ANSI decimal seconds since 2000-01-01
  kJobClientAddress,       // 11040: ANSI
  kJobAdapterAddress,      // 11041: ANSI, 12 hexadecimal digits
  kJobAccessText,          // 11042: ANSI
  kJobPassword,            // 11043: secret, at most 20 bytes
  kJobPostNameBlock,       // 11050: raw commands after the job name line
  kJobFillData,            // 11051: security-pattern fill data
  kJobAuthTag,             // 11052: secret, the user-authentication tag
  kJobAuthUser,            // 11053: ANSI
  kJobPreJobBlock,         // 11054: raw commands before the first UEL
  kJobDriverVersion,       // 11056: ANSI
  kJobInfoBlock2,          // 11057
  kJobPendingPassthrough,  // PASSTHROUGH bytes that came before the job header
  kJobFieldCount
};

// One record of escape 10100: a TrueType face (zero-padded, not always terminated) and the
// device font that replaces it.
struct FONTSUBSTITUTION {
  WCHAR face[32];
  DWORD deviceFont;
};
static_assert(sizeof(FONTSUBSTITUTION) == 68);

// The application's OS version record of escape 10200.
struct OSVERSIONRECORD {
  DWORD size;
  DWORD major;
  DWORD minor;
  DWORD build;
  DWORD platform;
  CHAR servicePack[128];
};
static_assert(sizeof(OSVERSIONRECORD) == 148);

// Page selection of an overlay record.
enum OverlayPages : WORD {
  kOverlayEveryPage = 0,
  kOverlayFirstPage = 1,
  kOverlayOddPages = 2,
  kOverlayEvenPages = 3,
  kOverlayMaskPages = 4,
};
constexpr DWORD kOverlayMacroSlots = 3;
constexpr DWORD kOverlayMaskWords = 64;
// One record of escape 11010, as the sender lays it out.
struct OVERLAYRECORD {
  LONG definition;                   // the overlay definition's number
  SHORT macros[kOverlayMacroSlots];  // printer macros to call; -1 ends the list
  WORD pages;                        // OverlayPages
  WORD pageMask[kOverlayMaskWords];  // bit p % 16 of word p / 16 selects page p (from 1)
};
static_assert(sizeof(OVERLAYRECORD) == 140);
static_assert(offsetof(OVERLAYRECORD, macros) == 4 && offsetof(OVERLAYRECORD, pages) == 10 &&
              offsetof(OVERLAYRECORD, pageMask) == 12);
constexpr DWORD kMaxOverlays = 4;

struct JOBINFO {
  DWORD jobId;             // from DrvStartDoc; answered by escape 11023
  JOBBLOCK blocks[kJobFieldCount];
  DWORD fontSubstitutionCount;  // whole records in blocks[kJobFontSubstitutions]
  OVERLAYRECORD overlays[kMaxOverlays];
  DWORD overlayCount;
  WORD infoFlags;          // escape 11055 sets bit 0; escape 11038 answers it
  DWORD inchFlag;          // escape 11100: nonzero, custom sizes go out in inches
};

// Replaces a field by a copy of `length` bytes (two zero bytes added). FALSE, with the
// field left empty, when the copy cannot be allocated.
BOOL StoreJobBlock(JOBINFO& job, JobField field, const void* bytes, DWORD length);
// Adds `length` bytes behind what a field holds. FALSE, with the field as it was, when
// the longer copy cannot be allocated.
BOOL AppendJobBlock(JOBINFO& job, JobField field, const void* bytes, DWORD length);
// Empties a field; its bytes are cleared before they are freed (some are secrets).
void ClearJobBlock(JOBINFO& job, JobField field);

// A text field as a terminated string; "" when it is empty.
LPCSTR JobText(const JOBINFO& job, JobField field);
// The raw bytes of a field (empty when it has none).
std::span<const BYTE> JobBytes(const JOBINFO& job, JobField field);

// The application's OS version; all zeros when escape 10200 brought none.
OSVERSIONRECORD ApplicationOsVersion(const JOBINFO& job);

// Record `index` of the font-substitution table: its face terminated in `face` (33
// characters) and its device font. FALSE when there is no such record.
BOOL GetFontSubstitution(const JOBINFO& job, DWORD index, WCHAR face[33], DWORD& deviceFont);

// The overlay records received, in order (at most kMaxOverlays).
std::span<const OVERLAYRECORD> Overlays(const JOBINFO& job);
// The printer macros of a record: the entries before the first negative one.
std::span<const SHORT> OverlayMacros(const OVERLAYRECORD& record);
// Whether a record applies to the physical page `page` (counted from 1). Pages from
// 1024 on are never selected by a mask; an unknown selection selects nothing.
BOOL OverlayOnPage(const OVERLAYRECORD& record, DWORD page);

// Frees every block (DrvDisablePDEV); the JOBINFO is empty afterwards.
void FreeJobInfo(JOBINFO& job);
// Hands everything `from` holds to `to` (DrvResetPDEV), freeing what `to` held before;
// `from` is empty afterwards.
void MoveJobInfo(JOBINFO& to, JOBINFO& from);
