// Queries on the process's user-defined paper lists, as the property pages, the device
// capabilities and the document events ask them: counts, identifiers, sizes, texts and
// whole entries, filtered by the user-size range in force.
//
// A query works on a copy of the list taken under the model store's lock
// (CurrentUserPapers, CurrentLongPapers), so it never overlaps a reload that replaces the
// list. A list never loaded in this process answers -1 to every operation.
//
// The operation's low byte selects what is returned; kQueryAllSizes and kQueryOutsideOnly
// change which entries are taken. Operation 1 answers the entry count and 11 the highest
// identifier. Otherwise, without an identifier (0), every entry the range filter takes is
// processed and the answer is the list's entry count. With an identifier, only that entry
// is processed (when the filter takes it) and the answer is the identifier of the entry
// after it (0 after the last), with kQueryOutsideRange added when the entry is outside
// the range; an identifier that is not in the list answers -1.
//
// Each processed entry appends its record to the buffer, packed, with 16-bit and 32-bit
// numbers as stated:
//
// | op | normal list                              | long list                               |
// |----|------------------------------------------|-----------------------------------------|
// |  2 | identifier                               | the same                                |
// |  3 | text: 64 characters, zero-filled         | the same, with the long list's text     |
// |  4 | identifier, text                         | the same                                |
// |  5 | width, length                            | the same                                |
// |  6 | identifier, width, length                | the same                                |
// |  7 | the entry (USERPAPER)                    | the entry (LONGPAPER)                   |
// |  8 | identifier, the entry                    | the same                                |
// |  9 | kind                                     | longEditorValue1                        |
// | 10 | identifier, kind                         | identifier, longEditorValue1            |
// | 12 | width, length (32-bit each)              | the same                                |
// | 13 | identifier, width, length (32-bit each)  | the same                                |
// | 14 | name cut to 12 in 16 characters          | name cut to 25 in 32 characters         |
// | 15 | nothing; see below                       | the same                                |
// | 16 | unit                                     | unit of the super-long values           |
// | 17 | -                                        | SLP_PrtMode                             |
// | 18 | -                                        | SLP_AdjMode                             |
// | 19 | -                                        | PaperCut (32-bit)                       |
// | 20 | -                                        | SLP_Start (32-bit)                      |
// | 21 | -                                        | SLP_Cut (32-bit)                        |
// | 22 | -                                        | SLP_Margin                              |
// | 23 | -                                        | SLP_Start_UI (32-bit)                   |
// | 24 | -                                        | SLP_Cut_UI (32-bit)                     |
// | 25 | -                                        | longEditorValue2                        |
// | 26 | -                                        | width in 0.001 inch                     |
// | 27 | -                                        | length in 0.001 inch, at the start      |
// | 28 | -                                        | SLP_CutFly, at the start                |
// | 29 | -                                        | SLP_CutMode, at the start               |
//
// Texts (op 3): "name width x length" with the name cut to 25 characters; a normal entry
// in millimetres with one decimal followed by the module's string 2902, or in inches with
// two followed by string 2903 ("mm" and "in" without a module); a long entry in
// millimetres with "mm", or by its 0.001-inch sizes with three decimals and "in". The
// entry's name is copied as text, never read as a format.
// Operations 27 to 29 write each entry's field to the start of the buffer, so the last
// entry's remains (they are meant for one identifier). Operation 15 writes the number of
// processed entries (16-bit) and answers the first processed entry's identifier, or the
// usual answer when none was processed.
//
// The buffer receives nothing unless the whole answer fits in its `bufferBytes`: a query
// whose records do not fit answers -1 and leaves the buffer untouched; so does an
// operation the list does not have (0, 17 to 29 on the normal list, 30 and above).
#pragma once

#include "model_view.h"

// Operations that answer without writing.
inline constexpr UINT kQueryEntryCount = 1;
inline constexpr UINT kQueryHighestId = 11;
// Writes the number of entries taken and answers the first one's identifier.
inline constexpr UINT kQueryCountTaken = 15;
// Filter bits: take every entry; take only the entries outside the range (without
// kQueryAllSizes). Without either, only the entries inside the range are taken.
inline constexpr UINT kQueryAllSizes = 0x100;
inline constexpr UINT kQueryOutsideOnly = 0x200;
// Added to the next identifier when the entry asked for is outside the range.
inline constexpr LONG kQueryOutsideRange = 0x8000;

// Characters of the slot of an operation 3 text.
inline constexpr int kQueryTextChars = 64;

// The range in force is UserSizeRange of the view's model and finisher. `strings` gives
// the unit strings of the normal list's texts (none: the fallbacks); the long list has
// none to take. `id` 0: every entry.
LONG UserPaperQuery(const MODELVIEW& view, UINT operation, LPVOID buffer, DWORD bufferBytes, WORD id,
                    HINSTANCE strings);
LONG LongPaperQuery(const MODELVIEW& view, UINT operation, LPVOID buffer, DWORD bufferBytes, WORD id,
                    HINSTANCE strings);
