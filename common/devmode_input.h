// The first steps of merging a record from outside: the input taken as a whole record of
// this driver's size, read within its bounds, and whether its private part is this
// driver's for the working record's model.
#pragma once

#include <cstddef>

#include "devmode_layout.h"

struct DEVMODEINPUT {
  DRVDEVMODE record;   // the input's bytes, zero after its end
  DWORD fields;        // the input's dmFields
  WORD privateBytes;   // private bytes the input holds (within its size and 4204)
  bool ours;           // this driver's record for the same model
};

// Reads at most `inputBytes` bytes of `input`, and at most its own dmSize + dmDriverExtra;
// `modelName` is the working record's model. An input too short to hold its size words
// is read as far as it goes.
void ReadDevmodeInput(const BYTE* input, size_t inputBytes, LPCWSTR modelName, DEVMODEINPUT& out);

// Takes from the input what every merge takes: the private part when the input is ours
// (its first privateBytes bytes, the rest stays as the working record has it), and the
// form name, dmLogPixels and dmBitsPerPel to dmDisplayFrequency whatever driver made it.
void TakeInputParts(DRVDEVMODE& working, const DEVMODEINPUT& input);
