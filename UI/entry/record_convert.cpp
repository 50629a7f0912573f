// The record conversion rule.
#include "record_convert.h"

#include <algorithm>
#include <cstring>

namespace {

// The specification version of each public-part size the platform has had.
struct SPECSIZE {
  WORD size;
  WORD version;
};
constexpr SPECSIZE kSpecSizes[] = {{188, 0x320}, {212, 0x400}, {220, 0x401}};

const SPECSIZE* SpecOfSize(WORD size) {
  for (const SPECSIZE& row : kSpecSizes)
    if (row.size == size) return &row;
  return nullptr;
}

}  // namespace

DWORD RecordSize(const DEVMODEW& record) { return DWORD{record.dmSize} + record.dmDriverExtra; }

bool IsConvertibleInput(const DEVMODEW& in) { return SpecOfSize(in.dmSize) || in.dmSpecVersion != 0; }

void ConvertRecord(const DEVMODEW& in, DEVMODEW& out) {
  // The output's header is saved first because the public copy overwrites it with the input's.
  const WORD outSize = out.dmSize;
  const WORD outExtra = out.dmDriverExtra;
  WORD outSpec = out.dmSpecVersion;
  const WORD outDriverVersion = out.dmDriverVersion;
  // A size in the table decides the version: an output of 212 bytes gets 0x400 whatever it held.
  if (const SPECSIZE* row = SpecOfSize(outSize)) outSpec = row->version;

  const BYTE* from = reinterpret_cast<const BYTE*>(&in);
  BYTE* to = reinterpret_cast<BYTE*>(&out);
  std::memmove(to, from, std::min(in.dmSize, outSize));
  // Each private part starts after its own public part: with an input of 220 bytes and an output
  // of 188, bytes from offset 220 land at offset 188.
  std::memmove(to + outSize, from + in.dmSize, std::min(in.dmDriverExtra, outExtra));
  out.dmSize = outSize;
  out.dmDriverExtra = outExtra;
  out.dmSpecVersion = outSpec;
  out.dmDriverVersion = outDriverVersion;
}
