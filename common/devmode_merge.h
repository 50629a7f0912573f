// Merging a settings record from outside (an application's, the spooler's, another
// driver's, an older version's) into this driver's defaults, and the constraint pass the
// property pages also run before they store a record.
#pragma once

#include <cstddef>

#include "devmode_layout.h"
#include "model_view.h"
#include "paper_lookup.h"

// What differs between the two libraries' merges.
struct MERGECONTEXT {
  // The user paper lists; none in the rendering library, which judges every paper its
  // model lacks as a custom size carried by the record.
  const USERLISTS* lists;
  // The user-interface library rebuilds the colour appearance blocks from the data files;
  // the rendering library keeps the blocks it is given.
  bool rebuildColourBlocks;
};

// Merges `inputBytes` bytes of `input` (any record, or none) into `working`, which holds
// this driver's defaults, then validates it. Never reads past `inputBytes` nor past the
// input's own sizes. `view` (optional) receives the model's view with the finisher bit of
// the merged record's options. FALSE only when the working record's model is not loaded;
// the working record is then left as it was.
BOOL MergeDevmode(DRVDEVMODE& working, const void* input, size_t inputBytes, const MERGECONTEXT& context,
                  MODELVIEW* view = nullptr);

// The merge on the view of the working record's model that the caller already has; the
// view's finisher bit follows the merged options.
void MergeDevmodeInView(DRVDEVMODE& working, const void* input, size_t inputBytes, const MERGECONTEXT& context,
                        MODELVIEW& view);

// The constraints between settings: super-long and security-pattern ranges, layout reset
// for user sizes, source against paper, media against source, output and finishing,
// envelopes. `lists` as for the merge.
void ValidateDevmode(DRVDEVMODE& record, const MODELVIEW& view, const USERLISTS* lists);
