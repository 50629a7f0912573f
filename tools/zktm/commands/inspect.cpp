// zktm inspect: decodes a job stream and prints it one item a line, each with its byte
// offset; --raster adds every decoded raster row.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "decode/item_lookup.h"
#include "decode/item_text.h"
#include "decode/job_decoder.h"

namespace zktm {
namespace {

// A flag only. It asks both the decoder and the item printer for raster rows.
const OptionSpec kInspectOptions[] = {
    {"--raster", nullptr, nullptr, false,
     "also print each decoded raster row: its bytes in hex up to 32 bytes, else its length and digest"},
};

// Reads the job, decodes it into items and prints a line for every item, even when the stream is
// malformed. The exit code fails only if the decoder produced an Error item.
int RunInspect(const ParsedArgs& args) {
  if (args.positionals.empty()) throw UsageError{"inspect: a JOB file is needed"};
  const std::string& path = args.positionals.front();
  std::vector<std::uint8_t> job;
  if (!ReadInputFile(path, "a job", job)) return kExitFailed;

  const bool rows = args.Has("--raster");
  zkdecode::DecodeOptions options;
  // Rows are kept by the decoder only when --raster will print them.
  options.raster.keepRows = rows;
  const std::vector<zkdecode::Item> items = zkdecode::Decode(job, options);
  for (const std::string& line : zkdecode::ItemLines(items, {.offsets = true, .rows = rows})) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  // The listing is flushed before any error is reported, so it is out ahead of the error line.
  std::fflush(stdout);
  // Only the first error is described with its offset. The others are counted, so three errors end
  // with "(and 2 more errors)".
  const auto errors = zkdecode::FindKind(items, zkdecode::ItemKind::Error);
  if (errors.empty()) return kExitOk;
  ReportError(path, "malformed at offset " + std::to_string(errors.front()->offset) + ": " + errors.front()->text +
                        (errors.size() > 1 ? " (and " + std::to_string(errors.size() - 1) + " more errors)" : ""));
  return kExitFailed;
}

}  // namespace

const Command kInspectCommand = {"inspect",
                                 "inspect [--raster] JOB.prn",
                                 "decode a job: PJL, PCL escapes, raster blocks, HP-GL/2, font downloads",
                                 kInspectOptions,
                                 1,
                                 RunInspect};

}  // namespace zktm
