// zktm print: a document printed the way an application prints it.
//
// The job's settings record comes from the printer's driver through DocumentProperties,
// with the user's --set changes merged in by the driver; a printer device context is
// created with it and the document is played into it page by page through the GDI
// client, which drives the rendering library through the engine. The document is an EMF
// file (one metafile, or a spool file of pages), else the demo document. A page on other
// settings (the demo's custom paper, a spool file's settings record) gets its own record,
// merged by the driver too, through ResetDC between pages. The driver's bytes leave
// through the spooler to the printer's port, or to the file given with -o, as an
// application's output file takes a job: the driver still sees the port. A job that
// fails is abandoned: nothing is left at -o.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "command.h"
#include "demo/demo_document.h"
#include "emf_job.h"
#include "settings_record.h"
#include "windows.h"
#include "zk/metafile.h"
#include "zk/platform.h"
#include "zk/spool.h"

namespace zktm {
namespace {

const OptionSpec kPrintOptions[] = {
    {"--printer", nullptr, "NAME", false, "the printer (default: the default printer)"},
    {"--set", nullptr, "FIELD=VALUE", true, "change a setting as an application would (repeatable)"},
    {"--output", "-o", "OUT", false, "write the job to OUT, a file on the machine, instead of the port"},
};

constexpr char16_t kDocumentName[] = u"zktm demo document";

// A printer device context, deleted (and its open document abandoned) at the end of the scope.
class PrinterDc {
 public:
  explicit PrinterDc(HDC dc) : dc_(dc) {}
  PrinterDc(const PrinterDc&) = delete;
  PrinterDc& operator=(const PrinterDc&) = delete;
  ~PrinterDc() {
    if (dc_) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// The page count as the job goes, on a terminal only; the line ends before anything
// else is written to it.
class Progress {
 public:
  Progress() : shown_(isatty(fileno(stderr)) != 0) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { End(); }

  void Page(size_t number, size_t count) {
    if (!shown_) return;
    std::fprintf(stderr, "\rprinting page %zu of %zu", number, count);
    std::fflush(stderr);
    open_ = true;
  }
  void End() {
    if (open_) std::fputc('\n', stderr);
    open_ = false;
  }

 private:
  bool shown_;
  bool open_ = false;
};

// The one line that says why the job failed: the spooler's, naming the port or the
// output file, when the bytes could not go out; else what failed and the error.
int JobFailed(Progress& progress, const std::u16string& printer, const std::string& what) {
  const DWORD error = GetLastError();
  const std::u16string delivery = zk::LastJobFailure();
  progress.End();
  ReportError(zk::Utf16ToUtf8(printer), delivery.empty() ? what + ": " + DescribeError(error) : zk::Utf16ToUtf8(delivery));
  return kExitFailed;
}

// The record of the demo's custom page: the job's settings on the user-defined size.
bool CustomSizeSettings(PrinterSettings& settings, const DRVDEVMODE& job, DRVDEVMODE& custom) {
  DRVDEVMODE asked = job;
  asked.dm.dmPaperSize = DMPAPER_USER;
  asked.dm.dmPaperWidth = static_cast<short>(kDemoCustomSize.cx);
  asked.dm.dmPaperLength = static_cast<short>(kDemoCustomSize.cy);
  asked.dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  return settings.Merge(asked, custom);
}

// Starts the document `name` on `dc`, its bytes going to `output` when one is given.
bool StartDocument(HDC dc, const std::u16string& name, const std::optional<std::string>& output) {
  const std::u16string outputFile = output ? zk::Utf8ToUtf16(*output) : std::u16string();
  const DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), name.c_str(), output ? outputFile.c_str() : nullptr,
                          nullptr, 0};
  return StartDocW(dc, &document) > 0;
}

// The line that closes a job that printed.
int JobPrinted(const std::u16string& printer, size_t pages, const std::optional<std::string>& output) {
  const std::string destination = output ? " to " + *output : "";
  std::printf("%s: %zu pages printed%s\n", zk::Utf16ToUtf8(printer).c_str(), pages, destination.c_str());
  return kExitOk;
}

int PlayDemo(const std::u16string& printer, const DRVDEVMODE& job, const DRVDEVMODE& custom,
             const std::optional<std::string>& output) {
  Progress progress;
  const PrinterDc dc(CreateDCW(nullptr, printer.c_str(), nullptr, &job.dm));
  if (!dc.get()) return JobFailed(progress, printer, "cannot open a device context");
  if (!StartDocument(dc.get(), kDocumentName, output))
    return JobFailed(progress, printer, "the document did not start");
  const std::span<const DemoPage> pages = DemoPages();
  bool onCustomSize = false;
  int refused = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const DemoPage& page = pages[i];
    const std::string where = "page " + std::to_string(i + 1) + " (" + page.name + ")";
    if (page.customSize != onCustomSize) {
      if (!ResetDCW(dc.get(), page.customSize ? &custom.dm : &job.dm))
        return JobFailed(progress, printer, where + ": the paper could not change");
      onCustomSize = page.customSize;
    }
    progress.Page(i + 1, pages.size());
    if (StartPage(dc.get()) <= 0) return JobFailed(progress, printer, where + " did not start");
    refused += page.draw(dc.get());
    if (EndPage(dc.get()) <= 0) return JobFailed(progress, printer, where + " did not end");
  }
  if (EndDoc(dc.get()) <= 0) return JobFailed(progress, printer, "the document did not end");
  progress.End();
  // Drawing the driver refused leaves the job printable; the pages lack what it drew.
  if (refused > 0)
    ReportError(zk::Utf16ToUtf8(printer), "the driver refused " + std::to_string(refused) +
                                              " drawing calls; the pages lack what they drew");
  return JobPrinted(printer, pages.size(), output);
}

// Warnings about the document on stderr as they come, naming the document (and the page
// of a spool file): those of reading it, then those of playing its pages, each kind once
// in the job however many records and pages have it.
class DocumentWarnings {
 public:
  DocumentWarnings(Progress& progress, const EmfJob& document) : progress_(progress), document_(document) {
    for (const std::string& warning : document.document.warnings) Warn(warning, warning);
    zk::SetMetafileWarnings(
        [this](const std::string& warning) { Warn(Kind(warning), PageFailure(document_, page_, warning)); });
  }
  DocumentWarnings(const DocumentWarnings&) = delete;
  DocumentWarnings& operator=(const DocumentWarnings&) = delete;
  ~DocumentWarnings() { zk::SetMetafileWarnings({}); }

  void OnPage(size_t page) { page_ = page; }

 private:
  // A playback warning without the record's number and offset: what makes it a kind.
  static std::string Kind(const std::string& warning) {
    static const std::regex kPlace("^record [0-9]+ | at offset 0x[0-9a-f]+");
    return std::regex_replace(warning, kPlace, "");
  }
  void Warn(const std::string& kind, const std::string& line) {
    if (!seen_.insert(kind).second) return;
    progress_.End();
    ReportError(document_.path, line);
  }

  Progress& progress_;
  const EmfJob& document_;
  size_t page_ = 0;
  std::set<std::string> seen_;
};

// A page of the document that could not be played: one line naming the document.
int PageFailed(Progress& progress, const EmfJob& document, size_t page, const std::string& what) {
  progress.End();
  ReportError(document.path, PageFailure(document, page, what));
  return kExitFailed;
}

int PlayEmf(const std::u16string& printer, const DRVDEVMODE& job, const std::vector<SettingChange>& changes,
            const EmfJob& document, const std::optional<std::string>& output) {
  Progress progress;
  DocumentWarnings warnings(progress, document);
  const PrinterDc dc(CreateDCW(nullptr, printer.c_str(), nullptr, &job.dm));
  if (!dc.get()) return JobFailed(progress, printer, "cannot open a device context");
  if (!StartDocument(dc.get(), document.name, output))
    return JobFailed(progress, printer, "the document did not start");
  const std::vector<EmfPage>& pages = document.document.pages;
  std::span<const BYTE> settings;  // the page record in force; empty: the job's
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string where = "page " + std::to_string(i + 1);
    if (!std::ranges::equal(pages[i].settings, settings)) {
      DRVDEVMODE record = job;
      if (!pages[i].settings.empty() && !PageSettings(printer, pages[i].settings, job, changes, record))
        return JobFailed(progress, printer, where + ": the driver did not take its settings record");
      if (!ResetDCW(dc.get(), &record.dm))
        return JobFailed(progress, printer, where + ": its settings could not apply");
      settings = pages[i].settings;
    }
    progress.Page(i + 1, pages.size());
    if (StartPage(dc.get()) <= 0) return JobFailed(progress, printer, where + " did not start");
    const RECT frame = PictureFrame(dc.get(), document, i);
    warnings.OnPage(i);
    if (!PlayEnhMetaFile(dc.get(), document.metafiles[i].get(), &frame))
      return PageFailed(progress, document, i, MetafileFailure());
    if (EndPage(dc.get()) <= 0) return JobFailed(progress, printer, where + " did not end");
  }
  if (EndDoc(dc.get()) <= 0) return JobFailed(progress, printer, "the document did not end");
  progress.End();
  return JobPrinted(printer, pages.size(), output);
}

int RunPrint(const ParsedArgs& args) {
  const std::vector<SettingChange> changes = ParseSettingChanges(args, "print");
  const std::optional<std::string> output = args.Value("--output");
  if (output) {
    std::string hostPath;
    if (!zk::MapPath(zk::Utf8ToUtf16(*output).c_str(), hostPath)) {
      ReportError(*output, DescribeError(GetLastError()));
      return kExitFailed;
    }
  }
  EmfJob document;
  if (!args.positionals.empty() && !LoadEmfJob(args.positionals[0], document)) return kExitFailed;
  std::u16string printer;
  PrinterSettings settings;
  DRVDEVMODE job;
  if (!ChoosePrinter(args, "print", printer) || !settings.Open(printer) || !settings.WithChanges(changes, job))
    return kExitFailed;
  if (!args.positionals.empty()) return PlayEmf(printer, job, changes, document, output);
  DRVDEVMODE custom;
  if (!CustomSizeSettings(settings, job, custom)) return kExitFailed;
  return PlayDemo(printer, job, custom, output);
}

}  // namespace

const Command kPrintCommand = {
    "print", "print [--printer NAME] [--set FIELD=VALUE]... [-o OUT] [DOC.emf]",
    "print an EMF document (a metafile or an EMF spool file), or the demo document, as an application does",
    kPrintOptions, 1, RunPrint};

}  // namespace zktm
