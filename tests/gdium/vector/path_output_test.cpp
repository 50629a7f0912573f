// Paths as HP-GL/2: encoded polylines, Béziers, polygon mode, the one-dot rectangle
// shortcut, ellipses and the edge-only polygons of clipped strokes. Paths are built with
// the engine's path calls (28.4 fixed point) on the hand-built PDEV: a device point (x, y)
// is the plotter point (x, 6600 - y).
#include <array>
#include <functional>
#include <memory>

#include "vector/hpgl_output.h"
#include "vector/line_attributes.h"
#include "vector/path_output.h"
#include "vector_fixture.h"
#include "zk/engine.h"

namespace {

using vectortest::VectorTest;


POINTFIX Fix(double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; }

struct PathDeleter {
  void operator()(PATHOBJ* path) const { EngDeletePath(path); }
};

// A path built figure by figure with the engine's calls.
class TestPath {
 public:
  TestPath() : path_(EngCreatePath()) {}
  TestPath& Move(double x, double y) {
    EXPECT_TRUE(PATHOBJ_bMoveTo(path_.get(), Fix(x, y)));
    return *this;
  }
  TestPath& Lines(std::vector<POINTFIX> points) {
    EXPECT_TRUE(PATHOBJ_bPolyLineTo(path_.get(), points.data(), static_cast<ULONG>(points.size())));
    return *this;
  }
  TestPath& Beziers(std::vector<POINTFIX> points) {
    EXPECT_TRUE(PATHOBJ_bPolyBezierTo(path_.get(), points.data(), static_cast<ULONG>(points.size())));
    return *this;
  }
  TestPath& Close() {
    EXPECT_TRUE(PATHOBJ_bCloseFigure(path_.get()));
    return *this;
  }
  PATHOBJ* Get() const { return path_.get(); }

 private:
  std::unique_ptr<PATHOBJ, PathDeleter> path_;
};

// The encoded-polyline bytes of relative moves (dx, dy in plotter axes).
std::string Moves(std::initializer_list<LONG> numbers) {
  std::string bytes;
  for (const LONG n : numbers) {
    std::array<BYTE, kMaxEncodedNumber> out;
    const size_t length = EncodePolylineNumber(n, out);
    bytes.append(reinterpret_cast<const char*>(out.data()), length);
  }
  return bytes;
}

class PathOutputTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
    Take();
  }
  void PolygonMode() { Pdev().hpgl.pathState |= kPathPolygonMode; }
  // The stream, checked to decode without errors as HP-GL/2.
  std::string Written() {
    const std::string stream = Take();
    const auto items = DecodedHpgl(stream);
    EXPECT_EQ(FirstError(items), nullptr) << FirstError(items)->text;
    return stream;
  }
  // The fixture enters HP-GL/2 before each test: the decoder has to be told.
  static std::vector<zkdecode::Item> DecodedHpgl(const std::string& stream) {
    return Decoded(std::string("\x1B%0B") + stream);
  }
  // A thin solid pen, the fill type the shortcut must restore, and the pen's screen.
  void ThinSolidPen(LONG screenType = 0, LONG screenLevel = 0) {
    zk::engine::LineAttributes line;
    line.attrs.elWidth.l = 1;
    ASSERT_TRUE(SetLineAttributes(Pdev(), line.Get(), nullptr));
    ASSERT_TRUE(SetScreenedVectors(Pdev(), screenType, screenLevel));
    ASSERT_TRUE(SetFillType(Pdev(), 3, 5, 45));
    Take();
  }
};

// An open polyline: PU at the start, line points rounded up, one encoded polyline.
TEST_F(PathOutputTest, OpenPolylineIsOneEncodedPolyline) {
  const TestPath path = std::move(TestPath().Move(100.25, 200).Lines({Fix(150, 200), Fix(150.5, 260)}));
  ASSERT_TRUE(WritePath(Pdev(), path.Get(), TRUE));
  const std::string stream = Written();
  EXPECT_EQ(stream, "PU101,6400PE" + Moves({49, 0, 1, -60}) + ";");
  const auto items = DecodedHpgl(stream);
  const auto pe = FindHpgl(items, "PE");
  ASSERT_EQ(pe.size(), 1u);
  EXPECT_EQ(pe[0]->numbers, (std::vector<double>{49, 0, 1, -60}));
  EXPECT_EQ(Pdev().hpgl.current.x, 151);
  EXPECT_EQ(Pdev().hpgl.current.y, 260);
}

// Polygon mode: PM0 once, closing lines back to each start, PM1; between the sub-paths;
// the caller ends the polygon.
TEST_F(PathOutputTest, ClosedPolygonWithTwoSubpaths) {
  PolygonMode();
  TestPath path;
  path.Move(100, 100).Lines({Fix(200, 100), Fix(200, 200)}).Close();
  path.Move(300, 300).Lines({Fix(400, 300), Fix(400, 400)}).Close();
  ASSERT_TRUE(WritePath(Pdev(), path.Get(), FALSE));
  EXPECT_EQ(Written(), "PU100,6500PM0PE" + Moves({100, 0, 0, -100, -100, 100}) + ";PM1;PU300,6300PE" +
                           Moves({100, 0, 0, -100, -100, 100}) + ";");
  EXPECT_EQ(Pdev().hpgl.pathState, DWORD{kPathPolygonMode}) << "only the caller's bit outlives the path";
}

// Béziers go out absolute, three points each, rounded down; lines after them continue
// from the curve's end.
TEST_F(PathOutputTest, BeziersAndLinesInOneSubpath) {
  TestPath path;
  path.Move(0.75, 0)
      .Beziers({Fix(10.5, 0), Fix(20, 10), Fix(20, 20), Fix(20, 30), Fix(10, 40), Fix(0, 40)})
      .Lines({Fix(0, 30)})
      .Beziers({Fix(0, 25), Fix(5, 20), Fix(10, 20)})
      .Close();
  ASSERT_TRUE(WritePath(Pdev(), path.Get(), FALSE));
  EXPECT_EQ(Written(), "PU0,6600PDBZ10,6600,20,6590,20,6580,20,6570,10,6560,0,6560PE" + Moves({0, 10}) +
                           ";BZ0,6575,5,6580,10,6580PE" + Moves({-10, 20}) + ";");
}

// A Bézier batch that is not a multiple of three is refused before anything is written,
// even when an earlier sub-path was fine.
TEST_F(PathOutputTest, BezierCountNotAMultipleOfThreeWritesNothing) {
  POINTFIX line[] = {Fix(0, 0), Fix(10, 0)};
  POINTFIX curve[] = {Fix(0, 0), Fix(10, 0), Fix(10, 10), Fix(0, 10), Fix(5, 5)};
  const PATHDATA records[] = {
      {PD_BEGINSUBPATH | PD_ENDSUBPATH, 2, line},
      {PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, 5, curve},  // start + 4
  };
  PolygonMode();
  EXPECT_FALSE(WritePathRecords(Pdev(), records, FALSE));
  EXPECT_EQ(Take(), "") << "no PM0 to close";
  // The first sub-path alone is fine; a batch that begins nothing cannot start a path.
  EXPECT_TRUE(WritePathRecords(Pdev(), std::span(records, 1), FALSE));
  Take();
  const PATHDATA headless[] = {{PD_ENDSUBPATH, 2, line}};
  EXPECT_FALSE(WritePathRecords(Pdev(), headless, FALSE));
  EXPECT_EQ(Take(), "");
}

// A one-dot solid rectangle outline: four one-dot RR fills in the fill type that paints
// like the pen's screen, the previous fill type restored.
TEST_F(PathOutputTest, OneDotRectangleBecomesFourFills) {
  struct Case {
    LONG screenType;
    LONG screenLevel;
    std::string fill;
  };
  const Case cases[] = {{0, 0, "FT;"}, {1, 0, "FT10,0"}, {22, 7, "FT22,7"}};
  const TestPath path =
      std::move(TestPath().Move(100, 100).Lines({Fix(200, 100), Fix(200, 150), Fix(100, 150)}).Close());
  for (size_t i = 0; i < std::size(cases); ++i) {
    ThinSolidPen(cases[i].screenType, cases[i].screenLevel);
    ASSERT_TRUE(WritePath(Pdev(), path.Get(), TRUE)) << "row " << i;
    EXPECT_EQ(Written(), cases[i].fill + "PU100,6500RR101,-1" + "PU200,6500RR1,-51" + "PU100,6450RR101,-1" +
                             "PU100,6500RR1,-51" + "FT3,5,45")
        << "row " << i;
  }
}

// Anything else about the path or the pen draws the outline as a path.
TEST_F(PathOutputTest, RectangleShortcutOnlyForOneDotSolidOutlines) {
  const auto rectangle = [] {
    return std::move(TestPath().Move(100, 100).Lines({Fix(200, 100), Fix(200, 150), Fix(100, 150)}).Close());
  };
  struct Case {
    const char* name;
    TestPath path;
    BOOL allowed;
    std::function<void(PDEV&)> pen;
  };
  const auto none = [](PDEV&) {};
  Case cases[] = {
      {"a fill", rectangle(), FALSE, none},
      {"dashed", rectangle(), TRUE, [](PDEV& p) { SetLineType(p, 1, 256, 1); }},
      {"two dots wide", rectangle(), TRUE, [](PDEV& p) {
         zk::engine::LineAttributes line;
         line.attrs.elWidth.l = 2;
         SetLineAttributes(p, line.Get(), nullptr);
       }},
      {"lines adjusted", rectangle(), TRUE, [](PDEV& p) { p.devmode.DetailFlags = 0x8; }},
      {"slanted", std::move(TestPath().Move(100, 100).Lines({Fix(200, 110), Fix(200, 150), Fix(100, 150)}).Close()),
       TRUE, none},
      {"not closed", std::move(TestPath().Move(100, 100).Lines({Fix(200, 100), Fix(200, 150), Fix(100, 150)})), TRUE,
       none},
      {"five points", std::move(TestPath().Move(100, 100).Lines({Fix(200, 100), Fix(200, 150), Fix(100, 150),
                                                                  Fix(100, 100)}).Close()),
       TRUE, none},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetHpglState(Pdev().hpgl);
    Pdev().devmode.DetailFlags = 0;
    ThinSolidPen();
    cases[i].pen(Pdev());
    Take();
    ASSERT_TRUE(WritePath(Pdev(), cases[i].path.Get(), cases[i].allowed)) << "row " << i << " " << cases[i].name;
    const auto items = DecodedHpgl(Written());
    EXPECT_EQ(FindHpgl(items, "RR").size(), 0u) << "row " << i << " " << cases[i].name;
    EXPECT_EQ(FindHpgl(items, "PE").size(), 1u) << "row " << i << " " << cases[i].name;
  }
}

// The ellipse: IP on its box, the scale through the cache, so that the caller's return to
// dots is sent.
TEST_F(PathOutputTest, EllipseScalesACircleIntoItsBox) {
  ASSERT_TRUE(SetScale(Pdev(), 600, 600));
  Take();
  PolygonMode();
  TestPath path;
  path.Move(300, 250).Beziers({Fix(300, 300), Fix(200, 300), Fix(100, 300), Fix(100, 250), Fix(100, 200),
                               Fix(300, 200)});
  path.Close();
  ASSERT_TRUE(WriteEllipse(Pdev(), path.Get()));
  // (100, 300) and (300, 200) in plotter units: × 1016 / 600.
  EXPECT_EQ(Written(), "IP169,10668,508,10837;SC0,2,0,2;PU1,1PM0CI1");
  ASSERT_TRUE(SetInputPoints(Pdev(), 0, 0, 1016, 1016));
  ASSERT_TRUE(SetScale(Pdev(), 600, 600));
  EXPECT_EQ(Take(), "IP0,0,1016,1016;SC0,600,0,600;");

  TestPath flat;
  flat.Move(100, 200).Lines({Fix(300, 200)});
  EXPECT_FALSE(WriteEllipse(Pdev(), flat.Get()));
  EXPECT_EQ(Take(), "");
}

// A clipped stroke's outline: each sub-path forward and back, so that its polygon has no
// area; a closed one returns by its closing line.
TEST_F(PathOutputTest, ClipPolygonGoesThereAndBack) {
  PolygonMode();
  TestPath path;
  path.Move(100, 100).Lines({Fix(200, 100), Fix(200, 200)});
  path.Move(300, 300).Lines({Fix(400, 300)}).Lines({Fix(400, 400)}).Close();
  ASSERT_TRUE(WriteClipPolygon(Pdev(), path.Get()));
  EXPECT_EQ(Written(), "PU100,6500PM0PE" + Moves({100, 0, 0, -100, 0, 100, -100, 0}) + ";PM1;PU300,6300PE" +
                           Moves({100, 0, 0, -100, -100, 100}) + ";");

  TestPath curved;
  curved.Move(0, 0).Beziers({Fix(1, 1), Fix(2, 2), Fix(3, 3)});
  EXPECT_FALSE(WriteClipPolygon(Pdev(), curved.Get()));
  EXPECT_EQ(Take(), "");
}

}  // namespace
