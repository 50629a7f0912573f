// Cache images decoded through the structures: the fields in which two images differ,
// by name ("info.paper.rows[3]: expected 5, got 7"), rather than a hex dump. Bytes no
// field covers are compared too and reported by offset.
#pragma once

#include <string>
#include <vector>

namespace zktest {

std::vector<std::string> DiffModelCaches(const std::string& expected, const std::string& actual);
std::vector<std::string> DiffCommonCaches(const std::string& expected, const std::string& actual);

// The differences as lines, at most `limit` of them, for a failure message.
std::string DescribeDiff(const std::vector<std::string>& differences, size_t limit = 40);

}  // namespace zktest
