/*
 * Static lookup tables for the job header. They map paper codes to their paper row and sources to
 * PCL source and PJL tray numbers. A source and media code map to the media type, weight and name.
 * Each lookup scans its table in order and returns the first matching row. A source absent from
 * the source table falls back to the printer-chosen PCL source, PJL tray 0, or an empty media
 * name.
 */
#include "jobcontrol/job_tables.h"

namespace {

// Rows are matched on their first field only; several codes share the CUSTOM, A4, LETTER and B5
// names.
constexpr JOBPAPER kPapers[] = {
    {9, 26, 68, "A4", "A4LONGEDGE"},
    {11, 25, 48, "A5", "A5"},
    {70, 24, 33, "A6", "A6"},
    {13, 100, 59, "B5", "B5LONGEDGE"},
    {263, 101, 68, "CUSTOM", "CUSTOM"},
    {1, 2, 64, "LETTER", "LETTERLONGEDGE"},
    {5, 3, 82, "LEGAL", "LEGAL"},
    {14, 9, 76, "LEGAL13", "LEGAL13"},
    {7, 1, 61, "EXECUTIVE", "EXECUTIVE"},
    {43, 71, 33, "JPOST", "JPOST"},
    {82, 72, 45, "JPOSTD", "JPOSTD"},
    {73, 77, 53, "ENVELOPE1", "ENVELOPE1"},
    {74, 78, 46, "ENVELOPE2", "ENVELOPE2"},
    {91, 79, 53, "ENVELOPE3", "ENVELOPE3"},
    {264, 76, 68, "ENVELOPECUSTOM", "ENVELOPECUSTOM"},
    {27, 90, 50, "DL", "DL"},
    {28, 91, 52, "C5", "C5"},
    {20, 81, 55, "COM10", "COM10"},
    {37, 80, 43, "MONARCH", "MONARCH"},
    {256, 101, 68, "CUSTOM", "CUSTOM"},
    {19, 127, 51, "COM9", "COM9"},
    {30, 126, 74, "C4", "C4"},
    {266, 128, 105, "A3NOBI", "A3NOBI"},
    {8, 27, 97, "A3", "A3"},
    {12, 46, 84, "B4", "B4"},
    {267, 130, 104, "A3WIDE", "A3WIDE"},
    {268, 131, 79, "LEGAL135", "LEGAL135"},
    {3, 6, 100, "TABLOID", "TABLOID"},
    {269, 129, 106, "TABLOIDEXTRA", "TABLOIDEXTRA"},
    {270, 132, 68, "INDEXCARD", "INDEXCARD"},
    {271, 76, 68, "ENVELOPE4", "ENVELOPE4"},
    {272, 135, 68, "ENVELOPE5", "ENVELOPE5"},
    {273, 136, 68, "ENVELOPE6", "ENVELOPE6"},
    {274, 137, 68, "ENVELOPE7", "ENVELOPE7"},
    {257, 101, 41, "CUSTOM", "CUSTOM"},
    {258, 101, 41, "CUSTOM", "CUSTOM"},
    {259, 138, 68, "ENVELOPE8", "ENVELOPE8"},
    {260, 26, 68, "A4", "A4LONGEDGE"},
    {261, 2, 64, "LETTER", "LETTERLONGEDGE"},
    {262, 100, 59, "B5", "B5LONGEDGE"},
    {275, 101, 28, "CUSTOM", "CUSTOM"},
    {276, 101, 34, "CUSTOM", "CUSTOM"},
    {277, 101, 40, "CUSTOM", "CUSTOM"},
    {279, 101, 58, "CUSTOM", "CUSTOM"},
    {278, 102, 66, "CONTINUOUSFORM", "CONTINUOUSFORM"},
    {280, 89, 59, "SIXTEENK184X260", "SIXTEENK184X260"},
    {281, 34, 61, "SIXTEENK195X270", "SIXTEENK195X270"},
    {282, 17, 62, "ROC16K", "ROC16K"},
};

// Together with every code from 356 up, these are the codes IsCustomPaperCode treats as custom
// sizes.
constexpr SHORT kCustomCodes[] = {256, 263, 264, 275, 276, 277, 279};
constexpr SHORT kFirstUserPaper = 356;

struct JOBSOURCE {
  SHORT source;
  WORD pclSource;
  int pjlTray;
};
// Each row gives a source's PCL paper source and PJL tray; 257 and 258 share the values of source
// 4.
constexpr JOBSOURCE kSources[] = {
    {1, 1, 2}, {4, 4, 1}, {257, 4, 1}, {258, 4, 1}, {259, 5, 3}, {260, 20, 5}, {261, 21, 6}, {262, 22, 7},
};
constexpr WORD kManualFeedSource = 2;
constexpr WORD kPrinterChoosesSource = 7;

struct TRAYMEDIA {
  SHORT code;
  JOBMEDIA media;
};
// Types and weights end in a line feed, as the header writes them.
constexpr TRAYMEDIA kTrayMedia[] = {
    {1, {"PLAIN\n", "LIGHT\n", "Plain"}},
    {2, {"PLAIN\n", "MEDIUMLIGHT\n", "Plain"}},
    {3, {"PLAIN\n", "MEDIUM\n", "Plain"}},
    {4, {"PLAIN\n", "MEDIUMHEAVY\n", "Plain"}},
    {5, {"PLAIN\n", "HEAVY\n", "Plain"}},
    {6, {"TRANSPARENCY\n", nullptr, "Transparency"}},
    {7, {"PLAIN\n", "ULTRAHEAVY\n", "Plain"}},
    {9, {"LABELS\n", "HEAVY\n", "Labels"}},
    {10, {"LABELS\n", "ULTRAHEAVY\n", "Labels"}},
    {11, {"GLOSSY\n", nullptr, "Glossy"}},
    {12, {"PLAIN\n", "ULTRAHEAVY2\n", "Plain"}},
    {13, {"PLAIN\n", "ULTRAHEAVY3\n", "Plain"}},
    {24, {"GLOSSY1\n", "MEDIUM\n", "Glossy"}},
    {25, {"GLOSSY1\n", "ULTRAHEAVY\n", "Glossy"}},
    {26, {"GLOSSY1\n", "HEAVY\n", "Glossy"}},
    {27, {"PLAIN\n", "ULTRAHEAVY4\n", "Plain"}},
    {33, {"PLAIN\n", nullptr, "Glossy"}},
};
constexpr LPCSTR kUserTypes[] = {
    "USERTYPE1\n", "USERTYPE2\n", "USERTYPE3\n", "USERTYPE4\n", "USERTYPE5\n",
    "USERTYPE6\n", "USERTYPE7\n", "USERTYPE8\n", "USERTYPE9\n", "USERTYPE10\n",
};
constexpr SHORT kFirstUserTypes = 19;   // 19..23: user types 1..5
constexpr SHORT kSecondUserTypes = 28;  // 28..32: user types 6..10
constexpr SHORT kUserTypeRun = 5;

// The media-named sources 512 to 520 select their media by name only.
constexpr LPCSTR kNamedSourceMedia[] = {
    "Plain", "Letterhead", "Transparency", "Labels", "Bond", "Recycled", "Card Stock", "Rough", "Glossy",
};
constexpr SHORT kFirstNamedSource = 512;

const JOBSOURCE* FindSource(SHORT source) {
  for (const JOBSOURCE& row : kSources)
    if (row.source == source) return &row;
  return nullptr;
}

}  // namespace

const JOBPAPER& FindJobPaper(SHORT paperCode) {
  for (const JOBPAPER& row : kPapers)
    if (row.code == paperCode) return row;
  // An unknown code gets the A4 row, so callers always receive a reference into the table.
  return kPapers[0];
}

bool IsCustomPaperCode(SHORT paperCode) {
  if (paperCode >= kFirstUserPaper) return true;
  for (SHORT code : kCustomCodes)
    if (code == paperCode) return true;
  return false;
}

SHORT SourceForPaper(SHORT source, SHORT paperCode) {
  // Papers 257 and 258 replace the chosen source with the multi-purpose tray.
  return paperCode == 257 || paperCode == 258 ? kSourceMultiPurpose : source;
}

WORD PclPaperSource(SHORT source, bool manualFeed) {
  // Manual feed applies only to the multi-purpose tray. For example, source 260 gives 20, and a
  // source not in the table gives 7.
  if (source == kSourceMultiPurpose && manualFeed) return kManualFeedSource;
  const JOBSOURCE* row = FindSource(source);
  return row != nullptr ? row->pclSource : kPrinterChoosesSource;
}

int PjlTrayNumber(SHORT source) {
  const JOBSOURCE* row = FindSource(source);
  // 0 marks a source with no PJL tray.
  return row != nullptr ? row->pjlTray : 0;
}

JOBMEDIA FindJobMedia(SHORT source, SHORT mediaCode) {
  // Sources from 512 up carry only a media name: 512 is Plain, 520 is Glossy, and 521 or above
  // gets an empty name.
  if (source >= kFirstNamedSource) {
    const int index = source - kFirstNamedSource;
    if (index < static_cast<int>(sizeof kNamedSourceMedia / sizeof kNamedSourceMedia[0]))
      return JOBMEDIA{nullptr, nullptr, kNamedSourceMedia[index]};
    return JOBMEDIA{nullptr, nullptr, ""};
  }
  // A source the table does not know gets no media, whatever the media code.
  if (FindSource(source) == nullptr) return JOBMEDIA{nullptr, nullptr, ""};
  // Fixed media codes are checked first; a null weight means the row has no weight.
  for (const TRAYMEDIA& row : kTrayMedia)
    if (row.code == mediaCode) return row.media;
  for (SHORT run : {kFirstUserTypes, kSecondUserTypes}) {
    if (mediaCode >= run && mediaCode < run + kUserTypeRun) {
      // The second run continues the numbering: media 30 gives 30 - 28 + 5 = 7, which is
      // USERTYPE8, and media 21 gives index 2, which is USERTYPE3.
      const int index = mediaCode - run + (run == kSecondUserTypes ? kUserTypeRun : 0);
      return JOBMEDIA{kUserTypes[index], nullptr, ""};
    }
  }
  // Codes outside the table and both runs, such as 8 or 14, get no type, weight or name.
  return JOBMEDIA{nullptr, nullptr, ""};
}
