// Writes EMF spool files, the form in which a print spooler keeps an application's
// pages: the spool header with the document's name, then each page's metafile in a page
// content record followed by the record that points back to it, and settings records
// where the application changed them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zkemf {

// Spool record types.
enum SpoolRecordType : std::uint32_t {
  kSpoolDevmode = 3,        // EMRI_DEVMODE
  kSpoolMetafileData = 12,  // EMRI_METAFILE_DATA
  kSpoolMetafileExt = 13,   // EMRI_METAFILE_EXT
};
inline constexpr std::uint32_t kSpoolVersion = 0x00010000;

class SpoolWriter {
 public:
  // An empty name is left out of the header (its offset is 0).
  explicit SpoolWriter(std::u16string documentName, std::u16string outputName = {});

  // A settings record (DEVMODEW with its private part) for the pages that follow.
  void AddDevmode(std::span<const std::uint8_t> devmode);
  // One page: a whole metafile, header to end record.
  void AddPage(std::span<const std::uint8_t> metafile);

  std::vector<std::uint8_t> Bytes() const;

 private:
  std::vector<std::uint8_t> header_;
  std::vector<std::uint8_t> records_;
};

}  // namespace zkemf
