// Golden byte streams: a stream is compared with tests/golden/<name>.txt through the text
// of the job decoder (the lines `zktm inspect` prints, without offsets). With
// ZKTM_UPDATE_GOLDEN=1 in the environment the golden file is written instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace zktest {

// For tests/golden/<name>.txt; `name` may hold folders ("raster/a4_page").
::testing::AssertionResult MatchesGoldenStream(std::span<const std::uint8_t> stream, const std::string& name);

// The same against any golden file.
::testing::AssertionResult MatchesGoldenFile(std::span<const std::uint8_t> stream, const std::filesystem::path& golden);

}  // namespace zktest
