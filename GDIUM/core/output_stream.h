// The single byte stream that leaves the rendering library: every command is staged in the
// PDEV's 4096-byte output buffer, which reaches the printer through WritePrinter in full
// blocks, and partly filled only when a page or the document ends. Once a WritePrinter
// call fails, nothing more is written for the device context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "raster/row_writer.h"
#include "windows.h"

struct PDEV;

constexpr DWORD kOutputBufferSize = 4096;

// The output share of the PDEV. Every buffer is a GlobalAlloc block that lives from
// DrvStartDoc to DrvEndDoc (document_buffers.h) and moves to a new PDEV at a reset.
struct OUTPUTSTATE {
  BYTE* buffer;            // kOutputBufferSize bytes while a document is open
  DWORD filled;
  BYTE* command;           // the command buffer that raster rows and blocks are composed in
  DWORD commandSize;
  BYTE* lines[2];          // one 24-bit logical line each, for the raster encoders
  DWORD lineSize;
  BYTE* vectorLines[2];    // vector pipeline: page line size + 1 bytes each
  BYTE* vectorScratch;     // vector pipeline: page line size
  DWORD vectorLineSize;    // 3 x the longer side of the logical page
  BYTE* tiffScratch;       // the row writer's TIFF trials
  DWORD tiffScratchSize;
  RowWriterState rows;     // the transfer block being filled in the command buffer
  CHAR lastPrefix[8];      // the prefix of the last PCL escape, for escape combining
  BOOL lastFinal;          // whether that escape was closed with an upper-case letter
  BOOL hpglMode;           // the stream is in HP-GL/2
  DWORD switchEnd;         // fill count right behind the last mode switch still in the
                           // buffer, 0 when there is none
};

// Resets the escape combining of a new PDEV: its first escape always carries its prefix.
void InitOutputState(OUTPUTSTATE& output);

// Appends bytes; a full buffer goes out with one WritePrinter of kOutputBufferSize bytes.
// FALSE once the output has failed (the bytes that did not fit are dropped).
BOOL WriteOutput(PDEV& pdev, const void* bytes, size_t length);
BOOL WriteOutput(PDEV& pdev, std::string_view text);
// Writes the filled part of the buffer; an empty buffer is not written.
BOOL FlushOutput(PDEV& pdev);

// One PJL line from its parts; an absent part is skipped.
BOOL WritePjlLine(PDEV& pdev, LPCSTR head, LPCSTR tail, LPCSTR value);

// One parameterised PCL escape: `prefix` (left out when the previous escape had the same
// prefix and was not final), the value text, then `letter` in upper case when `final`. A
// letter of 0 writes nothing after the value.
BOOL WritePclCommand(PDEV& pdev, LPCSTR prefix, CHAR letter, LPCSTR value, BOOL final);
BOOL WritePclCommand(PDEV& pdev, LPCSTR prefix, CHAR letter, LONG value, BOOL final);

// The command-buffer form of an escape: prefix, the value as a signed decimal number
// (ESC&l-226Z) and the letter (upper case when final). The bytes appended, or -1 when the
// letter is not a lower-case ASCII letter, the prefix is longer than escape combining
// keeps (7 characters) or `room` is too small; nothing is written then.
int AppendCommand(BYTE* buffer, size_t room, LPCSTR prefix, LONG value, CHAR letter, BOOL final);

// Switches between PCL (FALSE) and HP-GL/2 (TRUE): ESC%0A and ESC%0B. A switch that
// would only undo the one at the end of the buffer (nothing written since, not yet sent)
// removes it instead.
BOOL SetHpglMode(PDEV& pdev, BOOL hpgl);
