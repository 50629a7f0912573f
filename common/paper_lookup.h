// Lookups on a model's paper list: a list position is what the property pages show, a
// paper code is what the settings record stores; the list holds rows of the paper table.
#pragma once

#include "model_view.h"
#include "user_papers.h"

// Paper codes the lookups treat specially.
inline constexpr SHORT kPaperCustom = 256;
inline constexpr SHORT kPaperCustomSlot = 263;      // custom size of kind 0
inline constexpr SHORT kPaperCustomSlotKind1 = 264; // custom size of kind 1
inline constexpr SHORT kPaperSuperLong = 278;
inline constexpr WORD kPaperKindCustomSize = 0x1;
inline constexpr WORD kPaperKindUserSizes = 16;     // the row that stands for user sizes
inline constexpr OPTIONMASK kMaskTwoSided = 0x100;  // "D" of [PaperSourceType]

// What FindPaperRow answers besides a position.
inline constexpr int kPaperNotFound = -1;
inline constexpr int kPaperUserDefined = -2;
inline constexpr int kPaperLongDefined = -3;

// The user lists the user-interface library consults; the rendering library has none.
struct USERLISTS {
  const UserPaperList* normal;
  const LongPaperList* longPapers;
};

// The row at a list position; none beyond the list.
const PAPERDEF* PaperRowAt(const MODELVIEW& view, int position);
// The list position of a valid position, else the list's default one; -1 for an empty list.
int PaperPositionOrDefault(const MODELVIEW& view, int position);

// The first position whose row has the code. Otherwise, with user lists: -2 for an entry
// of the normal list inside the user-size range, -3 for an entry of the long list inside
// the long-paper range, else -1; without (the rendering library): -2 for any unknown
// code. Code 0 always gives -1.
int FindPaperRow(const MODELVIEW& view, SHORT paperCode, const USERLISTS* lists);

// 0 beyond the list.
SHORT PaperCodeAt(const MODELVIEW& view, int position);
WORD PaperKindAt(const MODELVIEW& view, int position);
// An invalid position means the default position.
OPTIONMASK PaperMaskAt(const MODELVIEW& view, int position);
// The exact metric size (0.1 mm), or the 1/300-inch size converted to the nearest.
SIZE PaperMetricSize(const MODELVIEW& view, int position);
// A row's size in 0.1 mm: its exact metric size, else its 1/300-inch size converted.
SIZE PaperRowMetricSize(const PAPERDEF* row);
// The printable width and length in 1/300 inch of the portrait (orientation 1) or
// landscape block.
SIZE PaperPrintableSize(const MODELVIEW& view, int position, int orientation);
// The row's display string from the string module; answers its length, 0 when none.
int PaperDisplayName(const MODELVIEW& view, int position, HINSTANCE strings, LPWSTR out, int capacity);

// The paper two-sided printing uses: user papers count as their stand-in (long ones as
// 278, normal ones as 256); a paper the list lacks, or whose mask lacks "D", gives the
// default paper.
SHORT DuplexPaper(const MODELVIEW& view, SHORT paperCode);
// 1 for an entry of the long list; 0 for the normal list's entries and unknown codes;
// otherwise whether the row stands for user sizes.
int IsUserSizePaper(const MODELVIEW& view, SHORT paperCode, const USERLISTS& lists);
// Envelopes and envelope-like sizes: the fixed envelope codes, the custom size of kind 1,
// and normal user entries of kind 1 inside the user-size range.
int IsEnvelopeClass(const MODELVIEW& view, SHORT paperCode, WORD customKind, const USERLISTS& lists);
