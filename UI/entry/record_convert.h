// Copying a settings record into another of a different shape, as DrvConvertDevMode and
// the document-properties service do.
#pragma once

#include "windows.h"

// dmSize + dmDriverExtra.
DWORD RecordSize(const DEVMODEW& record);

// The output keeps its own dmSize, dmDriverExtra and dmDriverVersion, with the
// specification version its size stands for; it takes the input's public part up to the
// smaller dmSize and the input's private part up to the smaller dmDriverExtra. The output
// must hold RecordSize(out) bytes and the input RecordSize(in).
void ConvertRecord(const DEVMODEW& in, DEVMODEW& out);

// A public part of one of the platform's sizes (188, 212, 220), or any other size with a
// specification version.
bool IsConvertibleInput(const DEVMODEW& in);
