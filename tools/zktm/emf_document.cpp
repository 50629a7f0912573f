// Reading an EMF document into pages.
//
// An EMF spool file is a header (version 0x10000, its size, offsets of the document and
// output names inside it) and records of a type, a data size and the data, each record
// padded to four bytes. Rules kept here:
//   a page content record (EMRI_METAFILE_DATA and its older and monochrome forms) holds
//     one page's metafile; pages are played in file order;
//   a page offset record (EMRI_METAFILE_EXT, EMRI_BW_METAFILE_EXT) must point back at
//     the start of a page content record; it adds no page;
//   EMRI_DEVMODE is the settings record of the pages that follow it;
//   font records are skipped with a warning (text is not played yet), PostScript job data
//     and EPS pages with a warning (the printer takes no PostScript), EMRI_PRESTARTPAGE
//     without EPS silently, a record of an unknown type with a warning;
//   the last record may lack its padding; a file without pages is refused.
#include "emf_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>

namespace zktm {
namespace {

constexpr DWORD kSpoolVersion = 0x00010000;
constexpr size_t kSpoolHeaderSize = 4 * sizeof(DWORD);  // version, size, two name offsets
constexpr size_t kRecordHeadSize = 2 * sizeof(DWORD);   // type, data size
constexpr size_t kSignatureOffset = offsetof(ENHMETAHEADER, dSignature);

enum class SpoolKind { Page, PageOffset, Settings, Font, FontOffset, PreStartPage, PostScript };

struct SpoolRecordType {
  DWORD id;
  const char* name;
  SpoolKind kind;
};

constexpr SpoolRecordType kSpoolRecordTypes[] = {
    {0x01, "EMRI_METAFILE", SpoolKind::Page},
    {0x02, "EMRI_ENGINE_FONT", SpoolKind::Font},
    {0x03, "EMRI_DEVMODE", SpoolKind::Settings},
    {0x04, "EMRI_TYPE1_FONT", SpoolKind::Font},
    {0x05, "EMRI_PRESTARTPAGE", SpoolKind::PreStartPage},
    {0x06, "EMRI_DESIGNVECTOR", SpoolKind::Font},
    {0x07, "EMRI_SUBSET_FONT", SpoolKind::Font},
    {0x08, "EMRI_DELTA_FONT", SpoolKind::Font},
    {0x09, "EMRI_FORM_METAFILE", SpoolKind::Page},
    {0x0A, "EMRI_BW_METAFILE", SpoolKind::Page},
    {0x0B, "EMRI_BW_FORM_METAFILE", SpoolKind::Page},
    {0x0C, "EMRI_METAFILE_DATA", SpoolKind::Page},
    {0x0D, "EMRI_METAFILE_EXT", SpoolKind::PageOffset},
    {0x0E, "EMRI_BW_METAFILE_EXT", SpoolKind::PageOffset},
    {0x0F, "EMRI_ENGINE_FONT_EXT", SpoolKind::FontOffset},
    {0x10, "EMRI_TYPE1_FONT_EXT", SpoolKind::FontOffset},
    {0x11, "EMRI_DESIGNVECTOR_EXT", SpoolKind::FontOffset},
    {0x12, "EMRI_SUBSET_FONT_EXT", SpoolKind::FontOffset},
    {0x13, "EMRI_DELTA_FONT_EXT", SpoolKind::FontOffset},
    {0x14, "EMRI_PS_JOB_DATA", SpoolKind::PostScript},
    {0x15, "EMRI_EMBED_FONT_EXT", SpoolKind::FontOffset},
};

DWORD DwordAt(std::span<const BYTE> bytes, size_t at) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", value);
  return text;
}

const SpoolRecordType* FindType(DWORD id) {
  for (const SpoolRecordType& row : kSpoolRecordTypes)
    if (row.id == id) return &row;
  return nullptr;
}

bool IsSingleMetafile(std::span<const BYTE> file) {
  return file.size() >= kSignatureOffset + sizeof(DWORD) && DwordAt(file, 0) == EMR_HEADER &&
         DwordAt(file, kSignatureOffset) == ENHMETA_SIGNATURE;
}

class SpoolReader {
 public:
  SpoolReader(std::span<const BYTE> file, EmfDocument& document, std::string& error)
      : file_(file), document_(document), error_(error) {}

  bool Read() {
    if (!ReadHeader()) return false;
    size_t index = 1;
    for (size_t at = next_; at < file_.size(); ++index) {
      if (!ReadRecord(index, at)) return false;
    }
    if (document_.pages.empty()) return Fail("the spool file holds no pages");
    return true;
  }

 private:
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }
  bool FailAt(size_t index, const char* name, size_t at, const std::string& what) {
    return Fail("record " + std::to_string(index) + " (" + name + ") at offset " + Hex(at) + ": " + what);
  }

  bool ReadHeader() {
    if (file_.size() < kSpoolHeaderSize) return Fail("the spool header is cut short");
    const DWORD size = DwordAt(file_, 4), docName = DwordAt(file_, 8), output = DwordAt(file_, 12);
    if (size < kSpoolHeaderSize || size > file_.size())
      return Fail("the spool header's size " + std::to_string(size) + " does not fit the file");
    if ((docName != 0 && docName >= size) || (output != 0 && output >= size))
      return Fail("the spool header's names lie outside it");
    next_ = (static_cast<size_t>(size) + 3) / 4 * 4;
    return true;
  }

  // Warns once for each kind of record skipped.
  void Warn(const std::string& warning) {
    if (warned_.insert(warning).second) document_.warnings.push_back(warning);
  }

  bool ReadRecord(size_t index, size_t& at) {
    if (file_.size() - at < kRecordHeadSize)
      return Fail("record " + std::to_string(index) + " at offset " + Hex(at) + ": cut short (" +
                  std::to_string(file_.size() - at) + " bytes left)");
    const DWORD id = DwordAt(file_, at), size = DwordAt(file_, at + 4);
    const SpoolRecordType* type = FindType(id);
    const std::string unknown = "type " + Hex(id);
    const char* name = type ? type->name : unknown.c_str();
    const size_t dataAt = at + kRecordHeadSize;
    if (size > file_.size() - dataAt)
      return FailAt(index, name, at, "its " + std::to_string(size) + " bytes of data run past the end of the file");
    const std::span<const BYTE> data = file_.subspan(dataAt, size);
    const size_t start = at;
    at = std::min(file_.size(), dataAt + (static_cast<size_t>(size) + 3) / 4 * 4);
    if (!type) {
      Warn("skipped records of unknown type " + Hex(id));
      return true;
    }
    switch (type->kind) {
      case SpoolKind::Page:
        if (data.empty()) return FailAt(index, name, start, "it holds no metafile");
        document_.pages.push_back(EmfPage{data, dataAt, settings_});
        pageStarts_.insert(start);
        return true;
      case SpoolKind::PageOffset: {
        unsigned long long back = 0;
        if (data.size() < sizeof back) return FailAt(index, name, start, "its offset needs 8 bytes of data");
        std::memcpy(&back, data.data(), sizeof back);
        if (back == 0 || back > start || pageStarts_.count(start - static_cast<size_t>(back)) == 0)
          return FailAt(index, name, start, "its offset " + Hex(back) + " points at no page before it");
        return true;
      }
      case SpoolKind::Settings:
        return ReadSettings(index, name, start, data);
      case SpoolKind::Font:
      case SpoolKind::FontOffset:
        Warn(std::string("skipped font records (") + name + ") — text comes later");
        return true;
      case SpoolKind::PreStartPage:
        if (data.size() < 2 * sizeof(DWORD)) return FailAt(index, name, start, "it needs 8 bytes of data");
        if (DwordAt(data, 4) != 0) Warn("EPS pages (EMRI_PRESTARTPAGE) are played as ordinary pages");
        return true;
      case SpoolKind::PostScript:
        Warn("skipped PostScript job data (EMRI_PS_JOB_DATA): the printer takes no PostScript");
        return true;
    }
    return true;
  }

  // A settings record is a DEVMODEW whose own sizes fit the record's data.
  bool ReadSettings(size_t index, const char* name, size_t start, std::span<const BYTE> data) {
    constexpr size_t kSizes = offsetof(DEVMODEW, dmFields);  // up to dmSize and dmDriverExtra
    if (data.size() < kSizes + sizeof(DWORD))
      return FailAt(index, name, start, "its " + std::to_string(data.size()) + " bytes hold no settings record");
    WORD size = 0, extra = 0;
    std::memcpy(&size, data.data() + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, data.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    if (size < kSizes + sizeof(DWORD) || static_cast<size_t>(size) + extra > data.size())
      return FailAt(index, name, start,
                    "its settings record of " + std::to_string(size) + " + " + std::to_string(extra) +
                        " bytes does not fit its " + std::to_string(data.size()) + " bytes");
    settings_ = data.first(static_cast<size_t>(size) + extra);
    return true;
  }

  std::span<const BYTE> file_;
  EmfDocument& document_;
  std::string& error_;
  size_t next_ = 0;
  std::span<const BYTE> settings_;
  std::set<size_t> pageStarts_;
  std::set<std::string> warned_;
};

}  // namespace

bool ReadEmfDocument(std::span<const BYTE> file, EmfDocument& document, std::string& error) {
  document = EmfDocument{};
  if (IsSingleMetafile(file)) {
    document.pages.push_back(EmfPage{file, 0, {}});
    return true;
  }
  if (file.size() >= sizeof(DWORD) && DwordAt(file, 0) == kSpoolVersion) {
    document.spoolFile = true;
    return SpoolReader(file, document, error).Read();
  }
  error = file.empty() ? "the file is empty" : "neither an enhanced metafile nor an EMF spool file";
  return false;
}

}  // namespace zktm
