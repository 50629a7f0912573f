// An EMF document as zktm print plays it: the file read, each page's metafile loaded,
// where each picture lands on its page, and the settings record each page prints with.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "emf_document.h"
#include "settings_record.h"
#include "windows.h"

namespace zktm {

struct MetafileDeleter {
  void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
using Metafile = std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, MetafileDeleter>;

struct EmfJob {
  std::string path;                 // as the user gave it; errors name it
  std::u16string name;              // the file's name: the job's document name
  std::vector<BYTE> bytes;          // the whole file
  EmfDocument document;             // pages pointing into `bytes`
  std::vector<Metafile> metafiles;  // one for each page
};

// Reads the document at `path` (a file of this machine, not of the root) and loads its
// pages; false after reporting in one line what is wrong.
bool LoadEmfJob(const std::string& path, EmfJob& job);

// Why the last metafile call failed: the record and offset playback names, else the
// platform's error.
std::string MetafileFailure();

// The line that says why playing page `page` failed: the page and where its metafile
// starts in a spool file, then `what`.
std::string PageFailure(const EmfJob& job, size_t page, const std::string& what);

// Where page `page`'s picture is played on `dc` (a page just started, in its units):
// a spool file's page fills the printable area, as a print processor places one page a
// sheet; a single metafile keeps the size of its frame from the printable area's top
// left corner, made smaller with its proportions kept when it does not fit.
RECT PictureFrame(HDC dc, const EmfJob& job, size_t page);

// The record a page of a spool file prints with: the page's own record merged by the
// driver of `printer`, then the user's --set changes (their values taken from `job`, the
// job's merged record) laid over it and merged again; false with the last error set.
bool PageSettings(const std::u16string& printer, std::span<const BYTE> page, const DRVDEVMODE& job,
                  const std::vector<SettingChange>& changes, DRVDEVMODE& merged);

}  // namespace zktm
