// The pieces every PJL block of a job is made of: formatted lines, ON/OFF settings, the
// universal exit language and raw blocks.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "core/format_command.h"
#include "windows.h"

struct PDEV;

// One line composed by the command formatter, then a line feed. FALSE when the line does
// not compose (a missing argument, longer than a line may be) or the output has failed.
BOOL WritePjl(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args = {});
// The same without the line feed, for lines whose end is part of the format or a value.
BOOL WritePjlText(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args = {});
// "<setting>ON" or "<setting>OFF", e.g. WritePjlSwitch(pdev, "@PJL SET QORAUTOTRAYSWITCH=", true).
BOOL WritePjlSwitch(PDEV& pdev, LPCSTR setting, bool on);
// Universal exit language: ESC%-12345X leaves whatever language the printer is in.
BOOL WriteUel(PDEV& pdev);
// Bytes an escape brought, unchanged (nothing for an empty block).
BOOL WriteRawBlock(PDEV& pdev, std::span<const BYTE> bytes);
