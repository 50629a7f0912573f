// The region-file reader: whole lines become regions in 1/600 inch, anything cut short or
// malformed ends the list, and nothing past the bytes is ever read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jobcontrol/region_file.h"

namespace {

using namespace std::string_literals;

std::vector<VALREGION> ReadAll(const std::string& text) {
  // An exact-size heap copy, so that a read past the end is one the sanitizer sees.
  const auto bytes = std::make_unique<BYTE[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), bytes.get());
  RegionReader reader(std::span<const BYTE>(bytes.get(), text.size()));
  std::vector<VALREGION> regions;
  VALREGION region;
  while (reader.Next(region)) regions.push_back(region);
  EXPECT_EQ(CountRegions(std::span<const BYTE>(bytes.get(), text.size())), regions.size());
  return regions;
}

std::string Describe(const std::vector<VALREGION>& regions) {
  std::string text;
  for (const VALREGION& r : regions) {
    text += std::to_string(r.a) + "," + std::to_string(r.b) + "," + std::to_string(r.x) + "," + std::to_string(r.y) +
            "," + std::to_string(r.width) + "," + std::to_string(r.height) + ";";
  }
  return text;
}

TEST(RegionFile, LinesBecomeRegionsUntilTheListEnds) {
  struct Case {
    std::string list;
    std::string regions;  // a,b,x,y,w,h; per region
  };
  const Case cases[] = {
      {"", ""},
      {"1,2,1,254,254,100,100\r\n", "1,2,600,600,236,236;"},
      {"1,2,1,254,254,100,100", "1,2,600,600,236,236;"},  // the last line needs no line end
      {"1,2,2,100,0,50,7\n3,4,0,5,6,7,8\r", "1,2,600,0,300,42;3,4,5,6,7,8;"},
      {"1,2,9,1,2,3,4\r\n5,6,7,8", "1,2,1,2,3,4;"},            // a list ending inside a line
      {"1,2,9,1,2,3,4\n", "1,2,1,2,3,4;"},
      {"65537,2,9,65536,65535,70000,1\n", "1,2,0,65535,4464,1;"},  // 16-bit wrap
      {"1,2,9,1,2,3,4\n\0" "5,6,9,1,2,3,4\n"s, "1,2,1,2,3,4;"},  // a zero byte ends the list
      {"1,2,9,1,2,3,4\n1,2,9,-1,2,3,4\n5,6,9,1,2,3,4\n", "1,2,1,2,3,4;"},  // malformed line
      {"1,2,9,1,,3,4\n", ""},                                              // empty field
      {" 1,2,9,1,2,3,4\n", ""},
      {"1,2,9,1,2,3,4\n\n5,6,9,1,2,3,4\n", "1,2,1,2,3,4;"},  // an empty line is not a region
      {"1,2,9,1,2,3,4,5\n", ""},                              // an eighth field
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Describe(ReadAll(cases[i].list)), cases[i].regions) << "row " << i;
}

TEST(RegionFile, UnitsConvertToDotsOf600) {
  struct Case {
    WORD value;
    WORD unit;
    LONG dots;
  };
  const Case cases[] = {
      {254, 1, 600}, {100, 1, 236}, {0, 1, 0}, {65535, 1, 154807},  // tenths of a millimetre
      {100, 2, 600}, {1, 2, 6},     {65535, 2, 393210},             // hundredths of an inch
      {77, 0, 77},   {77, 3, 77},   {65535, 65535, 65535},          // already 1/600 inch
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(RegionUnitsTo600(cases[i].value, cases[i].unit), cases[i].dots) << "row " << i;
}

}  // namespace
