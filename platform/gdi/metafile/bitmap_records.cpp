// The bitmap records of a metafile. (Skeleton: not yet built.)
#include "gdi/metafile/playback.h"

namespace zk::gdi::emf {

bool PlayBitmapRecord(Playback&, const RecordReader&) { return true; }

}  // namespace zk::gdi::emf
