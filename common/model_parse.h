// A model's description read from its two model files (the user-interface library's
// work; the rendering library only loads caches).
#pragma once

#include "model_files.h"
#include "model_types.h"

// Fills `info` (zeroed first) from the model files: [PRINTERINFO] and its lists, the
// CAPFLAGS Yes/No keys, [DITHER], the UD keys, [SUBSTTABLE], [USERFREESIZE],
// [PaperSourceType] (one mask per row of a paper table of `paperRows` rows) and
// [AllMediatype]; the capability file gives the compression values. Every index is in
// range afterwards (SanitizeModelInfo).
void ParseModelInfo(const MODELFILES& files, LPCWSTR driverName, int paperRows, MODELINFO& info);
