// DrvDeviceCapabilities: what the printer can do, asked by applications through
// DeviceCapabilities and by the spooler.
//
// Every answer comes from one working record: the printer's defaults with the caller's
// record merged in (or, without one, the printer's stored record when it was made with
// the current model data). The installed options are the ones that record carries.
//
// Lists (papers, bins, resolutions) answer their count; with an output they also write
// exactly that many entries, so a caller that sized its buffer from a call without one
// is never written past.
#include "windows.h"
#include "winddiui.h"

#include <cstring>
#include <set>
#include <vector>

#include "capability_lists.h"
#include "devmode_quality.h"
#include "localize_names.h"
#include "model_data.h"
#include "printer_info.h"
#include "record_convert.h"
#include "ui_fault_guard.h"
#include "ui_settings.h"
#include "user_papers.h"

namespace {

constexpr DWORD kUnanswered = static_cast<DWORD>(-1);  // GDI_ERROR
constexpr DWORD kNoPrinter = 0;


constexpr DWORD kCopiesMax = 999;
constexpr DWORD kLandscapeTurnsLeft = 90;   // LandDirect set
constexpr DWORD kLandscapeTurnsRight = 270;
constexpr DWORD kTrueTypeWithDeviceFonts = DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE;
constexpr UINT kMediaReadyMetric = 300;  // string ids: the name of A4, of Letter
constexpr UINT kMediaReadyInch = 305;
constexpr DWORD kOldPlatformMajor = 4;  // collates only on request there

// The record and model every answer is computed from.
struct WORKING {
  DRVDEVMODE record;
  MODELVIEW view;
  // The language string module: none until the library's language search provides one,
  // so the tables' own names answer.
  HINSTANCE strings = nullptr;
};

bool BuildWorking(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* devmode, WORKING& working) {
  PRINTERINFO info;
  if (!ReadPrinterInfo(printer, info)) return false;
  DRVDEVMODE& record = working.record;
  if (!BuildPrinterDefaults(record, deviceName ? deviceName : info.printerName, info.driverName, nullptr))
    return false;
  const std::vector<BYTE>& stored = info.storedRecord;
  if (devmode)
    MergeWithUserPapers(record, devmode, RecordSize(*devmode));
  else if (IsCurrentRecord(record, stored.data(), stored.size()))
    MergeWithUserPapers(record, stored.data(), stored.size());
  if (!GetModelView(info.driverName, &working.view)) return false;
  if (record.InstalledOptions & kOptionFinisher) working.view.finisherType |= kFinisherInstalled;
  LocalizeTableNames(working.strings);
  return true;
}

// Copies each item's entry into the output, `stride` bytes apart; answers the count.
template <typename Item, typename Entry>
DWORD AnswerList(const std::vector<Item>& items, PVOID output, Entry entry) {
  if (output) {
    BYTE* at = static_cast<BYTE*>(output);
    for (const Item& item : items) {
      const auto value = entry(item);
      std::memcpy(at, &value, sizeof value);
      at += sizeof value;
    }
  }
  return static_cast<DWORD>(items.size());
}

template <int Chars>
struct NAMESLOT {
  WCHAR text[Chars];
};

template <int Chars>
NAMESLOT<Chars> Slot(LPCWSTR name) {
  NAMESLOT<Chars> slot{};
  for (int i = 0; i + 1 < Chars && name[i]; ++i) slot.text[i] = name[i];
  return slot;
}

// Dots per inch of the model's quality steps, from high quality up to the first step it
// does not offer.
std::set<LONG> Resolutions(const MODELINFO& info) {
  std::set<LONG> dpis;
  for (SHORT step = kQualityHigh; step <= kQualityDraft && IsStepAvailable(info, step); ++step)
    dpis.insert(DpiOfStep(info, step));
  return dpis;
}

DWORD AnswerResolutions(const MODELVIEW& view, PVOID output) {
  if (NormalisePrintQuality(view.defaults->PrintQuality) < 0) return kUnanswered;
  const std::set<LONG> dpis = Resolutions(*view.info);
  const std::vector<LONG> ordered(dpis.begin(), dpis.end());
  return AnswerList(ordered, output, [](LONG dpi) { return POINT{dpi, dpi}; });
}

// The paper the printer has ready: the name of A4, or of Letter in inch countries.
DWORD AnswerMediaReady(const WORKING& working, PVOID output) {
  if (!output) return 1;
  const UINT id = IsInchCountry(GetUserCountryCode()) ? kMediaReadyInch : kMediaReadyMetric;
  NAMESLOT<kOfferedPaperNameChars> slot{};
  if (!working.strings || LoadStringW(working.strings, id, slot.text, kOfferedPaperNameChars) <= 0) {
    const COMMONDATA& common = *working.view.common;
    for (int row = 0; row < common.paperRows; ++row)
      if (common.papers[row].nameId == static_cast<SHORT>(id)) {
        slot = Slot<kOfferedPaperNameChars>(PaperRowName(common.papers[row]));
        break;
      }
  }
  std::memcpy(output, &slot, sizeof slot);
  return 1;
}

DWORD CollateAnswer() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwMajorVersion == kOldPlatformMajor ? kUnanswered : 1;
}

DWORD Answer(const WORKING& working, WORD capability, PVOID output) {
  const DRVDEVMODE& record = working.record;
  const MODELINFO& info = *working.view.info;
  const USERSIZERANGE& range = UserSizeRange(info, working.view.finisherType);
  switch (capability) {
    case DC_FIELDS: return record.dm.dmFields;
    case DC_PAPERS:
      return AnswerList(OfferedPapers(working.view, record, working.strings), output,
                        [](const OFFEREDPAPER& paper) { return paper.id; });
    case DC_PAPERSIZE:
      return AnswerList(OfferedPapers(working.view, record, working.strings), output,
                        [](const OFFEREDPAPER& paper) { return POINT{paper.width, paper.length}; });
    case DC_PAPERNAMES:
      return AnswerList(OfferedPapers(working.view, record, working.strings), output,
                        [](const OFFEREDPAPER& paper) { return Slot<kOfferedPaperNameChars>(paper.name); });
    case DC_MINEXTENT: return MAKELONG(range.minWidthMm, range.minLengthMm);
    case DC_MAXEXTENT: return MAKELONG(range.maxWidthMm, range.maxLengthMm);
    case DC_BINS:
      return AnswerList(OfferedSources(info, record), output, [](const OFFEREDSOURCE& source) { return source.id; });
    case DC_BINNAMES:
      return AnswerList(OfferedSources(info, record), output,
                        [](const OFFEREDSOURCE& source) { return Slot<kOfferedSourceNameChars>(source.name); });
    case DC_DUPLEX: return (record.InstalledOptions & kOptionDuplex) ? 1 : 0;
    case DC_SIZE: return record.dm.dmSize;
    case DC_EXTRA: return record.dm.dmDriverExtra;
    case DC_VERSION: return record.dm.dmSpecVersion;
    case DC_DRIVER: return record.dm.dmDriverVersion;
    case DC_ENUMRESOLUTIONS: return AnswerResolutions(working.view, output);
    case DC_FILEDEPENDENCIES:
      if (output) *static_cast<WCHAR*>(output) = 0;
      return 0;
    case DC_TRUETYPE: return (info.capFlags & CAP_RESIDENTFONT) ? kTrueTypeWithDeviceFonts : DCTT_BITMAP;
    case DC_ORIENTATION: return record.LandDirect != 0 ? kLandscapeTurnsLeft : kLandscapeTurnsRight;
    case DC_COPIES: return kCopiesMax;
    case DC_EMF_COMPLIANT: return 1;
    case DC_COLLATE: return CollateAnswer();
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return info.ppm;
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    case DC_MEDIAREADY: return AnswerMediaReady(working, output);
    case DC_STAPLE: return (record.InstalledOptions & kOptionFinisher) ? 1 : 0;
    case DC_COLORDEVICE: return 1;
    case DC_NUP: return 0;
    default: return kUnanswered;
  }
}

}  // namespace

ZK_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, PWSTR deviceName, WORD capability, PVOID output,
                                             PDEVMODEW devmode) {
  return UiGuarded(kFaultDeviceCapabilities, &DrvDeviceCapabilities, kUnanswered, [&]() -> DWORD {
    WORKING working{};
    if (!BuildWorking(printer, deviceName, devmode, working)) return kNoPrinter;
    return Answer(working, capability, output);
  });
}
