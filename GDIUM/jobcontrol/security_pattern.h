// The security-pattern data of a job: the resource block that describes the pattern over
// the pages and the line that lets a password print without it.
#pragma once

#include <span>
#include <string_view>

#include "windows.h"

struct PDEV;

// The blocks for a model that prints security patterns, unless the job goes to a file:
// the trusted-region block, the fill-data block or the protection block by the settings,
// then the password line when the settings allow it. FALSE when a write failed.
BOOL WriteSecurityPatternData(PDEV& pdev);

// The password's transmitted form as the printer expects it: the bytes before the first
// zero byte, when they are exactly 20 hexadecimal digits.
bool IsWirePassword(std::span<const BYTE> bytes);

// The document name the protection block describes: the job name without the leading
// application name ("Microsoft Word - " and its kin) when something follows it, cut to 255
// bytes.
std::string_view ProtectedDocumentName(std::string_view jobName);
