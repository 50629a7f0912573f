// What metafile playback tells its own tools and tests beyond the platform's interfaces:
// why the last playback failed, and the records it skipped. Driver code never includes
// this header.
#pragma once

#include <functional>
#include <string>

#include "platform.h"

namespace zk {

// The one line that says why the last PlayEnhMetaFile or SetEnhMetaFileBits on this
// thread failed, naming the record and its offset in the file
// ("record 12 (EMR_STRETCHDIBITS) at offset 0x1f4: bits extend past the record");
// empty when it succeeded.
ZKAPI std::string LastMetafileError();

// Receives the warnings of playback on this thread: one per kind of record skipped
// (unknown, or not played by this client). An empty function drops them.
ZKAPI void SetMetafileWarnings(std::function<void(const std::string& warning)> sink);

}  // namespace zk
