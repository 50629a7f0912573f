/*
 * Loads an EMF document for printing and answers the questions page playback asks. LoadEmfJob
 * reads the file, splits it into pages with ReadEmfDocument and turns each page's bytes into a
 * metafile handle, stopping at the first page that fails; MetafileFailure and PageFailure build
 * the line reported then. PictureFrame sizes a page's picture on a started page. PageSettings
 * passes a spool page's settings record through the printer's driver, then lays the user's changes
 * over it and merges again.
 */
#include "emf_job.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "command.h"
#include "zk/metafile.h"
#include "zk/platform.h"

namespace zktm {
namespace {

// 25.4 mm times 100; a frame 21000 units wide at 600 dpi is 21000 * 600 / 2540, about 4961 pixels.
constexpr double kFrameUnitsPerInch = 2540.0;  // a metafile's frame is in 0.01 mm

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zx", value);
  return text;
}

// The driver's merge of `asked`, a record from the document; its own sizes say how much
// of it the driver reads, and the buffer holds at least a whole record of this driver.
bool MergeRecord(const std::u16string& printer, std::span<const BYTE> asked, DRVDEVMODE& merged) {
  std::u16string name = printer;
  // Zero-padded to at least a whole DRVDEVMODE, so the driver can read a full record of its own
  // even when the page's record is shorter.
  std::vector<BYTE> input(std::max(asked.size(), sizeof(DRVDEVMODE)), 0);
  std::copy(asked.begin(), asked.end(), input.begin());
  // With no output buffer and mode 0 the call answers the size of the driver's record; any size
  // other than DRVDEVMODE's cannot be held in `merged`.
  const LONG size = DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0);
  if (size != static_cast<LONG>(sizeof merged)) {
    // A negative size is already a failure with its own last error, so only a mismatched size sets
    // one here.
    if (size >= 0) SetLastError(ERROR_INVALID_DATA);  // a record of another driver
    return false;
  }
  return DocumentPropertiesW(nullptr, nullptr, name.data(), &merged.dm, reinterpret_cast<DEVMODEW*>(input.data()),
                             DM_IN_BUFFER | DM_OUT_BUFFER) > 0;
}

}  // namespace

std::string MetafileFailure() {
  const DWORD error = GetLastError();
  const std::string line = zk::LastMetafileError();
  return line.empty() ? "the metafile cannot be played: " + DescribeError(error) : line;
}

bool LoadEmfJob(const std::string& path, EmfJob& job) {
  job.path = path;
  job.name = zk::Utf8ToUtf16(std::filesystem::path(path).filename().string());
  if (!ReadInputFile(path, "a document", job.bytes)) return false;
  std::string problem;
  if (!ReadEmfDocument(job.bytes, job.document, problem)) {
    ReportError(path, problem);
    return false;
  }
  for (size_t page = 0; page < job.document.pages.size(); ++page) {
    const std::span<const BYTE> bits = job.document.pages[page].metafile;
    // SetEnhMetaFileBits takes a UINT size, so a larger page is treated as a load failure instead
    // of being cut short.
    HENHMETAFILE metafile =
        bits.size() <= UINT_MAX ? SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()) : nullptr;
    if (!metafile) {
      ReportError(path, PageFailure(job, page, MetafileFailure()));
      return false;
    }
    job.metafiles.emplace_back(metafile);
  }
  return true;
}

std::string PageFailure(const EmfJob& job, size_t page, const std::string& what) {
  if (!job.document.spoolFile) return what;
  return "page " + std::to_string(page + 1) + " (metafile at offset " + Hex(job.document.pages[page].offset) +
         "): " + what;
}

RECT PictureFrame(HDC dc, const EmfJob& job, size_t page) {
  const RECT printable{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  ENHMETAHEADER header{};
  // Spool pages, and headers that cannot be read, fill the whole printable area.
  if (job.document.spoolFile || GetEnhMetaFileHeader(job.metafiles[page].get(), sizeof header, &header) == 0)
    return printable;
  const double width = (static_cast<double>(header.rclFrame.right) - header.rclFrame.left) *
                       GetDeviceCaps(dc, LOGPIXELSX) / kFrameUnitsPerInch;
  const double height = (static_cast<double>(header.rclFrame.bottom) - header.rclFrame.top) *
                        GetDeviceCaps(dc, LOGPIXELSY) / kFrameUnitsPerInch;
  if (!(width >= 1 && height >= 1)) return printable;  // no frame to keep: the whole area
  // Never above 1, so a frame that fits keeps its size; one twice the printable width is halved in
  // both directions, and `side` keeps each at least one pixel.
  const double scale = std::min({1.0, printable.right / width, printable.bottom / height});
  const auto side = [&](double length) { return static_cast<LONG>(std::max(1.0, std::round(length * scale))); };
  return RECT{0, 0, side(width), side(height)};
}

bool PageSettings(const std::u16string& printer, std::span<const BYTE> page, const DRVDEVMODE& job,
                  const std::vector<SettingChange>& changes, DRVDEVMODE& merged) {
  DRVDEVMODE fromPage{};
  if (!MergeRecord(printer, page, fromPage)) return false;
  // With no changes the driver's first merge is the answer and the second merge is skipped.
  if (changes.empty()) {
    merged = fromPage;
    return true;
  }
  // Each change copies its field's bytes from the job's merged record over the page's, at the same
  // offset, and the result is merged once more below.
  for (const SettingChange& change : changes) {
    std::memcpy(reinterpret_cast<BYTE*>(&fromPage) + change.field->offset,
                reinterpret_cast<const BYTE*>(&job) + change.field->offset, change.field->bytes);
  }
  return MergeRecord(printer, std::span(reinterpret_cast<const BYTE*>(&fromPage), sizeof fromPage), merged);
}

}  // namespace zktm
