#include "vector/line_attributes.h"

BOOL SetLineAttributes(PDEV&, const LINEATTRS*, XFORMOBJ*) { return FALSE; }
