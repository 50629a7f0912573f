// The field table of DRVDEVMODE, in offset order, and the small routines that read,
// write and check a field through its row.
#include "devmode_fields.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Picks the field kind from the member's declared type. DATAVERSION is Stamps, a WCHAR array is
// Text and any other array is Bytes. A 1-byte type is U8 whatever its signedness, and 2 bytes
// split by signedness. Everything else, structs of any size included, falls to I32 or U32. Only
// the numeric kinds are read and written through a row; the others read as 0 and WriteDevmodeField
// leaves them alone.
template <class T>
constexpr FieldType TypeOf() {
  if constexpr (std::is_same_v<T, DATAVERSION>) return FieldType::Stamps;
  else if constexpr (std::is_array_v<T>) {
    // Text needs WCHAR elements exactly. A BYTE or CHAR array becomes Bytes, which the rule pass
    // neither reads, writes nor terminates.
    return std::is_same_v<std::remove_extent_t<T>, WCHAR> ? FieldType::Text : FieldType::Bytes;
  } else if constexpr (sizeof(T) == 1) return FieldType::U8;
  else if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? FieldType::I16 : FieldType::U16;
  else return std::is_signed_v<T> ? FieldType::I32 : FieldType::U32;
}

// Leaves the default value-initialised. FillFromTable writes only Constant and Key defaults, so a
// Zero() field keeps the 0 the record was cleared to unless a later build step writes it.
constexpr FieldDefault Zero() { return {}; }
// FillFromTable writes the value as is, cut to the field's width. Example: Constant(-1) in a
// 2-byte field stores 0xFFFF, which reads back as -1 only when the field is signed.
constexpr FieldDefault Constant(LONG value) { return {.kind = DefaultKind::Constant, .value = value}; }
// FillFromTable skips these. The rule only names the part of default building that owns the field.
// Several fields can share one rule, as the colour, option, band and super-long rows do.
constexpr FieldDefault Derived(DerivedDefault rule) { return {.kind = DefaultKind::Derived, .derived = rule}; }
// Records where the key sits in UDSETTINGS, how wide it is and whether it is signed, so
// ReadDefaultKey can copy it without naming the member. One key may feed several fields: Copies
// fills dmCopies and reserved406, and PaperCut fills PaperCut and EffPaperCut.
#define UD(member)                                                                              \
  FieldDefault {                                                                                \
    .kind = DefaultKind::Key, .keyOffset = offsetof(UDSETTINGS, member),                        \
    .keyWidth = sizeof(UDSETTINGS::member), .keySigned = std::is_signed_v<decltype(UDSETTINGS::member)> \
  }

// Every member is value-initialised. kNoRule and kSameRule are the same value; they differ only in
// which column of the table they stand in.
constexpr FieldRule kNoRule{};
constexpr FieldRule kSameRule{};  // a build rule of kind None: the field's own rule
// ApplyFieldRule has no case for RuleKind::Derived. Such a field passes through the rule pass
// exactly as the build steps or other code left it.
constexpr FieldRule kDerived{.kind = RuleKind::Derived};
// The bounds are inclusive, and a value outside them is replaced whole, not moved to the nearest
// bound. Example: OffsetX has Range(0, 300, 0), so 301 becomes 0 and 300 stays.
constexpr FieldRule Range(LONG min, LONG max, LONG replacement) {
  return {.kind = RuleKind::Range, .min = min, .max = max, .replacement = replacement};
}
// Moves an outside value to the nearest bound. Example: dmCopies has Clamp(1, 999), so 0 becomes 1
// and 1000 becomes 999.
constexpr FieldRule Clamp(LONG min, LONG max) { return {.kind = RuleKind::Clamp, .min = min, .max = max}; }
// The kept bits ride in the min member, which ApplyFieldRule ANDs with the value. Example:
// Mask(0x3) turns 6 into 2.
constexpr FieldRule Mask(LONG bits) { return {.kind = RuleKind::Mask, .min = bits}; }
// The forbidden bits ride in min, and any one of them being set replaces the whole value. Example:
// FitFlags has Reject(0xFFFFFFEC, 0), so only bits 0x1, 0x2 and 0x10 are allowed: 0x11 stays and
// 0x14 becomes 0.
constexpr FieldRule Reject(LONG bits, LONG replacement) {
  return {.kind = RuleKind::Reject, .min = bits, .replacement = replacement};
}
// Ignores the value and stores the replacement, so after any rule pass the field holds nothing
// else.
constexpr FieldRule Forced(LONG value) { return {.kind = RuleKind::Forced, .replacement = value}; }
// The second switch of ApplyFieldRule resolves these, keyed on the special member rather than the
// kind.
constexpr FieldRule Special(SpecialRule rule) { return {.kind = RuleKind::Special, .special = rule}; }
// Copies the allowed values into the rule's fixed array and counts them, so ApplyFieldRule can
// test membership. Example: dwSignature has OneOf({-1, 1, 2, 3, 4}, -1), so 0 becomes -1 and 3
// stays.
constexpr FieldRule OneOf(std::initializer_list<LONG> values, LONG replacement) {
  FieldRule rule{.kind = RuleKind::OneOf, .replacement = replacement};
  for (LONG value : values) rule.values[rule.count++] = value;
  return rule;
}
// Passed as the optional last FIELD argument to mark rows such as the held-job PIN, the passwords
// and the user authentication block. Rows that omit it leave that member to DEVMODEFIELD's own
// initialisation.
constexpr bool kSecret = true;

// Bit masks above 0x7FFFFFFF are written as their LONG image.
constexpr LONG Bits(DWORD bits) { return static_cast<LONG>(bits); }

// Builds one row from a DRVDEVMODE member: its name as text, its offset, its width and its kind
// from TypeOf. __VA_OPT__ adds the comma only when a secret flag follows, so the same macro serves
// rows with five and with six arguments.
#define FIELD(member, dflt, rule, build, meaning, ...)                                       \
  DEVMODEFIELD {                                                                            \
    TEXT(#member), offsetof(DRVDEVMODE, member), sizeof(DRVDEVMODE::member),                \
        TypeOf<decltype(DRVDEVMODE::member)>(), dflt, rule, build, meaning __VA_OPT__(, ) __VA_ARGS__ \
  }
// Like FIELD, but measures the member inside DEVMODEW. Every reader adds a row's offset to the
// record's own address. These offsets therefore address the record correctly only while the public
// part starts DRVDEVMODE.
#define PUBLIC(member, dflt, rule, build, meaning)                                            \
  DEVMODEFIELD {                                                                            \
    TEXT(#member), offsetof(DEVMODEW, member), sizeof(DEVMODEW::member),                    \
        TypeOf<decltype(DEVMODEW::member)>(), dflt, rule, build, meaning                    \
  }

// Columns: the member, its default, the rule merging and validation run, the rule default
// building runs (kSameRule: the same), what the field means, and whether it is secret.
// The public part comes first; reserved members are listed too, so that they are kept,
// checked and shown like the others.
constexpr DEVMODEFIELD kFields[] = {
    PUBLIC(dmDeviceName, Derived(DerivedDefault::PrinterName), kNoRule, kSameRule, TEXT("printer name")),
    PUBLIC(dmSpecVersion, Constant(kDevmodeSpecVersion), kNoRule, kSameRule, TEXT("specification version")),
    PUBLIC(dmDriverVersion, Constant(kDevmodeDriverVersion), kNoRule, kSameRule, TEXT("driver version")),
    PUBLIC(dmSize, Constant(kDevmodePublicBytes), kNoRule, kSameRule, TEXT("size of the public part")),
    PUBLIC(dmDriverExtra, Constant(kDevmodePrivateBytes), kNoRule, kSameRule, TEXT("size of the private part")),
    PUBLIC(dmFields, Derived(DerivedDefault::Header), kDerived, kSameRule, TEXT("members that hold a value")),
    PUBLIC(dmOrientation, UD(Orientation), Range(1, 2, 1), kSameRule, TEXT("orientation: 1 portrait, 2 landscape")),
    PUBLIC(dmPaperSize, Derived(DerivedDefault::DefaultPaper), kDerived, kSameRule, TEXT("paper code")),
    PUBLIC(dmPaperLength, Derived(DerivedDefault::DefaultPaperLength), kDerived, kSameRule, TEXT("paper length, 0.1 mm")),
    PUBLIC(dmPaperWidth, Derived(DerivedDefault::DefaultPaperWidth), kDerived, kSameRule, TEXT("paper width, 0.1 mm")),
    PUBLIC(dmScale, UD(dmScale), Clamp(1, 400), Range(1, 400, 100), TEXT("scale, per cent")),
    PUBLIC(dmCopies, UD(Copies), Clamp(1, 999), Range(1, 999, 1), TEXT("copies")),
    PUBLIC(dmDefaultSource, Derived(DerivedDefault::DefaultSource), kDerived, kSameRule, TEXT("paper source")),
    PUBLIC(dmPrintQuality, Derived(DerivedDefault::Quality), kDerived, kSameRule, TEXT("print quality")),
    PUBLIC(dmColor, Derived(DerivedDefault::Colour), Range(1, 2, 1), kSameRule, TEXT("colour: 1 monochrome, 2 colour")),
    PUBLIC(dmDuplex, Derived(DerivedDefault::Options), kDerived, kSameRule, TEXT("two-sided printing")),
    PUBLIC(dmYResolution, Zero(), kNoRule, kSameRule, TEXT("vertical resolution")),
    PUBLIC(dmTTOption, Derived(DerivedDefault::UsePrinterFont), Range(1, 4, 2), kSameRule, TEXT("TrueType handling")),
    PUBLIC(dmCollate, UD(dmCollate), Range(0, 1, 0), kSameRule, TEXT("collate")),
    PUBLIC(dmFormName, Zero(), kNoRule, kSameRule, TEXT("form name")),
    PUBLIC(dmLogPixels, Zero(), kNoRule, kSameRule, TEXT("logical pixels per inch")),
    PUBLIC(dmBitsPerPel, UD(Depth), kNoRule, kSameRule, TEXT("bits per pixel")),
    PUBLIC(dmICMMethod, Derived(DerivedDefault::Colour), kDerived, kSameRule, TEXT("colour matching method")),
    PUBLIC(dmICMIntent, Derived(DerivedDefault::Colour), kDerived, kSameRule, TEXT("colour matching intent")),
    FIELD(dwFinishingMode, Derived(DerivedDefault::FinishingMode), Range(0, 2, 0), kSameRule, TEXT("layout type: 0 normal, 1 booklet, 2 poster")),
    FIELD(NupPages, Constant(1), kDerived, kSameRule, TEXT("pages per sheet")),
    FIELD(NupShort, Constant(1), kDerived, kSameRule, TEXT("N-up grid along the short side")),
    FIELD(NupLong, Constant(1), kDerived, kSameRule, TEXT("N-up grid along the long side")),
    FIELD(NupOrder, Derived(DerivedDefault::NupOrder), Reject(Bits(0xFFF0FFF0), 0x20001), kSameRule, TEXT("N-up page order: low word portrait, high word landscape")),
    FIELD(dwPageBorder, UD(dwPageBorder), Range(0, 2147483647, 1), kSameRule, TEXT("N-up page border")),
    FIELD(multipage, UD(multipage), Range(0, 6, 0), kSameRule, TEXT("N-up index")),
    FIELD(LongPaperFlags, Derived(DerivedDefault::LongPaper), kDerived, kSameRule, TEXT("bit 0: a long paper is selected")),
    FIELD(dwSignature, UD(dwSignature), OneOf({-1, 1, 2, 3, 4}, -1), kSameRule, TEXT("booklet signature sheets (-1 whole document)")),
    FIELD(BookletFlags, Derived(DerivedDefault::BookletFlags), Reject(0x3FFFFF08, 0), kSameRule, TEXT("booklet options")),
    FIELD(reserved264, Zero(), kNoRule, kSameRule, TEXT("booklet value of the rendering library")),
    FIELD(SheetPaperSize, Derived(DerivedDefault::DefaultPaper), kNoRule, kSameRule, TEXT("paper printed on when fitting to another sheet")),
    FIELD(FitFlags, Derived(DerivedDefault::FitFlags), Reject(Bits(0xFFFFFFEC), 0), kSameRule, TEXT("fit to sheet options")),
    FIELD(SheetWidth, Derived(DerivedDefault::DefaultPaperWidth), kNoRule, kSameRule, TEXT("sheet width, 0.1 mm")),
    FIELD(SheetLength, Derived(DerivedDefault::DefaultPaperLength), kNoRule, kSameRule, TEXT("sheet length, 0.1 mm")),
    FIELD(reserved280, Constant(100), kNoRule, kSameRule, TEXT("reserved")),
    FIELD(EnlargeTiles, Derived(DerivedDefault::EnlargeTiles), kDerived, kSameRule, TEXT("poster tiles (-1: custom grid)")),
    FIELD(CstmX, UD(CstmX), Range(0, 4, 2), kSameRule, TEXT("custom poster columns")),
    FIELD(CstmY, UD(CstmY), Range(0, 4, 2), kSameRule, TEXT("custom poster rows")),
    FIELD(EnlargeFlags, Derived(DerivedDefault::EnlargeFlags), Clamp(0, 15), kSameRule, TEXT("poster options")),
    FIELD(dwRegistColor, UD(dwRegistColor), Mask(0xFFFFFF), kSameRule, TEXT("registration mark colour (0x00BBGGRR)")),
    FIELD(OverlapWidth, UD(OverlapWidth), Range(0, 200, 0), kSameRule, TEXT("poster overlap width")),
    FIELD(Enlarge, UD(Enlarge), Range(0, 3, 0), kSameRule, TEXT("poster size index")),
    FIELD(reserved316, Zero(), kNoRule, kSameRule, TEXT("reserved")),
    FIELD(reserved400, Zero(), Range(0, 1, 0), kSameRule, TEXT("reserved flag (no journaling)")),
    FIELD(reserved404, Zero(), kNoRule, kSameRule, TEXT("reserved flag byte (brush patterns)")),
    FIELD(reserved406, UD(Copies), kNoRule, kSameRule, TEXT("second copy count")),
    FIELD(reserved408, Zero(), kNoRule, kSameRule, TEXT("manual two-sided count")),
    FIELD(DuplexFromApp, Zero(), Range(0, 1, 0), kSameRule, TEXT("keep the application duplex without a duplex unit")),
    FIELD(reserved414, UD(OutputBin), kNoRule, kSameRule, TEXT("copy of the output bin")),
    FIELD(ScreenSelect, Constant(1), Special(SpecialRule::Screen), kSameRule, TEXT("halftone screen and step")),
    FIELD(Darkness, UD(Darkness), Range(-50, 50, 0), kSameRule, TEXT("darkness")),
    FIELD(reserved424, Zero(), Mask(0x7), kSameRule, TEXT("threshold matrix options")),
    FIELD(reserved426, Constant(1), Range(0, 4, 1), Range(0, 5, 1), TEXT("reserved selection")),
    FIELD(reserved428, Zero(), Forced(0), kSameRule, TEXT("threshold matrix direction")),
    FIELD(fColor, Derived(DerivedDefault::Colour), Mask(0x3), kSameRule, TEXT("colour printing offered")),
    FIELD(Contrast, UD(Contrast), Range(-50, 50, 0), kSameRule, TEXT("contrast")),
    FIELD(reserved434, Constant(2), Range(0, 2, 2), kSameRule, TEXT("reserved selection")),
    FIELD(UserWidth, Derived(DerivedDefault::UserSize), kDerived, kSameRule, TEXT("user size width, 0.1 mm")),
    FIELD(UserLength, Derived(DerivedDefault::UserSize), kDerived, kSameRule, TEXT("user size length, 0.1 mm")),
    FIELD(ZoomPreset, Constant(-1), Range(-1, 6, -1), kSameRule, TEXT("zoom selection")),
    FIELD(OrientLink, Zero(), kNoRule, kSameRule, TEXT("orientation-linked value")),
    FIELD(reserved446, Constant(1), Range(0, 4, 0), Range(0, 4, 1), TEXT("reserved selection")),
    FIELD(reserved448, Constant(1), Forced(1), kSameRule, TEXT("reserved selection")),
    FIELD(UserPaperKind, Zero(), kDerived, kSameRule, TEXT("kind of the user size")),
    FIELD(reserved452, Zero(), Range(0, 1, 0), kSameRule, TEXT("reserved selection")),
    FIELD(reserved454, Constant(1), Range(0, 2, 1), kSameRule, TEXT("reserved selection")),
    FIELD(PrintDensity, Constant(2), Range(0, 4, 2), kSameRule, TEXT("print density")),
    FIELD(MediaType, Derived(DerivedDefault::Media), kDerived, kSameRule, TEXT("media index")),
    FIELD(reserved460, Zero(), Range(0, 1, 0), kSameRule, TEXT("reserved")),
    FIELD(reserved462, Constant(1), Special(SpecialRule::Selection462), kSameRule, TEXT("reserved selection")),
    FIELD(UserSizeKind, Zero(), kNoRule, kSameRule, TEXT("kind chosen in the custom-size dialog")),
    FIELD(reserved466, Constant(1), kNoRule, kSameRule, TEXT("reserved")),
    FIELD(reserved468, Zero(), Forced(0), kSameRule, TEXT("reserved")),
    FIELD(TonerSave, UD(TonerSave), Range(0, 2, 0), kSameRule, TEXT("toner save")),
    FIELD(WatermarkFlags, UD(WatermarkFlags), Special(SpecialRule::Watermark), kSameRule, TEXT("watermark selection flags")),
    FIELD(WatermarkKey, Zero(), kDerived, kSameRule, TEXT("watermark key")),
    FIELD(WatermarkText, Zero(), kNoRule, kSameRule, TEXT("watermark text")),
    FIELD(WatermarkFace, Zero(), kNoRule, kSameRule, TEXT("watermark font face")),
    FIELD(reserved706, Zero(), kNoRule, kSameRule, TEXT("cleared on watermark selection")),
    FIELD(WatermarkSize, Zero(), kNoRule, kSameRule, TEXT("watermark size")),
    FIELD(WatermarkAngle, Zero(), kNoRule, kSameRule, TEXT("watermark angle")),
    FIELD(WatermarkColor, Zero(), kNoRule, kSameRule, TEXT("watermark colour (0x00BBGGRR)")),
    FIELD(WatermarkOffsetX, Zero(), kNoRule, kSameRule, TEXT("watermark offset x")),
    FIELD(WatermarkOffsetY, Zero(), kNoRule, kSameRule, TEXT("watermark offset y")),
    FIELD(WatermarkItalic, Zero(), kNoRule, kSameRule, TEXT("watermark italic")),
    FIELD(WatermarkWeight, Zero(), kNoRule, kSameRule, TEXT("watermark weight")),
    FIELD(WatermarkCharSet, Zero(), kNoRule, kSameRule, TEXT("watermark character set")),
    FIELD(reserved794, Zero(), Range(0, 3, 0), kSameRule, TEXT("reserved")),
    FIELD(OffsetX, UD(OffsetX), Range(0, 300, 0), kSameRule, TEXT("print position adjustment x")),
    FIELD(OffsetY, UD(OffsetY), Range(0, 300, 0), kSameRule, TEXT("print position adjustment y")),
    FIELD(AutoTray, Derived(DerivedDefault::AutoTray), kNoRule, kSameRule, TEXT("automatic tray selection")),
    FIELD(LandDirect, Derived(DerivedDefault::LandDirect), Range(0, 1, 1), kSameRule, TEXT("landscape direction")),
    FIELD(LandDirectByClass, Constant(1), kNoRule, kSameRule, TEXT("landscape direction per paper class")),
    FIELD(RasterOutput, Derived(DerivedDefault::RasterOutput), kDerived, kSameRule, TEXT("raster output (1: no resident fonts)")),
    FIELD(UsePrinterFont, Derived(DerivedDefault::UsePrinterFont), Special(SpecialRule::Fontsubst), kSameRule, TEXT("substitute device fonts")),
    FIELD(reserved814, Derived(DerivedDefault::FontKind), kNoRule, kSameRule, TEXT("reserved (2 with resident fonts)")),
    FIELD(ModelName, Derived(DerivedDefault::ModelName), kNoRule, kSameRule, TEXT("driver name of the model")),
    FIELD(AvailableMemory, Derived(DerivedDefault::Memory), kNoRule, kSameRule, TEXT("printer memory available to the job")),
    FIELD(reserved884, Zero(), kNoRule, kSameRule, TEXT("two-sided side code")),
    FIELD(BandArea, Derived(DerivedDefault::Band), kDerived, kSameRule, TEXT("band area in force")),
    FIELD(BandArea_Nup, UD(BandArea_Nup), kNoRule, kSameRule, TEXT("band area, N-up")),
    FIELD(BandArea_BookLet, Derived(DerivedDefault::BandBooklet), kNoRule, kSameRule, TEXT("band area, booklet")),
    FIELD(BandWidth, Derived(DerivedDefault::Band), Range(0, 300, 0), kSameRule, TEXT("band width in force")),
    FIELD(BandWidth_Nup, UD(BandWidth_Nup), Range(0, 300, 0), kSameRule, TEXT("band width, N-up")),
    FIELD(BandWidth_BookLet, UD(BandWidth_BookLet), Range(0, 300, 0), kSameRule, TEXT("band width, booklet")),
    FIELD(ColorPrint, Derived(DerivedDefault::Colour), Range(0, 1, 1), kSameRule, TEXT("1 colour, 0 monochrome")),
    FIELD(BlackFinishOn, Derived(DerivedDefault::BlackFinish), Range(0, 1, 1), kSameRule, TEXT("black finish")),
    FIELD(ColorImageSmooth, UD(ColorImageSmooth), Range(0, 1, 0), kSameRule, TEXT("colour image smoothing")),
    FIELD(reserved904, Constant(1), Range(0, 1, 1), kSameRule, TEXT("reserved")),
    FIELD(halftone, UD(halftone), Range(0, 2, 0), kSameRule, TEXT("halftone")),
    FIELD(ColorTab, Derived(DerivedDefault::Colour), Range(0, 2, 0), kSameRule, TEXT("colour sub-selection")),
    FIELD(coloradjust, UD(coloradjust), Range(0, 3, 0), kSameRule, TEXT("colour adjustment")),
    FIELD(coloradjustOpt, UD(coloradjustOpt), Range(0, 5, 0), kSameRule, TEXT("colour-matching type")),
    FIELD(CcmSection, Zero(), Range(0, 1, 0), kSameRule, TEXT("colour-matching information section")),
    FIELD(CcmSettingId, Zero(), Range(0, 100, 0), kSameRule, TEXT("colour-matching setting")),
    FIELD(ColorDarkness, UD(ColorDarkness), Range(-100, 100, 0), kSameRule, TEXT("colour darkness")),
    FIELD(ColorContrast, UD(ColorContrast), Range(-100, 100, 0), kSameRule, TEXT("colour contrast")),
    FIELD(DriverScale, Zero(), Range(0, 1, 0), kSameRule, TEXT("the rendering library scales")),
    FIELD(PrintToFile, Zero(), Range(0, 1, 0), kSameRule, TEXT("ask for an output file")),
    FIELD(wJobType, Zero(), Range(0, 2, 0), kSameRule, TEXT("job type")),
    FIELD(OutputBin, UD(OutputBin), OneOf({0, 1, 17, 18}, 0), kSameRule, TEXT("output bin")),
    FIELD(InstalledOptions, Derived(DerivedDefault::Options), Mask(0x2F), kSameRule, TEXT("installed options")),
    FIELD(UiQuality, Derived(DerivedDefault::Quality), kDerived, kSameRule, TEXT("resolution selection")),
    FIELD(SouceOption, UD(SouceOption), Mask(0x107), kSameRule, TEXT("source options")),
    FIELD(ColorMode, Derived(DerivedDefault::Colour), Range(0, 4, 0), kSameRule, TEXT("colour mode")),
    FIELD(HoldJobPin, Zero(), kNoRule, kSameRule, TEXT("PIN of a held job"), kSecret),
    FIELD(HoldJobName, Zero(), kNoRule, kSameRule, TEXT("name of a held job")),
    FIELD(JobTypeOptions, Derived(DerivedDefault::JobTypeOptions), Mask(0x1F), kSameRule, TEXT("job type options")),
    FIELD(ScreenFlag, Derived(DerivedDefault::BlackFinish), kDerived, kSameRule, TEXT("colour mode 1 with halftone 2")),
    FIELD(BlackFinishMode, Derived(DerivedDefault::BlackFinish), kDerived, kSameRule, TEXT("black finish mode")),
    FIELD(OverlayNumbers, Zero(), kNoRule, kSameRule, TEXT("overlay definition numbers")),
    FIELD(OverlayMode, Zero(), Range(0, 2, 0), kSameRule, TEXT("overlay printing")),
    FIELD(SendColorTables, Constant(1), Range(0, 1, 1), kSameRule, TEXT("send the colour tables with the job")),
    FIELD(fCollate, UD(fCollate), Range(0, 1, 0), kSameRule, TEXT("the driver collates")),
    FIELD(ColorProcessMode, UD(ColorProcessMode), Range(0, 3, 0), kSameRule, TEXT("colour process mode")),
    FIELD(ImageThinOut, UD(ImageThinOut), Range(33, 100, 100), kSameRule, TEXT("image thinning")),
    FIELD(PortDirect, Derived(DerivedDefault::PortDirect), Special(SpecialRule::Portdirect), kSameRule, TEXT("portrait direction")),
    FIELD(DetailFlags, Derived(DerivedDefault::DetailFlags), Special(SpecialRule::Detail), kSameRule, TEXT("detail settings")),
    FIELD(GraphicsFlags, Derived(DerivedDefault::GraphicsFlags), Special(SpecialRule::Graphics), kSameRule, TEXT("graphics settings")),
    FIELD(reserved1064, Constant(2), Range(0, 999, 2), kSameRule, TEXT("reserved")),
    FIELD(fOverPrint, UD(fOverPrint), Range(0, 3, 0), kSameRule, TEXT("overprint")),
    FIELD(FinishFlags, Derived(DerivedDefault::FinishFlags), Reject(Bits(0xFF88E80E), 0), kSameRule, TEXT("finishing bits (high word: punch and edge)")),
    FIELD(DataVersion, Derived(DerivedDefault::DataVersion), kNoRule, kSameRule, TEXT("model data version stamps")),
    FIELD(CoverPrint, UD(CoverPrint), Range(0, 1, 0), kSameRule, TEXT("cover sheet")),
    FIELD(Source_Cover, UD(Source_Cover), kNoRule, kSameRule, TEXT("source of the cover sheet")),
    FIELD(CoverPrintThick, UD(CoverPrintThick), kNoRule, kSameRule, TEXT("thick cover sheet")),
    FIELD(TransparencyInterleaf, UD(TransparencyInterleaf), kNoRule, kSameRule, TEXT("interleaf after each transparency")),
    FIELD(InterleafSource, UD(InterleafSource), kNoRule, kSameRule, TEXT("interleaf source")),
    FIELD(MPFisManual, UD(MPFisManual), kNoRule, kSameRule, TEXT("multipurpose tray is manual")),
    FIELD(EnvDocContents, Zero(), kNoRule, kSameRule, TEXT("environment check: document contents")),
    FIELD(EnvWarningDlg, UD(EnvWarningDlg), kNoRule, kSameRule, TEXT("environment warning")),
    FIELD(FreeHdd_General32, UD(FreeHdd_General32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(FreeMem_General32, UD(FreeMem_General32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(FreeGdi_General32, UD(FreeGdi_General32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(FreeHdd_DTP32, UD(FreeHdd_DTP32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(FreeMem_DTP32, UD(FreeMem_DTP32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(FreeGdi_DTP32, UD(FreeGdi_DTP32), kNoRule, kSameRule, TEXT("environment check")),
    FIELD(SettingFileIndex, Zero(), kNoRule, kSameRule, TEXT("driver-settings selection")),
    FIELD(SettingFileName, Zero(), kNoRule, kSameRule, TEXT("driver-settings file")),
    FIELD(SettingFileCount, Zero(), kNoRule, kSameRule, TEXT("driver-settings count")),
    FIELD(DriverSetting_Pinfof, UD(DriverSetting_Pinfof), kNoRule, kSameRule, TEXT("driver settings")),
    FIELD(EnableEnv, UD(EnableEnv), kNoRule, kSameRule, TEXT("environment check enabled")),
    FIELD(ColorBlock1, Zero(), kNoRule, kSameRule, TEXT("first colour appearance block")),
    FIELD(ColorBlock1Length, Zero(), kNoRule, kSameRule, TEXT("first colour appearance block length")),
    FIELD(ColorBlock2, Zero(), kNoRule, kSameRule, TEXT("second colour appearance block")),
    FIELD(ColorBlock2Length, Zero(), kNoRule, kSameRule, TEXT("second colour appearance block length")),
    FIELD(SizeCheck, Derived(DerivedDefault::SizeCheck), kNoRule, kSameRule, TEXT("size check")),
    FIELD(NoticeFlags, Zero(), Range(0, 3, 0), kSameRule, TEXT("notices not shown")),
    FIELD(Compression, UD(Compression), kDerived, kSameRule, TEXT("compression")),
    FIELD(CompressionLevel, UD(CompressionLevel), Range(0, 9, 6), kSameRule, TEXT("compression level")),
    FIELD(EnvelopeFlags, Zero(), kDerived, kSameRule, TEXT("envelope handling")),
    FIELD(WatermarkBasePos, Zero(), kNoRule, kSameRule, TEXT("watermark base position")),
    FIELD(WatermarkTrim, Zero(), kNoRule, kSameRule, TEXT("watermark trim")),
    FIELD(CMYDensity, UD(CMYDensity), OneOf({0, 16, 17, 18}, 0), kSameRule, TEXT("CMY density")),
    FIELD(PaperCut, UD(PaperCut), Special(SpecialRule::Nonzero1), kSameRule, TEXT("super-long paper cut")),
    FIELD(SLPWidth, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("super-long width, 0.1 mm")),
    FIELD(SLPLength, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("super-long length, 0.1 mm")),
    FIELD(SLP_PrtMode, UD(SLP_PrtMode), Range(0, 1, 0), kSameRule, TEXT("super-long print mode")),
    FIELD(SLP_AdjMode, UD(SLP_AdjMode), Range(0, 2, 0), kSameRule, TEXT("super-long adjustment mode")),
    FIELD(SLP_Start, UD(SLP_Start), Special(SpecialRule::Slpstart), kSameRule, TEXT("super-long start")),
    FIELD(SLP_Cut, UD(SLP_Cut), Special(SpecialRule::Slpcut), kSameRule, TEXT("super-long cut")),
    FIELD(SLP_Margin, UD(SLP_Margin), Range(-32768, 31200, 0), kSameRule, TEXT("super-long margin")),
    FIELD(GProColorMode, UD(GProColorMode), kNoRule, kSameRule, TEXT("colour matching: mode")),
    FIELD(GProInRGBProf, UD(GProInRGBProf), kNoRule, kSameRule, TEXT("colour matching: RGB input profile")),
    FIELD(GProInCMYKProf, UD(GProInCMYKProf), kNoRule, kSameRule, TEXT("colour matching: CMYK input profile")),
    FIELD(GProOutProfile, UD(GProOutProfile), kNoRule, kSameRule, TEXT("colour matching: output profile")),
    FIELD(GProRndrIntent, UD(GProRndrIntent), kNoRule, kSameRule, TEXT("colour matching: rendering intent")),
    FIELD(GProPrecision, UD(GProPrecision), kNoRule, kSameRule, TEXT("colour matching: precision")),
    FIELD(GProBlackMode, UD(GProBlackMode), kNoRule, kSameRule, TEXT("colour matching: black mode")),
    FIELD(GProTxeGraBlack, UD(GProTxeGraBlack), kNoRule, kSameRule, TEXT("colour matching: text and graphics black")),
    FIELD(fPunchUnit, UD(fPunchUnit), kNoRule, kSameRule, TEXT("punch unit")),
    FIELD(fPosition, UD(fPosition), kNoRule, kSameRule, TEXT("staple position index")),
    FIELD(fStaplePos, UD(fStaplePos), kNoRule, kSameRule, TEXT("staple type")),
    FIELD(fPunchHole, UD(fPunchHole), kNoRule, kSameRule, TEXT("punch holes")),
    FIELD(JobInfoText1, Zero(), kNoRule, kSameRule, TEXT("job information text 1")),
    FIELD(JobInfoText2, Zero(), kNoRule, kSameRule, TEXT("job information text 2")),
    FIELD(JobInfoText3, Zero(), kNoRule, kSameRule, TEXT("job information text 3")),
    FIELD(JobInfoText4, Zero(), kNoRule, kSameRule, TEXT("job information text 4")),
    FIELD(DispType, UD(DispType), kNoRule, kSameRule, TEXT("user-size units shown")),
    FIELD(APQuality, UD(APQuality), Range(0, 1, 0), kSameRule, TEXT("application chooses the quality")),
    FIELD(ValCode, UD(ValCode), Range(0, 1, 0), kSameRule, TEXT("security pattern")),
    FIELD(ValCode_del, UD(ValCode_del), Range(0, 1, 0), kSameRule, TEXT("security pattern: delete")),
    FIELD(ValCode_custom1, UD(ValCode_custom1), Range(0, 1, 0), kSameRule, TEXT("security pattern: custom 1")),
    FIELD(ValCode_custom2, UD(ValCode_custom2), Range(0, 1, 0), kSameRule, TEXT("security pattern: custom 2")),
    FIELD(ValCode_custom3, UD(ValCode_custom3), Range(0, 1, 0), kSameRule, TEXT("security pattern: custom 3")),
    FIELD(ValCode_density, UD(ValCode_density), Range(0, 16, 8), kSameRule, TEXT("security pattern: density")),
    FIELD(ValCode_regions, UD(ValCode_regions), Range(0, 1, 0), kSameRule, TEXT("security pattern: regions")),
    FIELD(ValCode_SendData, Zero(), kNoRule, kSameRule, TEXT("security pattern: transmitted password"), kSecret),
    FIELD(ValCode_off_lev, UD(ValCode_off_lev), Range(0, 2, 0), kSameRule, TEXT("security pattern: off level")),
    FIELD(ValCode_Lite, UD(ValCode_Lite), Range(0, 1, 0), kSameRule, TEXT("security pattern: lite")),
    FIELD(ValCode_Access, UD(ValCode_Access), Range(0, 1, 0), kSameRule, TEXT("security pattern: access")),
    FIELD(ValCode_Type, UD(ValCode_Type), Range(0, 1, 0), kSameRule, TEXT("security pattern: type")),
    FIELD(ValCode_SendValue, Zero(), Range(0, 1, 0), kSameRule, TEXT("security pattern: value sent when off")),
    FIELD(ValCode_Pass, Zero(), Special(SpecialRule::Clear), kSameRule, TEXT("security pattern password (never kept)"), kSecret),
    FIELD(WatermarkTextParts, Zero(), kNoRule, kSameRule, TEXT("watermark text parts")),
    FIELD(reserved2490, Zero(), kNoRule, kSameRule, TEXT("reserved (clears the held job type)")),
    FIELD(SuperColor, UD(SuperColor), Range(0, 1, 0), kSameRule, TEXT("super colour")),
    FIELD(reserved2790, Constant(1), Range(0, 1, 1), kSameRule, TEXT("reserved")),
    FIELD(ColorDensity, UD(ColorDensity), Range(0, 1, 0), kSameRule, TEXT("colour density")),
    FIELD(bDisableFontAlias, UD(bDisableFontAlias), kDerived, kSameRule, TEXT("font aliases disabled")),
    FIELD(AutoColorBkMode, Derived(DerivedDefault::AutoColorBkMode), Range(0, 3, 1), kSameRule, TEXT("automatic colour black mode")),
    FIELD(PatternSize, UD(PatternSize), kDerived, kSameRule, TEXT("pattern size")),
    FIELD(MonoStupDlg, UD(MonoStupDlg), Range(0, 1, 0), kSameRule, TEXT("monochrome set-up dialog")),
    FIELD(ColorModeSaved, Zero(), kDerived, kSameRule, TEXT("last colour mode")),
    FIELD(ColorTabSaved, Zero(), kDerived, kSameRule, TEXT("last colour sub-selection")),
    FIELD(CustomSizeMaxNum, UD(CustomSizeMaxNum), Range(32, 200, 32), kSameRule, TEXT("maximum user-defined sizes")),
    FIELD(AutoBlack, Derived(DerivedDefault::BlackFinish), kDerived, kSameRule, TEXT("automatic black")),
    FIELD(UA_UseWinLogin, UD(UA_UseWinLogin), Range(0, 1, 0), kSameRule, TEXT("user authentication: sign-in name")),
    FIELD(UA_UserName, Zero(), Special(SpecialRule::Terminate), kSameRule, TEXT("user authentication: user name")),
    FIELD(UA_Password, Zero(), Special(SpecialRule::Terminate), kSameRule, TEXT("user authentication: protected password"), kSecret),
    FIELD(UA_Guest, UD(UA_Guest), Range(0, 1, 0), kSameRule, TEXT("user authentication: guest")),
    FIELD(UA_SaveUserInfo, UD(UA_SaveUserInfo), Range(0, 1, 0), kSameRule, TEXT("user authentication: save user")),
    FIELD(UA_LocalAccount, Zero(), Range(0, 1, 0), kSameRule, TEXT("user authentication: local account")),
    FIELD(AppUserName, Zero(), kNoRule, kSameRule, TEXT("user or application name from an escape")),
    FIELD(NTrapp, UD(NTrapp), kNoRule, kSameRule, TEXT("NTrapp")),
    FIELD(EffPaperCut, UD(PaperCut), Special(SpecialRule::Nonzero1), kSameRule, TEXT("effective paper cut")),
    FIELD(EffSLP_PrtMode, UD(SLP_PrtMode), Range(0, 1, 0), kSameRule, TEXT("effective super-long print mode")),
    FIELD(EffSLP_AdjMode, UD(SLP_AdjMode), Range(0, 2, 0), kSameRule, TEXT("effective super-long adjustment mode")),
    FIELD(EffSLP_Start, Derived(DerivedDefault::SlpStart), kDerived, kSameRule, TEXT("effective start, 1/600 inch")),
    FIELD(EffSLP_Cut, Derived(DerivedDefault::SlpCut), Range(0, 32767, 0), kSameRule, TEXT("effective cut length, 1/600 inch")),
    FIELD(EffSLP_Margin, UD(SLP_Margin), Range(-32768, 31200, 0), kSameRule, TEXT("effective margin")),
    FIELD(SLP_Start_UI, UD(SLP_Start_UI), kDerived, kSameRule, TEXT("start as entered")),
    FIELD(SLP_Cut_UI, UD(SLP_Cut_UI), kDerived, kSameRule, TEXT("cut as entered")),
    FIELD(SLP_MarginUI, Derived(DerivedDefault::SlpMarginUi), kNoRule, kSameRule, TEXT("margin in display units")),
    FIELD(SLPWidthInch, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("super-long width, 0.001 inch")),
    FIELD(SLPLengthInch, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("super-long length, 0.001 inch")),
    FIELD(EffSLPWidthInch, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("effective width, 0.001 inch")),
    FIELD(EffSLPLengthInch, Derived(DerivedDefault::SlpSize), kNoRule, kSameRule, TEXT("effective length, 0.001 inch")),
    FIELD(SLP_CutFly, UD(SLP_CutFly), Range(0, 1, 0), kSameRule, TEXT("super-long cut on the fly")),
    FIELD(EffSLP_CutFly, UD(SLP_CutFly), Range(0, 1, 0), kSameRule, TEXT("effective cut on the fly")),
    FIELD(SLP_PrtRgnOFF, UD(SLP_PrtRgnOFF), Range(0, 1, 0), kSameRule, TEXT("super-long print region off")),
    FIELD(FixWMK, UD(FixWMK), Range(0, 1, 0), kSameRule, TEXT("fixed watermark")),
    FIELD(UserAuthBlock, Zero(), kNoRule, kSameRule, TEXT("user authentication block"), kSecret),
    FIELD(DispTypeSLP, UD(DispTypeSLP), kNoRule, kSameRule, TEXT("super-long units shown")),
    FIELD(Preview, UD(Preview), kNoRule, kSameRule, TEXT("print preview")),
    FIELD(bTonerSave_100, UD(bTonerSave_100), Range(0, 1, 0), kSameRule, TEXT("toner save 100")),
    FIELD(sTonerSaveItem, UD(sTonerSaveItem), Range(-1, 4, -1), kSameRule, TEXT("toner save item")),
    FIELD(sizechk_MPT, UD(sizechk_MPT), Range(-1, 1, -1), kSameRule, TEXT("multipurpose tray size check")),
    FIELD(DuplexPreset, Zero(), kNoRule, kSameRule, TEXT("two-sided by the installer")),
    FIELD(ICPrint_Name, UD(ICPrint_Name), kNoRule, kSameRule, TEXT("IC print name")),
    FIELD(SLP_CutMode, UD(SLP_CutMode), Range(0, 2, 0), kSameRule, TEXT("super-long cut mode")),
    FIELD(EffSLP_CutMode, UD(SLP_CutMode), Range(0, 2, 0), kSameRule, TEXT("effective cut mode")),
    FIELD(SLP_Disable, UD(SLP_Disable), Range(0, 1, 0), kSameRule, TEXT("super-long paper disabled")),
    FIELD(RedOnBlackStupDlg, UD(RedOnBlackStupDlg), Range(0, 1, 0), kSameRule, TEXT("red on black set-up dialog")),
    FIELD(True_K_Save, UD(True_K_Save), Mask(0x3), kSameRule, TEXT("true black save")),
    FIELD(K_RGB_LimitColor, UD(K_RGB_LimitColor), Range(0, 0xFFFFFF, 0x151515), kSameRule, TEXT("black RGB limit, colour")),
    FIELD(K_RGB_LimitMono, UD(K_RGB_LimitMono), Range(0, 0xFFFFFF, 0x151515), kSameRule, TEXT("black RGB limit, mono")),
    FIELD(K_RGB_ThresholdColor, UD(K_RGB_ThresholdColor), Range(0, 0xFFFFFF, 0x0A0A0A), kSameRule, TEXT("black RGB threshold, colour")),
    FIELD(K_RGB_ThresholdMono, UD(K_RGB_ThresholdMono), Range(0, 0xFFFFFF, 0x0A0A0A), kSameRule, TEXT("black RGB threshold, mono")),
    FIELD(K_RGB_DensityColor, UD(K_RGB_DensityColor), Range(0, 0xFFFFFF, 0x0A0A0A), kSameRule, TEXT("black RGB density, colour")),
    FIELD(K_RGB_DensityMono, UD(K_RGB_DensityMono), Range(0, 0xFFFFFF, 0x0A0A0A), kSameRule, TEXT("black RGB density, mono")),
    FIELD(TonerSaveValueColor, UD(TonerSaveValueColor), Range(-100, 100, 30), kSameRule, TEXT("toner save value, colour")),
    FIELD(TonerSaveValueMono, UD(TonerSaveValueMono), Range(-100, 100, 30), kSameRule, TEXT("toner save value, mono")),
    FIELD(bMonoTonerSave, UD(bMonoTonerSave), kNoRule, kSameRule, TEXT("monochrome toner save")),
};

#undef FIELD
#undef PUBLIC
#undef UD

// Each row must start at or after the end of the row before it; gaps are allowed. Example: a
// 4-byte row at offset 100 followed by a row at 102 fails. The static_assert at the end checks
// this at compile time, and it also lets FindDevmodeFieldAt match at most one row.
constexpr bool InOffsetOrder() {
  for (size_t i = 1; i < std::size(kFields); ++i)
    if (kFields[i].offset < kFields[i - 1].offset + kFields[i - 1].bytes) return false;
  return true;
}

// Copies bytes through memcpy instead of casting a pointer, so a field at any alignment can be
// read.
LONG ReadWidth(const BYTE* at, int width, bool isSigned) {
  if (width == 1) {
    BYTE v;
    std::memcpy(&v, at, 1);
    // The caller decides the sign: 0xFF reads as -1 when signed and as 255 when unsigned.
    return isSigned ? static_cast<signed char>(v) : v;
  }
  if (width == 2) {
    WORD v;
    std::memcpy(&v, at, 2);
    return isSigned ? static_cast<SHORT>(v) : v;
  }
  // Every width other than 1 and 2 reads 4 bytes. The 32 bits come back as their LONG image
  // whatever the signedness, so 0xFFFFFFFF returns as -1. That is why ApplyFieldRule guards
  // unsigned 32-bit fields.
  DWORD v;
  std::memcpy(&v, at, 4);
  return static_cast<LONG>(v);
}

}  // namespace

// Returns the whole table in offset order, public members first, as a view over the one static
// array.
std::span<const DEVMODEFIELD> DevmodeFields() { return kFields; }

// Matches the member name exactly as written in the table, such as "dmCopies", with a
// case-sensitive compare. The search is linear; the first match wins, and an unknown name gives
// nullptr.
const DEVMODEFIELD* FindDevmodeField(LPCWSTR name) {
  for (const DEVMODEFIELD& field : kFields)
    if (lstrcmpW(field.name, name) == 0) return &field;
  return nullptr;
}

const DEVMODEFIELD* FindDevmodeFieldAt(size_t offset) {
  // Any byte inside a field finds it. An offset in a gap between rows, or past the last row, gives
  // nullptr. The offset is widened to size_t before the width is added.
  for (const DEVMODEFIELD& field : kFields)
    if (offset >= field.offset && offset < size_t{field.offset} + field.bytes) return &field;
  return nullptr;
}

// The type recorded in the row selects the width and sign. Text, Bytes and Stamps read as 0, so a
// rule applied to them has no real value to work on.
LONG ReadDevmodeField(const DRVDEVMODE& record, const DEVMODEFIELD& field) {
  const BYTE* at = reinterpret_cast<const BYTE*>(&record) + field.offset;
  switch (field.type) {
    case FieldType::U8: return ReadWidth(at, 1, false);
    case FieldType::I16: return ReadWidth(at, 2, true);
    case FieldType::U16: return ReadWidth(at, 2, false);
    case FieldType::I32:
    // Both 32-bit kinds read signed, so an unsigned value above 0x7FFFFFFF reaches the rules as a
    // negative number.
    case FieldType::U32: return ReadWidth(at, 4, true);
    default: return 0;
  }
}

void WriteDevmodeField(DRVDEVMODE& record, const DEVMODEFIELD& field, LONG value) {
  BYTE* at = reinterpret_cast<BYTE*>(&record) + field.offset;
  // Only the low bytes that fit are stored, with no warning. Example: 70000 written to a 2-byte
  // field stores 4464 (70000 - 65536).
  const DWORD bits = static_cast<DWORD>(value);
  switch (field.type) {
    case FieldType::U8: *at = static_cast<BYTE>(bits); break;
    case FieldType::I16:
    case FieldType::U16: {
      const WORD word = static_cast<WORD>(bits);
      std::memcpy(at, &word, 2);
      break;
    }
    case FieldType::I32:
    // Both 32-bit kinds store the full bit image, so -1 written to a U32 field becomes 0xFFFFFFFF.
    // Text, Bytes and Stamps fields fall to the default and are left untouched.
    case FieldType::U32: std::memcpy(at, &bits, 4); break;
    default: break;
  }
}

// Width and signedness come from the UD macro. A 2-byte key holding 0xFFFF reads as -1 when signed
// and as 65535 when unsigned.
LONG ReadDefaultKey(const UDSETTINGS& settings, const FieldDefault& dflt) {
  return ReadWidth(reinterpret_cast<const BYTE*>(&settings) + dflt.keyOffset, dflt.keyWidth, dflt.keySigned);
}

// Runs one rule on one numeric value and returns the result for the caller to write; it never
// touches the record. Example for the guard below: a U32 field holding 0x80000000 reads as
// negative, so Range(0, 2147483647, 1) gives 1 and a Clamp gives its max. Mask, Reject and OneOf
// work on the bit image and need no guard.
LONG ApplyFieldRule(const DEVMODEFIELD& field, const FieldRule& rule, LONG value, CAPFLAGS caps) {
  // A 32-bit unsigned field compares as unsigned: its top values are above any range.
  if (field.type == FieldType::U32 && value < 0 && (rule.kind == RuleKind::Range || rule.kind == RuleKind::Clamp) &&
      rule.min >= 0)
    return rule.kind == RuleKind::Range ? rule.replacement : rule.max;
  // Gives 1 when the capability bit is present and 0 otherwise. It is the fallback for the special
  // rules that replace an invalid value with what the model supports.
  const auto capBit = [caps](CAPFLAGS bit) -> LONG { return (caps & bit) ? 1 : 0; };
  switch (rule.kind) {
    // Range and Clamp compare as signed LONG. An unsigned 32-bit field reaches these lines only
    // when its image is non-negative or the rule's min is negative.
    case RuleKind::Range: return value < rule.min || value > rule.max ? rule.replacement : value;
    case RuleKind::Clamp: return value < rule.min ? rule.min : value > rule.max ? rule.max : value;
    case RuleKind::OneOf:
      // The search is linear over the count that OneOf stored. A value missing from the list,
      // including any value when the list is empty, gets the replacement.
      for (int i = 0; i < rule.count; ++i)
        if (rule.values[i] == value) return value;
      return rule.replacement;
    case RuleKind::Mask: return value & rule.min;
    case RuleKind::Reject: return (value & rule.min) != 0 ? rule.replacement : value;
    case RuleKind::Forced: return rule.replacement;
    case RuleKind::Special: break;
    // Every other kind keeps the value unchanged, RuleKind::Derived among them.
    default: return value;
  }
  switch (rule.special) {
    // Any non-zero value, negative ones included, becomes 1.
    case SpecialRule::Nonzero1: return value != 0 ? 1 : 0;
    case SpecialRule::Slpstart:
      // kSlpStartFromUi passes whatever its value. Otherwise the start must fit the signed 16-bit
      // range and the cut must lie in 0 to 32767, or 0 is stored.
      return value == kSlpStartFromUi || (value >= -32768 && value <= 32767) ? value : 0;
    case SpecialRule::Slpcut: return value == kSlpStartFromUi || (value >= 0 && value <= 32767) ? value : 0;
    // Example: 0x0205 has kind 5, so it becomes 0x0201, and step 2 leaves it there. 0x0702 keeps
    // kind 2, but its step 7 is above 5 and below 0xFD, so it becomes 0xFD02. Both branches drop
    // the bits above 16.
    case SpecialRule::Screen: {
      // Low byte: screen kind 0 to 3; high byte: a step 0 to 5, or 0xFD to 0xFF.
      LONG screen = (value & 0xFF) > 3 ? (value & 0xFF00) | 1 : value & 0xFFFF;
      const LONG step = screen >> 8;
      // 1535 is 0x05FF, the largest value with step 5. Anything above it whose step is below 0xFD
      // has its step forced to 0xFD, and its kind is kept.
      if (screen > 1535 && step < 0xFD) screen = (screen & 0xFF) | 0xFD00;
      return screen;
    }
    // Example: 0x105 has low byte 5, so it becomes 0x101 = 257, which is kept. 0x203 is 515,
    // outside 256 to 511, so only 3 remains. 7 becomes 1.
    case SpecialRule::Selection462: {
      // Low byte 0 to 3 with an optional bit 8.
      LONG selection = (value & 0xFF) > 3 ? (value & ~0xFF) | 1 : value;
      // Outside 256 to 511, only the low byte survives. Example: 0x1003 keeps low byte 3 but is
      // too large, so it becomes 3.
      if (selection < 256 || selection > 511) selection &= 0xFF;
      return selection;
    }
    // 0 and 1 pass, as does any value with bit 0x2. Example: 6 stays and 4 becomes 0.
    case SpecialRule::Watermark: return value == 0 || value == 1 || (value & 0x2) ? value : 0;
    // Only 0 and 1 are kept. Any other value becomes 1 when the model has the capability and 0
    // when it lacks it; fonts and reverse portrait work alike.
    case SpecialRule::Fontsubst: return value == 0 || value == 1 ? value : capBit(CAP_FONTSUBSTITUTION);
    case SpecialRule::Portdirect: return value == 0 || value == 1 ? value : capBit(CAP_REVERSEPORTRAIT);
    // Any bit of 0x6704 replaces the whole value with 0x9018, and bit 0x2 is cleared in either
    // case. Example: 0x3 becomes 0x1, and 0x4 becomes 0x9018.
    case SpecialRule::Detail: return ((value & 0x6704) ? 0x9018 : value) & ~0x2;
    // Any bit of 0xEEC8 discards the whole value for 1 on a CAP_MKK model, or 0 otherwise.
    // Example: without that capability 0x108 becomes 0, while 0x121 stays.
    case SpecialRule::Graphics: return (value & 0xEEC8) ? capBit(CAP_MKK) : value;
    default: return value;
  }
}

void ApplyTextRule(DRVDEVMODE& record, const DEVMODEFIELD& field) {
  // Works on Text fields only; every other kind returns at once, so a Clear rule on a non-text row
  // does nothing.
  if (field.type != FieldType::Text) return;
  WCHAR* text = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(&record) + field.offset);
  // Counts the width in characters. Arrays cannot be empty in standard C++, so chars - 1 is a
  // valid index for the terminator below.
  const size_t chars = field.bytes / sizeof(WCHAR);
  // Clear zeroes every character of the field, so its text does not outlast a rule pass.
  if (field.rule.special == SpecialRule::Clear) std::fill(text, text + chars, WCHAR{0});
  // Every text field ends inside itself, whatever the record's source wrote there.
  text[chars - 1] = 0;
}

// Visits every row in offset order. Each field is read, passed through one rule and written back
// at its width. No rule reads another field, so row order does not change the result.
void ApplyFieldRules(DRVDEVMODE& record, CAPFLAGS caps, RulePass pass) {
  for (const DEVMODEFIELD& field : kFields) {
    // Only the build pass may use the build column, and only where that column names a rule.
    // Example: dmScale 0 becomes 100 by Range(1, 400, 100) when building, and 1 by Clamp(1, 400)
    // otherwise. reserved426 holding 5 is kept when building but becomes 1 in other passes.
    const bool ownBuildRule = pass == RulePass::Build && field.buildRule.kind != RuleKind::None;
    const FieldRule& rule = ownBuildRule ? field.buildRule : field.rule;
    // Text fields go to ApplyTextRule and skip the numeric rule. Bytes and Stamps fields take the
    // numeric path, but they read as 0 and are never written, so their rules have no effect.
    if (field.type == FieldType::Text) ApplyTextRule(record, field);
    else WriteDevmodeField(record, field, ApplyFieldRule(field, rule, ReadDevmodeField(record, field), caps));
  }
}

// Fails the build when a row is added out of place or two rows overlap; the check itself is
// InOffsetOrder.
static_assert(InOffsetOrder(), "the field table must be in offset order without overlaps");
