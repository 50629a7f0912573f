// Whether the printer can draw a pen under the world transform of a stroke: HP-GL/2 pens
// are round and of one width, so only transforms that keep a round pen round qualify.
#pragma once

#include "windows.h"
#include "winddi.h"

// TRUE without a transform, for the identity (with or without an offset) and for a
// scaling by one positive factor on both axes; FALSE for rotations, shears, mirrors,
// unequal scalings and a transform the engine cannot give.
BOOL KeepsPenShape(XFORMOBJ* transform);
