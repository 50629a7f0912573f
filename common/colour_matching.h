// The two colour appearance blocks a colour model sends in the job header: from the data
// files of a colour-matching type, which the model files' [COLORMATCHING] and
// [COLORMATCHING_FILE] sections name, or from the colour-matching information file the
// capability file names ("CCMInfoFile"), which holds named settings as hexadecimal text.
//
// A block is its data bytes followed by one check byte, 85 minus the sum of the data
// bytes (modulo 256); its length counts the data bytes only, and 0 means no block.
// Every file name taken from data must be a bare file name in the user-interface
// library's directory. A missing, empty, oversized or malformed source gives an empty
// block; nothing is reported.
#pragma once

#include <span>
#include <vector>

#include "windows.h"

// Each block's data area in the settings record (first block: data at offset 1184, length
// WORD at 1440; second block: data at 1442, length WORD at 1698).
inline constexpr DWORD kColorBlockAreaBytes = 255;
// Data bytes a block can hold: the area less its check byte.
inline constexpr DWORD kColorBlockMaxData = kColorBlockAreaBytes - 1;

using ColorBlockArea = std::span<BYTE, kColorBlockAreaBytes>;

// The two length fields; a pair is usable when both are non-zero.
struct COLORBLOCKLENGTHS {
  WORD first;
  WORD second;
};

// Colour-matching types, the numbers of the settings record's "coloradjustOpt".
inline constexpr int kColorMatchingTypeCount = 6;

// The sections of the information file.
enum class CcmSection { Color, Gamma, Count };

// Identifiers kept per section; a longer "SettingNum" lists no more.
inline constexpr int kCcmMaxSettings = 100;
inline constexpr DWORD kCcmNameChars = 256;

struct CCMSETTING {
  CcmSection section;
  int id;
  WCHAR name[kCcmNameChars];
};

// 85 minus the sum of the data bytes, modulo 256.
BYTE ColorBlockCheckByte(std::span<const BYTE> data);

// Writes `data` and its check byte into `area` and clears the rest of it; answers the
// length field: the number of data bytes, or 0 (with `area` cleared) when there are none
// or more than kColorBlockMaxData.
WORD BuildColorBlock(std::span<const BYTE> data, ColorBlockArea area);

// The data file names of a colour-matching type (kDataValueChars characters each): the
// type's "_NT" and "_NV" keys of [COLORMATCHING] resolved through [COLORMATCHING_FILE]
// (CustomFile first, then DefaultFile). A name is left untouched when the type is
// unknown, its keyword does not resolve, or the file name is not a bare name.
void GetColorMatchingFiles(LPCWSTR driverName, int type, LPWSTR firstName, LPWSTR secondName);

// Both blocks from the data files of a colour-matching type.
COLORBLOCKLENGTHS ReadTypeColorBlocks(LPCWSTR driverName, int type, ColorBlockArea first, ColorBlockArea second);

// The full path of the information file (kDataValueChars characters): the library's
// directory and the capability file's "CCMInfoFile". False, with the directory alone,
// when the value is absent or is not a bare file name.
bool GetCcmInfoPath(LPCWSTR driverName, LPWSTR path);

// The setting at `index` of a section of the information file; false when the index has
// no "SettingID".
bool GetCcmSetting(LPCWSTR infoPath, CcmSection section, int index, CCMSETTING& setting);

// The settings of the model's information file: [Color] first, then [Gamma], each
// section up to its "SettingNum" (at most kCcmMaxSettings) and its first index without
// an identifier. Empty when there is no information file.
std::vector<CCMSETTING> ListCcmSettings(LPCWSTR driverName);

// Both blocks of the information file's setting `id`. An invalid first text leaves both
// blocks empty.
COLORBLOCKLENGTHS ReadCcmColorBlocks(LPCWSTR driverName, CcmSection section, int id, ColorBlockArea first,
                                     ColorBlockArea second);

// The settings-record fields that decide the blocks.
struct COLORBLOCKCHOICE {
  int colorPrint;
  int colorMode;
  int colorAdjust;     // 1: the type's data files; 3: the information file
  int colorAdjustOpt;  // the colour-matching type
  int ccmSection;      // 1: [Gamma]; else [Color]
  int ccmSettingId;
};

// The blocks a merged record gets: built when colour printing and colour mode are both
// 1 and the colour adjustment selects a source; empty otherwise.
COLORBLOCKLENGTHS RebuildColorBlocks(LPCWSTR driverName, const COLORBLOCKCHOICE& choice, ColorBlockArea first,
                                     ColorBlockArea second);
