// The model data as both driver libraries hold it and as the caches store it: the paper
// table row (PAPERDEF), the grey-level table (GRAYTABLE), a model's description
// (MODELINFO) with its default settings (UDSETTINGS), and the two cache images.
//
// The caches are raw images of these structures, written by the user-interface library
// and read by the rendering library, so both are built from this one definition. Every
// structure has a fixed layout with no padding of its own (explicit reserved fields fill
// the alignment holes); the asserts at the end pin the sizes and offsets the caches and
// the devmode rely on. A change of layout must change one of the two cache sizes.
//
// Layout of MODELINFO (ours; only its size is fixed, by the model cache):
//
// | offset | field                                                       |
// |--------|-------------------------------------------------------------|
// |      0 | infoType, driverName[64], reserved, capFlags, logoBmpId     |
// |    138 | paper lists: general, inch, metric (64 rows each)           |
// |    534 | source, paper type and media type lists (32 each)           |
// |    738 | dither selectors: mesh, line (32 each)                      |
// |    876 | defAvlMemory .. uiResHighOnly                               |
// |    904 | ud (UDSETTINGS, 672 bytes)                                  |
// |   1576 | subst[32], substCount                                       |
// |   9834 | userSizes[6]                                                |
// |   9932 | paperSourceMasks[64]                                        |
// |  10188 | media[27], mediaRowCount                                    |
// |  10408 | end; the model entry's image pads it to 18536 bytes         |
#pragma once

#include <cstddef>
#include <type_traits>

#include "windows.h"

inline constexpr int kPaperTableRows = 64;
inline constexpr int kGrayTableCount = 3;
inline constexpr int kGrayCells = 256;  // width x height of a grey-level table, at most
inline constexpr int kMaxCommandBytes = 8;
inline constexpr int kPaperNameChars = 64;
inline constexpr int kDriverNameChars = 64;
inline constexpr int kMaxSources = 32;
inline constexpr int kMaxPaperTypes = 32;
inline constexpr int kMaxMediaTypes = 32;
inline constexpr int kDitherSlots = 32;
inline constexpr int kQualitySteps = 4;
inline constexpr int kSubstSlots = 32;
inline constexpr int kSubstNameChars = 64;
inline constexpr int kMediaRows = 27;
inline constexpr int kFontFaceChars = 32;
inline constexpr int kValCodePassChars = 16;

typedef DWORD CAPFLAGS;
typedef DWORD OPTIONMASK;
typedef WORD FINISHERTYPE;
typedef WORD INTRAYTYPE;

// CAPFLAGS bits, one per Yes/No key of [PRINTERINFO].
enum : CAPFLAGS {
  CAP_TRUE1200 = 0x1,
  CAP_RESIDENTFONT = 0x2,
  CAP_JAPAN = 0x4,
  CAP_A3PRINTER = 0x8,
  CAP_NOWATERMARK = 0x10,
  CAP_DUPLEX = 0x20,
  CAP_DIRECTRASTER = 0x40,
  CAP_HEISEFONT = 0x80,
  CAP_ENVROTATE = 0x200,
  CAP_COLLATE = 0x400,
  CAP_FONTSUBSTITUTION = 0x800,
  CAP_DUPLEXOPTION = 0x1000,
  CAP_FAST600 = 0x2000,
  CAP_ONLYFAST600 = 0x4000,
  CAP_MONOCHROME = 0x8000,
  CAP_REVERSEPORTRAIT = 0x10000,
  CAP_MKK = 0x20000,
  CAP_GL2 = 0x40000,
  CAP_MTP_SHORTFEED = 0x100000,
  CAP_FINISHER = 0x200000,
  CAP_WIDEUSERDEFINEPAPER = 0x800000,
  CAP_MPT_DUPLEX = 0x1000000,
  CAP_ENVMODE = 0x2000000,
  CAP_SHORTMENU = 0x4000000,
  CAP_VALCODE = 0x8000000,
  CAP_COLORONLY = 0x10000000,
};
inline constexpr CAPFLAGS kDefaultCapFlags = 0x01842C2E;

// Bit of FINISHERTYPE that says a finisher is installed. It belongs to the caller that
// knows the printer's options (MODELVIEW), never to the shared model entry.
inline constexpr FINISHERTYPE kFinisherInstalled = 0x8000;

// One orientation of a paper table row, in 1/300 inch.
struct PAPERORIENT {
  SHORT printableWidth;
  SHORT printableLength;
  SHORT leftMargin;
  SHORT topMargin;
  SHORT commandCount;  // 0 to kMaxCommandBytes
  BYTE commands[kMaxCommandBytes];
};

// One row of the paper table ([AllPaper] of InitDataFile2).
struct PAPERDEF {
  SHORT code;       // paper code: the platform's paper number, or 256 and above
  SHORT nameId;     // name string id (built-in paper names table)
  WCHAR name[kPaperNameChars];
  SHORT displayId;  // display string id
  WORD kind;        // bit 0 custom size, bit 1 fed rotated, 16 the user-defined-size row
  DWORD extra;
  SHORT width;      // 1/300 inch
  SHORT length;
  PAPERORIENT portrait;
  PAPERORIENT landscape;
  SHORT mmWidth;    // exact metric size in 0.1 mm; 0, 0 when the file gives none
  SHORT mmLength;
};

// One grey-level table (InitDataFile1, resource type 263, ids 1 to 3).
struct GRAYTABLE {
  WORD width;   // width x height <= kGrayCells
  WORD height;
  BYTE curve[256];
  BYTE thresholds[kGrayCells];  // row by row
};
inline constexpr WORD kGrayTableResourceType = 263;

// The model's default settings: one field per UD key (ud_keys.cpp has the table that
// fills them), named after its key without the "UD" prefix, in the key's spelling.
struct UDSETTINGS {
  WCHAR driverName[kDriverNameChars];
  // 32-bit fields
  DWORD wJobType;
  DWORD dwJobTypeOption;
  DWORD ICPrint_Name;
  DWORD dwFinishingMode;
  DWORD multipage;
  LONG dwPageBorder;
  LONG dwSignature;
  LONG Enlarge;
  DWORD dwRegistColor;
  LONG OverlapWidth;
  LONG CstmX;
  LONG CstmY;
  DWORD K_RGB_LimitColor;
  DWORD K_RGB_LimitMono;
  DWORD K_RGB_ThresholdColor;
  DWORD K_RGB_ThresholdMono;
  DWORD K_RGB_DensityColor;
  DWORD K_RGB_DensityMono;
  DWORD bMonoTonerSave;
  DWORD ICMMethod;
  DWORD ICMIntent;
  DWORD Depth;
  DWORD bDisableFontAlias;
  LONG lfWeight;
  DWORD dwColor;
  LONG SLP_Start;
  LONG SLP_Cut;
  LONG SLP_Start_UI;
  LONG SLP_Cut_UI;
  DWORD Preview;
  DWORD bTonerSave_100;
  // 16-bit fields: PAPER
  SHORT fitpage, CoverPrint, Source_Cover, CoverPrintThick, DriverSetting_Pinfof;
  // ORIENTAION
  SHORT Orientation, PortDirect, LandDirect, LongEdge, MPFisManual;
  // COPIES
  SHORT Copies, CriptJobOnly, fCollate, dmCollate, CollateStyle;
  // OPTION
  WORD SouceOption;
  SHORT autotray, sizechk, sizechk_MPT, Duplex, Hdd, CardAuth, JobSpool, Finisher, NoRePrint;
  SHORT TrayNum, HideDuplex, HideHDD, HideFinisher;
  // LAYOUTTYPE
  SHORT multiPort, multiLand, TwoUp, RightToLeft, SyncOrderBooklet, ReverseBooklet;
  SHORT RegistMarks, Overlap, DirectionPort, DirectionAuto;
  // ETC
  SHORT dmScale, ScaleField, BandArea_Nup, BandArea_BookLet, BandWidth_Nup, BandWidth_BookLet;
  SHORT SuperColor, TonerSave, True_K_Save, TonerSaveValueColor, TonerSaveValueMono;
  SHORT MonoRender, BitmapDRTRender, BitmapIDX1Render, BitmapIDX4Render, BitmapIDX8Render;
  SHORT GraphicsRender, TextRender;
  // FINISHING, DUPLEX
  SHORT OutputBin, dmDuplex;
  // COLORMODE
  SHORT ColorTabPosition, ColorImageSmooth, ColorDarkness, ColorContrast, Darkness, Contrast;
  SHORT ColorDensity, MonoStupDlg;
  // REDONBLACKMODE, COLORMODECOLOR, BLACKFINISH, PROCESSMODE, APCOLOR
  SHORT RedOnBlackStupDlg, halftone, coloradjust, coloradjustOpt, BlackFinish, AutoColorBkMode;
  SHORT PopBlkGen, ColorProcessMode, fColor;
  // RESOLUTION, IMAGEQUALITY
  SHORT PrintQuality, UiQuality, ImageThinOut;
  // DETAILSETTING
  SHORT fDriverExpand, Rop_MultiColor, AlMatte, SpoolEMF, TIFF, AdjLine, fOverPrint, AP_Collate;
  SHORT MaintenanceCycle, CMYDensity, ShowAPQuality, APQuality, BlackLetter, UseOffset;
  SHORT OffsetX, OffsetY, PatternSize;
  // FONT
  SHORT OUTorBIT, UsePrinterFont;
  // WATERMARK
  SHORT wFontSize, wAngle, lfItalic, xOffset, yOffset, BasePos, Trim, WM_XOffset, WM_YOffset;
  SHORT JobInfo, FixWMK;
  // PCENV
  SHORT DocContents, EnvWarningDlg, FreeHdd_General32, FreeMem_General32, FreeGdi_General32;
  SHORT FreeHdd_DTP32, FreeMem_DTP32, FreeGdi_DTP32, EnableEnv;
  // SUPERLONGPAPER
  SHORT PaperCut, SLP_PrtMode, SLP_AdjMode, SLP_Margin, SLP_Cut_Disabled, SLP_CutFly;
  SHORT SLP_PrtRgnOFF, DispTypeSLP, SLP_CutMode, SLP_Disable;
  // TONERSAVE, USERFREESIZE, CUSTOMSIZE, UserAuth
  SHORT sTonerSaveItem;
  SHORT DispType, FinisherMinSizeX, FinisherMinSizeY, FinisherMaxSizeX, FinisherMaxSizeY;
  SHORT CustomSizeMaxNum, NTrapp;
  SHORT UA_UseWinLogin, UA_Guest, UA_SaveUserInfo;
  // VALCODE
  SHORT ValCode, ValCode_del, ValCode_regions, ValCode_custom1, ValCode_custom2, ValCode_custom3;
  SHORT ValCode_density, ValCode_off_lev, ValCode_Lite, ValCode_Access, ValCode_Type;
  // Values no key sets: the capability file's "Compression" (low and second byte), and
  // values that later settings code keeps here.
  WORD Compression, CompressionLevel;
  SHORT ColorMode, WatermarkFlags, TransparencyInterleaf, InterleafSource;
  // 8-bit fields: FINISHING, COLORMATCHING
  BYTE fPunchUnit, fPunchHole, fPosition, fStaplePos;
  BYTE GProColorMode, GProInRGBProf, GProInCMYKProf, GProOutProfile;
  BYTE GProRndrIntent, GProPrecision, GProBlackMode, GProTxeGraBlack;
  // Text fields: WATERMARK, VALCODE
  WCHAR szFont[kFontFaceChars];
  WCHAR ValCode_Pass[kValCodePassChars];
};

// A list of rows of the paper table, in order of presentation.
struct PAPERLIST {
  WORD rows[kPaperTableRows];
  WORD count;
  WORD defaultIndex;
};

// A list of indexes into a built-in table (sources, paper types, media rows).
struct INDEXLIST {
  WORD items[32];
  WORD count;
  SHORT defaultIndex;  // -1 only for sources: the default comes from the paper types
};

// Grey-table selectors of one screen kind: 1 to 3 name a GRAYTABLE, others none.
struct DITHERLIST {
  WORD selectors[kDitherSlots];
  WORD count;
  WORD reserved;
};

// One slot of the model's TrueType-to-device-font substitution table.
struct SUBSTSLOT {
  WCHAR trueTypeFace[kSubstNameChars];
  WCHAR deviceFont[kSubstNameChars];
  SHORT value;
};

// A user-size range of [USERFREESIZE].
struct USERSIZERANGE {
  SHORT maxWidthMm, maxLengthMm;      // 0.1 mm
  SHORT maxWidthDots, maxLengthDots;  // 1/300 inch
  SHORT minWidthMm, minLengthMm;
  SHORT minWidthDots, minLengthDots;
};
enum UserSizeRangeIndex {
  kRangeDpiChangePortrait,
  kRangeDpiChangeLandscape,
  kRangeFreeSizePortrait,
  kRangeFreeSizeLandscape,
  kRangeFinisherSizePortrait,
  kRangeFinisherSizeLandscape,
  kUserSizeRangeCount
};

// One row of the model's media table: the built-in row with the model's mask.
struct MEDIAROW {
  WORD mediaIndex;
  WORD nameId;
  OPTIONMASK mask;
};

// Where "Location" puts the model.
enum ModelLocation : WORD { kLocationCom, kLocationJpn, kLocationEnu, kLocationEng, kLocationAos };

// A model's description.
struct MODELINFO {
  WORD infoType;
  WCHAR driverName[kDriverNameChars];
  WORD reserved0;
  CAPFLAGS capFlags;
  WORD logoBmpId;
  PAPERLIST paper;      // "PaperSize": the general list
  PAPERLIST paperInch;  // "PaperSize_inch"
  PAPERLIST paperMm;    // "PaperSize_mm"
  INDEXLIST sources;    // slots of the built-in source table
  INDEXLIST paperTypes; // rows of the built-in paper type table
  INDEXLIST mediaTypes; // rows of the media table
  DITHERLIST ditherMesh;
  DITHERLIST ditherLine;
  WORD reserved1;
  DWORD defAvlMemory;
  WORD ppm;
  WORD modelId;
  FINISHERTYPE finisherType;
  SHORT qualityType[kQualitySteps];  // rows of the quality table, -1 = step not offered
  WORD measure;
  INTRAYTYPE intrayType;
  WORD location;  // ModelLocation
  WORD uiResHighOnly;
  WORD reserved2;
  UDSETTINGS ud;
  SUBSTSLOT subst[kSubstSlots];
  WORD substCount;  // always kSubstSlots
  USERSIZERANGE userSizes[kUserSizeRangeCount];
  WORD reserved3;
  OPTIONMASK paperSourceMasks[kPaperTableRows];  // one per paper table row
  MEDIAROW media[kMediaRows];
  WORD mediaRowCount;  // always kMediaRows
  WORD reserved4;
};

// The four data-file version stamps, in this order.
enum StampIndex { kStampInitData2, kStampInitData3, kStampDefaultFile, kStampCustomFile, kStampCount };

// A caller's record of the stamps (the block every DRVDEVMODE carries).
struct DATAVERSION {
  WORD stamps[kStampCount];
  WORD zero[2];
};

// The model cache's image of one model, and the store's entry.
inline constexpr size_t kModelInfoImageBytes = 18536;
struct MODELENTRY {
  DWORD loaded;
  WORD stamps[kStampCount];
  WORD zero[2];
  union {
    MODELINFO info;
    BYTE infoImage[kModelInfoImageBytes];  // the rest of the image is zero
  };
};

inline constexpr DWORD kCommonCacheBytes = 13332;
inline constexpr DWORD kModelCacheBytes = 18556;

struct COMMONCACHE {
  DWORD size;  // kCommonCacheBytes
  WORD initData2Ver;
  WORD initData3Ver;
  PAPERDEF papers[kPaperTableRows];
  GRAYTABLE grayTables[kGrayTableCount];
};

struct MODELCACHE {
  DWORD size;  // kModelCacheBytes
  MODELENTRY entry;
};

// The common data of one family in memory: the paper table and the grey-level tables.
struct COMMONDATA {
  BOOL loaded;
  WORD initData2Ver;
  WORD initData3Ver;
  int paperRows;  // rows in use; after a cache load, up to the last row with a paper code
  PAPERDEF papers[kPaperTableRows];
  GRAYTABLE grayTables[kGrayTableCount];
};

static_assert(sizeof(PAPERORIENT) == 18);
static_assert(sizeof(PAPERDEF) == 184 && sizeof(PAPERDEF) * kPaperTableRows == 11776);
static_assert(offsetof(PAPERDEF, name) == 4 && offsetof(PAPERDEF, displayId) == 132);
static_assert(offsetof(PAPERDEF, kind) == 134 && offsetof(PAPERDEF, extra) == 136);
static_assert(offsetof(PAPERDEF, width) == 140 && offsetof(PAPERDEF, portrait) == 144);
static_assert(offsetof(PAPERDEF, portrait) + offsetof(PAPERORIENT, commandCount) == 152);
static_assert(offsetof(PAPERDEF, landscape) == 162 && offsetof(PAPERDEF, mmWidth) == 180);
static_assert(sizeof(GRAYTABLE) == 516);
static_assert(sizeof(UDSETTINGS) == 672 && offsetof(UDSETTINGS, wJobType) == 128);
static_assert(sizeof(PAPERLIST) == 132 && sizeof(INDEXLIST) == 68 && sizeof(DITHERLIST) == 68);
static_assert(sizeof(SUBSTSLOT) == 258 && sizeof(USERSIZERANGE) == 16 && sizeof(MEDIAROW) == 8);
static_assert(offsetof(MODELINFO, capFlags) == 132 && offsetof(MODELINFO, paper) == 138);
static_assert(offsetof(MODELINFO, sources) == 534 && offsetof(MODELINFO, ditherMesh) == 738);
static_assert(offsetof(MODELINFO, defAvlMemory) == 876 && offsetof(MODELINFO, ud) == 904);
static_assert(offsetof(MODELINFO, subst) == 1576 && offsetof(MODELINFO, userSizes) == 9834);
static_assert(offsetof(MODELINFO, paperSourceMasks) == 9932 && offsetof(MODELINFO, media) == 10188);
static_assert(sizeof(MODELINFO) == 10408 && sizeof(MODELINFO) <= kModelInfoImageBytes);
static_assert(sizeof(DATAVERSION) == 12);
static_assert(sizeof(MODELENTRY) == 18552 && offsetof(MODELENTRY, info) == 16);
static_assert(sizeof(COMMONCACHE) == kCommonCacheBytes && offsetof(COMMONCACHE, papers) == 8);
static_assert(sizeof(MODELCACHE) == kModelCacheBytes && offsetof(MODELCACHE, entry) == 4);
// No hidden padding: every byte of a cache image is a field, so images compare byte for
// byte and carry nothing uninitialised.
static_assert(std::has_unique_object_representations_v<PAPERDEF>);
static_assert(std::has_unique_object_representations_v<GRAYTABLE>);
static_assert(std::has_unique_object_representations_v<MODELINFO>);
static_assert(std::has_unique_object_representations_v<COMMONCACHE>);
static_assert(std::is_trivially_copyable_v<MODELENTRY> && std::is_trivially_copyable_v<MODELCACHE>);
