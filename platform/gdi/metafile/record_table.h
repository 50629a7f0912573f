// The records the player knows: each type's name, the smallest size its fixed fields
// need and the function that plays it.
#pragma once

#include <string>

#include "gdi/metafile/playback.h"

namespace zk::gdi::emf {

using RecordPlayer = bool (*)(Playback& playback, const RecordReader& record);

struct RecordKind {
  DWORD type;
  const char* name;
  size_t minimumSize;  // the type and size included
  RecordPlayer play;   // none: skipped
  const char* skipped;  // without a player: why it is skipped (warned once), or none (silent)
};

// The row of `type`; nullptr for a type the player does not know.
const RecordKind* FindRecordKind(DWORD type);
// "EMR_POLYGON", or "record type 0x75" for an unknown one.
std::string RecordName(DWORD type);

// Plays one record: checks its size against its kind, skips what is not played (with a
// warning once per kind) and runs the player. False when the record is malformed.
bool PlayRecord(Playback& playback, const RecordReader& record);

}  // namespace zk::gdi::emf
