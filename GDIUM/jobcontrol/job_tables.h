// The tables the job header and the page set-up share: papers with their PCL size, text
// length and PJL names; sources with their PCL number and PJL tray; media with their PJL
// type and weight and the name the PCL media command selects.
#pragma once

#include "windows.h"

struct JOBPAPER {
  SHORT code;            // paper code
  WORD pclSize;          // ESC&l<n>A
  WORD textLength;       // ESC&l<n>F, lines
  LPCSTR pjlName;        // short-edge feed
  LPCSTR pjlLongEdgeName;
};

// The row of a paper code; A4's row for a code the table does not know.
const JOBPAPER& FindJobPaper(SHORT paperCode);

// Custom sizes: 256, 263, 264, 275, 276, 277, 279 and every code from 356.
bool IsCustomPaperCode(SHORT paperCode);

// Source 4 is the manual feed when the manual-feed flag is set.
inline constexpr SHORT kSourceMultiPurpose = 4;
// Paper codes 257 and 258 always come from source 4.
SHORT SourceForPaper(SHORT source, SHORT paperCode);

// The PCL paper source of a source code (ESC&l<n>H): 7, the printer's choice, for the
// media-named sources and any code the table does not know.
WORD PclPaperSource(SHORT source, bool manualFeed);

// The tray number in the PJL variable names (INTRAY<n>): 2, 1, 3, 5, 6, 7 for the sources
// 1, 4/257/258, 259, 260, 261, 262; 0 for any other source.
int PjlTrayNumber(SHORT source);

struct JOBMEDIA {
  LPCSTR pjlType;    // QORMEDIATYPEINTRAY<n>=, nullptr for none
  LPCSTR pjlWeight;  // QORMEDIAINTRAY<n>=, nullptr for none
  LPCSTR name;       // ESC&n<k>Wd<name>, "" for none
};

// The media of a source and media code pair: the media code's row for the trays, the
// source's own media for the media-named sources 512 to 523, nothing for any other source.
JOBMEDIA FindJobMedia(SHORT source, SHORT mediaCode);
