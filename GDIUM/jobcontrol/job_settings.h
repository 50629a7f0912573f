// The job's settings as the header and the page set-up read them: the source and media in
// effect for a page (the cover page's on the pages it covers), the copy count and
// collation, and the few facts of the model that its data carry only indirectly.
#pragma once

#include "windows.h"

struct PDEV;
struct MODELVIEW;

struct SOURCEMEDIA {
  SHORT source;  // source code, after the paper's own source rule
  SHORT media;   // media code
};

// Whether the cover page's source and media apply to the page (counted from 0).
bool CoverPageInEffect(const PDEV& pdev, DWORD pageCounter);
// The source and media of the page (counted from 0): the cover's where it applies.
SOURCEMEDIA EffectiveSourceAndMedia(const PDEV& pdev, DWORD pageCounter);
// The job's own source and media, whatever the cover page does.
SOURCEMEDIA MainSourceAndMedia(const PDEV& pdev);

// The copy count in force: the settings' or the application's last SETCOPYCOUNT; at least 1.
LONG JobCopyCount(const PDEV& pdev);
// Whether the copies are collated: the application's flag when the settings defer to it.
bool JobCollated(const PDEV& pdev);
// Colour printing (the PDEV keeps grey as 8, never 0).
bool IsColourJob(const PDEV& pdev);
// A paper code that is a custom size, or one the inch flag (escape 11100 or the inch-sized
// custom codes 275, 276, 277, 279) sends in inches.
bool PaperInInches(const PDEV& pdev);

// The machine type: the model's "wModelID".
WORD MachineType(const MODELVIEW& model);
// The trays whose size the header names, as INTRAY<n>SIZE lines read them: bits 0 to 4
// the cassettes (PJL trays 2, 3, 5, 6, 7), bit 5 the multi-purpose tray (PJL tray 1), bit 15
// only the tray the job feeds from.
DWORD TraySizeMask(const MODELVIEW& model);
// Whether the model names the size of PJL tray 4 (its envelope feeder).
bool HasTray4SizeLine(const MODELVIEW& model);
// How the model saves toner: 0 to 8 through the maker's own toner-save variables, any
// other value (kTonerSaveEconomode) through the standard ECONOMODE variable.
inline constexpr WORD kTonerSaveEconomode = 0xFFFF;
WORD TonerSaveType(const MODELVIEW& model);
