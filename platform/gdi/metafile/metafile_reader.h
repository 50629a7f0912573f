// Reading a metafile's bytes: the header checked and every record's size checked, once,
// when the metafile is made; the records walked afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gdi/metafile/playback.h"

namespace zk::gdi::emf {

struct Metafile {
  std::vector<BYTE> bytes;  // exactly the header's nBytes
  ENHMETAHEADER header{};   // fields the file's header lacks are zero
};

// Checks `size` bytes and keeps them; false with `error` naming the record and offset of
// the first fault: a header that is not a metafile's (type, signature, sizes, the
// description and pixel format inside it), a record whose size is below 8, not a multiple
// of 4 or past the end, or records that end without EMR_EOF.
bool ReadMetafile(const BYTE* data, size_t size, Metafile& out, std::string& error);

// Calls `visit` for each record from the header to EMR_EOF, in order, until it answers
// false; answers what the last call answered.
bool WalkRecords(const Metafile& metafile, const std::function<bool(const RecordReader&)>& visit);

}  // namespace zk::gdi::emf
