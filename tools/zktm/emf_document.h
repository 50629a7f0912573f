// The pages of an EMF document: a single enhanced metafile is one page; an EMF spool file
// (what a print spooler keeps of a job) holds a metafile for each page, with the settings
// records the application changed between pages. Every size and offset is checked
// against the file here; the metafiles themselves are checked when they are loaded.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "windows.h"

namespace zktm {

struct EmfPage {
  std::span<const BYTE> metafile;  // the page's enhanced metafile
  size_t offset = 0;               // where it starts in the file
  std::span<const BYTE> settings;  // the settings record in force for the page; empty: the job's
};

struct EmfDocument {
  bool spoolFile = false;
  std::vector<EmfPage> pages;
  std::vector<std::string> warnings;  // one for each kind of record skipped
};

// The document in `file`, or false with `error` saying in one line what is wrong and
// where ("record 3 (EMRI_DEVMODE) at offset 0x40: ..."). The pages point into `file`.
bool ReadEmfDocument(std::span<const BYTE> file, EmfDocument& document, std::string& error);

}  // namespace zktm
