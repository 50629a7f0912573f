#include "raster/clip_to_page.h"

PageClip::PageClip(PDEV&, const RECTL&, CLIPOBJ* callerClip) : clip_(callerClip), caller_(callerClip) {}
PageClip::~PageClip() = default;
