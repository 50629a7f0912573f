/*
 * Keeps the spool header and the records in two buffers. The constructor writes the header once,
 * AddDevmode and AddPage append records in call order, and Bytes joins the two. Each page record
 * is followed at once by a record holding the distance back to that page's start.
 */
#include "emfwriter/spool_writer.h"

#include <stdexcept>

#include "emfwriter/record_builder.h"

namespace zkemf {

namespace {

void WriteString(FieldWriter& out, const std::u16string& text) {
  for (char16_t unit : text) out.U16(unit);
  out.U16(0);
}

}  // namespace

SpoolWriter::SpoolWriter(std::u16string documentName, std::u16string outputName) {
  // The header is a record whose "type" is the version and whose size counts it whole.
  RecordBuilder header(header_, kSpoolVersion);
  const std::size_t documentOffset = header.Reserve();
  const std::size_t outputOffset = header.Reserve();
  // The offset stays 0 for an empty name; otherwise it is where the UTF-16 text begins, counted
  // from the header's first byte.
  if (!documentName.empty()) {
    header.SetOffsetHere(documentOffset);
    WriteString(header, documentName);
    header.Align();
  }
  if (!outputName.empty()) {
    header.SetOffsetHere(outputOffset);
    WriteString(header, outputName);
  }
  header.Finish();
}

void SpoolWriter::AddDevmode(std::span<const std::uint8_t> devmode) {
  if (devmode.empty()) throw std::invalid_argument("an empty settings record");
  RecordBuilder record(records_, kSpoolDevmode);
  record.Raw(devmode);
  record.Finish(SizeCounts::DataOnly);
}

void SpoolWriter::AddPage(std::span<const std::uint8_t> metafile) {
  if (metafile.empty()) throw std::invalid_argument("an empty page");
  const std::size_t pageStart = records_.size();
  {
    RecordBuilder page(records_, kSpoolMetafileData);
    page.Raw(metafile);
    page.Finish(SizeCounts::DataOnly);
  }
  const std::size_t pointerStart = records_.size();
  RecordBuilder pointer(records_, kSpoolMetafileExt);
  // A 100-byte metafile makes a 108-byte page record, so the pointer holds 108.
  pointer.U64(pointerStart - pageStart);  // counted back from this record to the page
  pointer.Finish(SizeCounts::DataOnly);
}

std::vector<std::uint8_t> SpoolWriter::Bytes() const {
  std::vector<std::uint8_t> file = header_;
  file.insert(file.end(), records_.begin(), records_.end());
  return file;
}

}  // namespace zkemf
