#include "jobcontrol/raster_job.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "core/format_command.h"
#include "core/pdev.h"
#include "jobcontrol/job_secrets.h"
#include "jobcontrol/job_settings.h"
#include "jobcontrol/job_tables.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/pjl_text.h"

namespace {

constexpr std::string_view kUel = "\x1B%-12345X";
constexpr std::string_view kReset = "\x1B" "E";

constexpr SHORT kSecureJob = 2;

constexpr SHORT kTrueBlackOn = 1;
constexpr SHORT kManualFeedSource = 4;
constexpr BYTE kPaperFedRotated = 0x2;  // PAPERDEF kind
constexpr SHORT kResolutionModeBit0 = 0x1;
constexpr WORD kCopyMask = 0x0FFF;
constexpr LONG kEnvelope274Shift = -226;  // decipoints
constexpr LONG kTextLinesPerInch = 4;     // ESC&l4d with the page size
constexpr LONG kTopMarginLines = 1;       // ESC&l1e

// The raster pipeline's resolutions and the PJL texts for them.
struct RASTERRESOLUTION {
  WORD dpi;
  LPCSTR pjl;
};
constexpr RASTERRESOLUTION kRasterResolutions[] = {{300, "300"}, {600, "600"}, {1200, "1200"}};
constexpr LPCSTR kVerticalDouble1200 = "V1200";  // 1200 with mode bit 0

// @PJL SET DENSITY= by PrintDensity; any other value is the middle one.
struct DENSITYROW {
  SHORT setting;
  LONG density;
};
constexpr DENSITYROW kDensities[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}};
constexpr LONG kMiddleDensity = 3;

// The weight every tray is told by MediaType; any other value is MEDIUMLIGHT.
struct WEIGHTROW {
  SHORT media;
  LPCSTR weight;
};
constexpr WEIGHTROW kTrayWeights[] = {
    {1, "LIGHT"}, {3, "MEDIUM"}, {4, "MEDIUMHEAVY"}, {5, "HEAVY"}, {6, "TRANSPARENCY"},
};
constexpr LPCSTR kDefaultWeight = "MEDIUMLIGHT";
constexpr int kWeightTrays = 5;

// ESC&l<s>H by dmDefaultSource; any other source is tray 1.
struct SOURCEROW {
  SHORT source;
  LONG pcl;
};
constexpr SOURCEROW kRasterSources[] = {{4, 2}, {7, 7}, {257, 4}, {258, 6}, {259, 5}, {260, 9}};
constexpr LONG kDefaultPclSource = 1;
constexpr LONG kMultiPurposePclSource = 4;

// Papers the models with envelope feeding turn: 274 one step, 272 and 273 two steps
// (orientation codes 0 portrait, 1 landscape, 2 reverse portrait, 3 reverse landscape).
constexpr SHORT kEnvelope7 = 274;
constexpr SHORT kTurnedOnce[] = {3, 0, 1, 2};
constexpr SHORT kTurnedTwice[] = {2, 3, 0, 1};

// The palette of the band rows. Colour rows are three planes, sent cyan, magenta, yellow:
// the simple CMY palette reads the first plane as the least significant bit, so black is
// entry 7. Grey rows are one plane of the simple black palette.
struct RASTERPALETTE {
  LONG simplePalette;  // ESC*r<n>U
  LONG blackEntry;
  LONG white;          // the components of white and black in the palette's colour space
  LONG black;
};
constexpr RASTERPALETTE kColourPalette{-3, 7, 0, 255};
constexpr RASTERPALETTE kGreyPalette{1, 1, 255, 0};
constexpr LONG kWhiteEntry = 0;

// Driver configuration ESC*o3W: device 6 (colour), function 4 (colour treatment), 0.
constexpr BYTE kColourTreatment[] = {
    6,  // device: colour printer
    4,  // function: colour treatment
    0,  // value: none
};
constexpr LONG kRenderAlgorithm = 3;

// ESC&a<k>G: the side of the duplex sheet a page goes on.
constexpr SHORT kBackSideFirst = 0x1;  // the private field at 884
constexpr LONG kNextSide = 0;
constexpr LONG kFrontSide = 1;
constexpr LONG kBackSide = 2;

// Composes commands in the PDEV's command buffer; nothing is ever written past it, and a
// composition that does not fit is not sent at all.
class CommandText {
 public:
  explicit CommandText(PDEV& pdev)
      : pdev_(pdev), buffer_(reinterpret_cast<char*>(pdev.output.command)), room_(pdev.output.commandSize) {
    if (buffer_ == nullptr) room_ = 0;
  }

  void Put(std::string_view text) {
    if (failed_ || text.size() > room_ - filled_) {
      failed_ = true;
      return;
    }
    std::memcpy(buffer_ + filled_, text.data(), text.size());
    filled_ += text.size();
  }
  void Put(const BYTE* bytes, size_t length) { Put(std::string_view(reinterpret_cast<const char*>(bytes), length)); }
  void Format(std::string_view format, std::initializer_list<FormatArg> args) {
    if (failed_) return;
    const int length = FormatCommand(std::span<char>(buffer_ + filled_, room_ - filled_), format, args);
    if (length < 0) failed_ = true;
    else filled_ += static_cast<size_t>(length);
  }
  // A PCL escape; a prefix of nullptr continues the previous one.
  void Command(LPCSTR prefix, LONG value, CHAR letter, BOOL final) {
    if (failed_) return;
    const int length = AppendCommand(reinterpret_cast<BYTE*>(buffer_ + filled_), room_ - filled_, prefix, value, letter, final);
    if (length < 0) failed_ = true;
    else filled_ += static_cast<size_t>(length);
  }
  // Hands what was composed to the output; FALSE when it did not fit or the write failed.
  // The block ends with a whole escape: the next escape carries its own prefix.
  BOOL Send() {
    const BOOL sent = !failed_ && WriteOutput(pdev_, buffer_, filled_);
    pdev_.output.lastFinal = TRUE;
    pdev_.output.lastPrefix[0] = '\0';
    filled_ = 0;
    failed_ = false;
    return sent;
  }

 private:
  PDEV& pdev_;
  char* buffer_;
  size_t room_;
  size_t filled_ = 0;
  bool failed_ = false;
};

template <typename Row, size_t N, typename Key>
const Row* FindRow(const Row (&rows)[N], Key Row::*key, Key value) {
  for (const Row& row : rows)
    if (row.*key == value) return &row;
  return nullptr;
}

bool HasField(const PDEV& pdev, DWORD field) { return (pdev.devmode.dm.dmFields & field) != 0; }

bool IsTurnedEnvelope(SHORT paper) { return paper >= 272 && paper <= 274; }

// The resolution the engine renders the bands at, as the printer is told it: 300, 600,
// else 1200. It follows the PDEV rather than the presence of DM_PRINTQUALITY so that the
// printer never scales the rows.
const RASTERRESOLUTION& RasterResolution(const PDEV& pdev) {
  const RASTERRESOLUTION* row = FindRow(kRasterResolutions, &RASTERRESOLUTION::dpi, pdev.resolution);
  return row != nullptr ? *row : kRasterResolutions[2];
}

LPCSTR PjlResolution(const PDEV& pdev) {
  const RASTERRESOLUTION& resolution = RasterResolution(pdev);
  if (resolution.dpi == kRasterResolutions[2].dpi && pdev.resolutionMode >= 0 &&
      (pdev.resolutionMode & kResolutionModeBit0) != 0)
    return kVerticalDouble1200;
  return resolution.pjl;
}

LONG Density(const PDEV& pdev) {
  const DENSITYROW* row = FindRow(kDensities, &DENSITYROW::setting, pdev.devmode.PrintDensity);
  return row != nullptr ? row->density : kMiddleDensity;
}

LPCSTR TrayWeight(const PDEV& pdev) {
  const WEIGHTROW* row = FindRow(kTrayWeights, &WEIGHTROW::media, pdev.devmode.MediaType);
  return row != nullptr ? row->weight : kDefaultWeight;
}

LONG JobSetupCopies(const PDEV& pdev) {
  return HasField(pdev, DM_COPIES) ? static_cast<LONG>(static_cast<WORD>(pdev.devmode.dm.dmCopies) & kCopyMask) : 1;
}

// ESC&l<o>O before the envelope turn, and after it.
struct ORIENTATION {
  SHORT basic;
  SHORT sent;
};
ORIENTATION JobOrientation(const PDEV& pdev) {
  const bool fedRotated = (pdev.paper.kind & kPaperFedRotated) != 0;
  SHORT basic;
  if (pdev.devmode.dm.dmOrientation == DMORIENT_LANDSCAPE) basic = pdev.devmode.LandDirect != 0 && !fedRotated ? 1 : 3;
  else basic = fedRotated ? 2 : 0;
  const SHORT paper = pdev.devmode.dm.dmPaperSize;
  if (!HasCapability(pdev, kCapTrayOneEnvelopes) || !IsTurnedEnvelope(paper)) return {basic, basic};
  return {basic, paper == kEnvelope7 ? kTurnedOnce[basic] : kTurnedTwice[basic]};
}

LONG JobSource(const PDEV& pdev) {
  if (HasCapability(pdev, kCapTrayOneEnvelopes) && IsTurnedEnvelope(pdev.devmode.dm.dmPaperSize)) return kMultiPurposePclSource;
  if (!HasField(pdev, DM_DEFAULTSOURCE)) return kDefaultPclSource;
  const SOURCEROW* row = FindRow(kRasterSources, &SOURCEROW::source, pdev.devmode.dm.dmDefaultSource);
  return row != nullptr ? row->pcl : kDefaultPclSource;
}

LONG DuplexCode(const PDEV& pdev) {
  switch (pdev.devmode.dm.dmDuplex) {
    case DMDUP_VERTICAL:
      return 1;
    case DMDUP_HORIZONTAL:
      return 2;
    default:
      return 0;
  }
}

// The PJL lines of the header, up to and with @PJL ENTER LANGUAGE.
void ComposeHeaderLines(const PDEV& pdev, CommandText& text) {
  const DRVDEVMODE& dm = pdev.devmode;
  text.Put(kUel);
  if (JobNeedsPin(pdev)) {
    text.Format("@PJL %s PASSWORD=%4d\n", {dm.wJobType == kSecureJob ? "QORSECURE" : "QORPROOF", dm.HoldJobPin});
  }
  text.Put("@PJL JOB NAME = \"");
  text.Put(PjlText(JobText(pdev.job, kJobSecureName), kPjlJobNameBytes));
  text.Put("\"\n");
  text.Put("GOOD\n");
  text.Put("@PJL SET QORPAPERSIZECHECK=ENABLE\n");
  text.Put(dm.dm.dmDefaultSource == kManualFeedSource ? "@PJL SET MANUALFEED=ON\n" : "@PJL SET MANUALFEED=OFF\n");
  text.Format("@PJL SET DENSITY=%d\n", {Density(pdev)});
  for (int tray = 1; tray <= kWeightTrays; ++tray) text.Format("@PJL SET QORMEDIAINTRAY%d=%s\n", {tray, TrayWeight(pdev)});
  text.Put(dm.AutoTray != 0 ? "@PJL SET QORAUTOTRAYSWITCH=ON\n" : "@PJL SET QORAUTOTRAYSWITCH=OFF\n");
  text.Format("@PJL SET RESOLUTION=%s\n", {PjlResolution(pdev)});
  text.Format("@PJL SET COPIES=%d\n", {JobCopyCount(pdev)});
  text.Put(dm.BlackFinishOn == kTrueBlackOn ? "@PJL SET LPARM:PCL QORTRUEBLACK=ON\n"
                                            : "@PJL SET LPARM:PCL QORTRUEBLACK=OFF\n");
  text.Put("@PJL ENTER LANGUAGE=PCL\n");
}

}  // namespace

BOOL WriteRasterJobHeader(PDEV& pdev) {
  if (JobNeedsPin(pdev) && !HoldJobPinInRange(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CommandText text(pdev);
  ComposeHeaderLines(pdev, text);
  return text.Send() && WriteRasterJobSetup(pdev);
}

BOOL WriteRasterJobTrailer(PDEV& pdev) {
  CommandText text(pdev);
  text.Put(kReset);
  text.Put(kUel);
  text.Put("@PJL EOJ NAME = \"End \"\n");
  text.Put(kUel);
  return text.Send();
}

BOOL WriteRasterJobSetup(PDEV& pdev) {
  const JOBPAPER& paper = FindJobPaper(pdev.devmode.dm.dmPaperSize);
  const ORIENTATION orientation = JobOrientation(pdev);
  CommandText text(pdev);
  text.Put(kReset);
  text.Command("\x1B*r", 0, 'f', TRUE);
  text.Command("\x1B&l", JobSetupCopies(pdev), 'x', TRUE);
  text.Command("\x1B&l", orientation.sent, 'o', TRUE);
  text.Command("\x1B&l", JobSource(pdev), 'h', TRUE);
  text.Command("\x1B&l", paper.pclSize, 'a', FALSE);
  text.Command(nullptr, kTextLinesPerInch, 'd', FALSE);
  text.Command(nullptr, kTopMarginLines, 'e', FALSE);
  text.Command(nullptr, paper.textLength, 'f', TRUE);
  if (HasCapability(pdev, kCapTrayOneEnvelopes) && pdev.devmode.dm.dmPaperSize == kEnvelope7 && orientation.basic >= 2)
    text.Command("\x1B&l", kEnvelope274Shift, 'z', TRUE);
  text.Command("\x1B&l", DuplexCode(pdev), 's', TRUE);
  if (!text.Send() || !SetHpglMode(pdev, FALSE)) return FALSE;

  const RASTERPALETTE& palette = IsColourJob(pdev) ? kColourPalette : kGreyPalette;
  text.Command("\x1B*r", palette.simplePalette, 'u', TRUE);
  text.Command("\x1B*o", static_cast<LONG>(sizeof(kColourTreatment)), 'w', TRUE);
  text.Put(kColourTreatment, sizeof(kColourTreatment));
  text.Command("\x1B*t", kRenderAlgorithm, 'j', TRUE);
  for (const auto& [entry, component] : {std::pair{kWhiteEntry, palette.white}, std::pair{palette.blackEntry, palette.black}}) {
    text.Command("\x1B*v", component, 'a', FALSE);
    text.Command(nullptr, component, 'b', FALSE);
    text.Command(nullptr, component, 'c', FALSE);
    text.Command(nullptr, entry, 'i', TRUE);
  }
  return text.Send();
}

BOOL WriteRasterPageSetup(PDEV& pdev) {
  const LONG dpi = RasterResolution(pdev).dpi;
  CommandText text(pdev);
  text.Command("\x1B&u", dpi, 'd', TRUE);
  text.Command("\x1B*t", dpi, 'r', TRUE);
  // The side only in a job the set-up made two-sided; its first page starts on the side
  // the settings ask for, every later one on the next side.
  if (DuplexCode(pdev) != 0) {
    const LONG side = pdev.document.pagesSent != 0 ? kNextSide : (pdev.devmode.reserved884 & kBackSideFirst) != 0 ? kBackSide : kFrontSide;
    text.Command("\x1B&a", side, 'g', TRUE);
  }
  return text.Send();
}
