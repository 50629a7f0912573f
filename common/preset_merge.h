// The presets of InitDataFile3 merged into the machine-wide settings file ZKTM.INI when
// the model data are rebuilt: user-defined papers, long papers and watermarks, and the
// security-pattern region file path. A write that fails (the folder is not there yet)
// leaves the file as it was.
#pragma once

#include <vector>

#include "windows.h"

// [UserDefPaper] and [UserDefLong]: when InitDataFile3's "numDefine" is non-zero, each
// preset identifier of its "PaperEntry" copies its "Paper%d" value into ZKTM.INI, and
// "PaperEntry" becomes the preset identifiers followed by the other identifiers of the
// file's list, each with a comma; "numDefine" counts them. "UpdateNo" is left alone.
void MergePresetPapers(LPCWSTR initData3, LPCWSTR settingsFile);

// [WatermarkList] of InitDataFile3, when its "numDefine" is non-zero: the watermarks of
// "WatermarkEntry" ("WMK%d") go into [Watermark] of ZKTM.INI under the keys "W%07lu" of
// their identifiers, first in list order, followed by the section's other entries.
void MergePresetWatermarks(LPCWSTR initData3, LPCWSTR settingsFile);

// [VALCODE] "PATH" of ZKTM.INI: [ValCode] "Path" of InitDataFile3, or the built-in path.
void WriteValCodePath(LPCWSTR initData3, LPCWSTR settingsFile);

// Identifiers of a list such as "357,358,": decimal numbers each followed by a comma; the
// walk takes at most `limit` and stops after one without a comma, or at a field without
// digits.
std::vector<DWORD> WalkIdentifiers(LPCWSTR list, int limit);
