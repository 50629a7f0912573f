// The UD keys of the model files: the model's default settings, read into UDSETTINGS.
#pragma once

#include <span>

#include "field_keys.h"
#include "model_types.h"

// One row per UD key, in the order of their sections.
std::span<const FIELDKEY> UdKeys();

// The built-in UDSETTINGS: every key at its built-in default, the driver name empty.
void GetBuiltinUdSettings(UDSETTINGS& settings);

// Reads the UD keys of DefaultFile over the built-in settings, then those of CustomFile
// over the result (either path may be empty).
void ReadUdSettings(LPCWSTR defaultFile, LPCWSTR customFile, UDSETTINGS& settings);
