// Pens as HP-GL/2 line attributes: LA ends and joins, PW widths in millimetres, UL user
// patterns with their cache, and the pens HP-GL/2 cannot draw.
#include <cmath>
#include <limits>
#include <optional>

#include "vector/hpgl_output.h"
#include "vector/line_attributes.h"
#include "vector_fixture.h"
#include "zk/engine.h"

namespace {

using vectortest::VectorTest;

// A DetailFlags bit that lets geometry.scaling shrink pen widths: at scaling 500 a 4-dot cosmetic
// pen comes out as PW0.082 with this bit set, and as PW0.168 without it.
constexpr WORD kDriverExpand = 0x1;
// A DetailFlags bit that widens only thin pens: a 1-dot pen goes from PW0.039 to PW0.051, while a
// 3-dot pen stays at PW0.125.
constexpr WORD kAdjustLines = 0x8;

// The test's description of a pen. Get turns it into the engine's LineAttributes. The defaults are
// round ends and joins, a miter limit of 10 and a cosmetic width of 1.
struct Pen {
  FLONG flags = 0;
  ULONG end = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
  float miter = 10;
  float geometricWidth = 0;
  LONG cosmeticWidth = 1;
  std::vector<LONG> style;
  bool nullStyle = false;  // cstyle without an array

  // Only one member of the elWidth union is filled: the float for LA_GEOMETRIC pens and the LONG
  // otherwise. Style entries go in as LONGs. nullStyle is not applied here; the caller clears
  // pstyle itself after the call.
  zk::engine::LineAttributes Get() const {
    zk::engine::LineAttributes line;
    line.attrs.fl = flags;
    line.attrs.iEndCap = end;
    line.attrs.iJoin = join;
    line.attrs.eMiterLimit = miter;
    if (flags & LA_GEOMETRIC) {
      line.attrs.elWidth.e = geometricWidth;
    } else {
      line.attrs.elWidth.l = cosmeticWidth;
    }
    for (const LONG v : style) line.style.push_back(FLOAT_LONG{.l = v});
    return line;
  }
};

Pen Cosmetic(LONG width, std::vector<LONG> style = {}, FLONG flags = 0) {
  Pen pen;
  pen.flags = flags;
  pen.cosmeticWidth = width;
  pen.style = std::move(style);
  return pen;
}

// Setting LA_GEOMETRIC makes the width a float in world units, which the transform turns into
// dots.
Pen Geometric(float width, ULONG end = ENDCAP_ROUND, ULONG join = JOIN_ROUND, float miter = 10) {
  Pen pen;
  pen.flags = LA_GEOMETRIC;
  pen.geometricWidth = width;
  pen.end = end;
  pen.join = join;
  pen.miter = miter;
  return pen;
}

class LineAttributesTest : public VectorTest {
 protected:
  // The pen's instructions with every cache unknown, already in HP-GL/2; nullopt for FALSE.
  std::optional<std::string> Fresh(const Pen* pen, XFORMOBJ* transform = nullptr) {
    ResetHpglState(Pdev().hpgl);
    return Set(pen, transform);
  }
  // Unlike Fresh, this keeps the HP-GL/2 caches, so a run of calls shows only what each pen
  // changed. Take empties the stream first, so only SetLineAttributes' own output is returned.
  std::optional<std::string> Set(const Pen* pen, XFORMOBJ* transform = nullptr) {
    EXPECT_TRUE(SetHpglMode(Pdev(), TRUE));
    Take();
    // line must outlive the call, because line.Get() points into it.
    zk::engine::LineAttributes line;
    if (pen != nullptr) line = pen->Get();
    const BOOL ok = SetLineAttributes(Pdev(), pen != nullptr ? line.Get() : nullptr, transform);
    const std::string written = Take();
    if (!ok) {
      EXPECT_EQ(written, "") << "a refused pen writes nothing";
      return std::nullopt;
    }
    return written;
  }
  std::optional<std::string> Set(const Pen& pen) { return Set(&pen); }
};

TEST_F(LineAttributesTest, PensBecomeLineAttributes) {
  struct Case {
    const char* name;
    std::optional<Pen> pen;  // none: no line attributes
    WORD detailFlags;
    LONG scaling;
    std::string text;
  };
  const Case cases[] = {
      {"no attributes", std::nullopt, 0, 1000, "LA1,4,2,1,3,10PW0.262LT;"},
      {"cosmetic", Cosmetic(1), 0, 1000, "PW0.039LT;"},
      {"cosmetic width 0 counts as 1", Cosmetic(0), 0, 1000, "PW0.039LT;"},
      {"cosmetic 3 dots", Cosmetic(3), 0, 1000, "PW0.125LT;"},
      {"exact millimetres", Cosmetic(375), 0, 1000, "PW15.875LT;"},  // 375 × 25.4 / 600 = 15.875
      {"scaled to half", Cosmetic(4), kDriverExpand, 500, "PW0.082LT;"},
      {"scaling switched off", Cosmetic(4), 0, 500, "PW0.168LT;"},
      {"thin line adjusted", Cosmetic(1), kAdjustLines, 1000, "PW0.051LT;"},
      {"wide line not adjusted", Cosmetic(3), kAdjustLines, 1000, "PW0.125LT;"},
      {"round", Geometric(6), 0, 1000, "LA1,4,2,4,3,10PW0.254LT;"},
      {"square, bevel, low limit", Geometric(0, ENDCAP_SQUARE, JOIN_BEVEL, 0.5F), 0, 1000,
       "LA1,2,2,5,3,1PW0.039LT;"},
      {"butt, miter", Geometric(6, ENDCAP_BUTT, JOIN_MITER, 2.5F), 0, 1000, "LA1,1,2,1,3,2.5PW0.254LT;"},
      {"huge miter limit", Geometric(6, ENDCAP_BUTT, JOIN_MITER, 1e30F), 0, 1000, "LA1,1,2,1,3,32767PW0.254LT;"},
      {"geometric scaled", Geometric(6), kDriverExpand, 500, "LA1,4,2,4,3,10PW0.125LT;"},
      {"alternate", Cosmetic(1, {}, LA_ALTERNATE), 0, 1000, "PW0.039UL1,1,1;LT1,1,1;"},
      // 24 dots per style unit at 600 dpi; the pattern is the gaps' sum in millimetres.
      {"dash dot", Cosmetic(1, {3, 1}), 0, 1000, "PW0.039UL1,72,24;LT1,4.063,1;"},
      {"odd style goes out twice", Cosmetic(1, {2}), 0, 1000, "PW0.039UL1,48,48;LT1,4.063,1;"},
      {"starting with a gap", Cosmetic(1, {3, 1}, LA_STARTGAP), 0, 1000, "PW0.039UL1,24,72;LT1,4.063,1;"},
      {"odd, starting with a gap", Cosmetic(1, {1, 2, 3}, LA_STARTGAP), 0, 1000,
       "PW0.039UL1,48,72,24,48,72,24;LT1,12.191,1;"},
      {"twenty gaps", Cosmetic(1, std::vector<LONG>(20, 1)), 0, 1000,
       "PW0.039UL1,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24,24;LT1,20.316,1;"},
  };
  // Fresh resets the caches, but DetailFlags and scaling are plain PDEV fields, so each row sets
  // them before its pen.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Pdev().devmode.DetailFlags = c.detailFlags;
    Pdev().geometry.scaling = c.scaling;
    EXPECT_EQ(Fresh(c.pen ? &*c.pen : nullptr), c.text) << "row " << i << " " << c.name;
  }
}

// What HP-GL/2 cannot draw as asked is left to the engine: FALSE before anything is sent.
TEST_F(LineAttributesTest, RefusesPensItCannotDraw) {
  // These pens carry values the Cosmetic and Geometric helpers cannot set, so they are built field
  // by field.
  Pen styledGeometric = Geometric(6);
  styledGeometric.style = {2, 2};
  Pen unknownEnd = Geometric(6);
  unknownEnd.end = 3;
  Pen unknownJoin = Geometric(6);
  unknownJoin.join = 7;
  Pen missingArray = Cosmetic(1, {2, 2});
  missingArray.nullStyle = true;
  const struct {
    const char* name;
    Pen pen;
  } cases[] = {
      {"styled geometric", styledGeometric},
      {"unknown end", unknownEnd},
      {"unknown join", unknownJoin},
      {"negative width", Geometric(-1)},
      {"width not a number", Geometric(std::numeric_limits<float>::quiet_NaN())},
      {"miter limit not a number", Geometric(6, ENDCAP_BUTT, JOIN_MITER, std::numeric_limits<float>::quiet_NaN())},
      {"width too large", Geometric(1e30F)},
      {"negative cosmetic width", Cosmetic(-2)},
      {"21 gaps", Cosmetic(1, std::vector<LONG>(21, 1))},  // odd: 42 as sent
      {"22 gaps", Cosmetic(1, std::vector<LONG>(22, 1))},
      {"negative gap", Cosmetic(1, {2, -1})},
      {"no length", Cosmetic(1, {0, 0})},
      {"gap too long", Cosmetic(1, {std::numeric_limits<LONG>::max() / 2, 1})},
      {"pattern too long", Cosmetic(1, std::vector<LONG>(20, std::numeric_limits<LONG>::max() / 24))},
      {"style without its array", missingArray},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pen pen = cases[i].pen;
    zk::engine::LineAttributes line = pen.Get();
    LINEATTRS* attributes = line.Get();
    // pstyle is cleared after Get, so the style count stays non-zero while the array is missing.
    if (pen.nullStyle) attributes->pstyle = nullptr;
    // Each row starts with unknown caches and an emptied stream, so the check below sees only the
    // refused call's output.
    ResetHpglState(Pdev().hpgl);
    ASSERT_TRUE(SetHpglMode(Pdev(), TRUE));
    Take();
    EXPECT_FALSE(SetLineAttributes(Pdev(), attributes, nullptr)) << "row " << i << " " << cases[i].name;
    EXPECT_EQ(Take(), "") << "row " << i << " " << cases[i].name;
  }
}

// A geometric width is in world units: the transform's scale makes it device dots.
TEST_F(LineAttributesTest, GeometricWidthFollowsTheTransform) {
  const Pen pen = Geometric(3);
  zk::engine::Transform doubled(XFORML{2, 0, 0, 2, 0, 0});
  // A world width of 3 doubled is 6 dots, the same PW0.254 that Geometric(6) gives. Under the
  // identity it stays 3 dots, the PW0.125 of Cosmetic(3).
  EXPECT_EQ(Fresh(&pen, doubled.Get()), "LA1,4,2,4,3,10PW0.254LT;");  // 6 dots
  zk::engine::Transform identity;
  EXPECT_EQ(Fresh(&pen, identity.Get()), "LA1,4,2,4,3,10PW0.125LT;");
}

// Each instruction goes out only when its value changed; a dashed line drawn again keeps
// its pattern without a second UL, whatever came between.
TEST_F(LineAttributesTest, SendsOnlyWhatChanged) {
  const Pen dashed = Cosmetic(1, {3, 1});
  const Pen dotted = Cosmetic(1, {1, 1});
  // The caches are reset only once here, so every later expectation depends on all the calls
  // before it.
  ResetHpglState(Pdev().hpgl);
  EXPECT_EQ(Set(dashed), "PW0.039UL1,72,24;LT1,4.063,1;");
  EXPECT_EQ(Set(dashed), "");
  // The width is unchanged, so only LT goes out to end the dashed pattern.
  EXPECT_EQ(Set(Cosmetic(1)), "LT;");
  // The refused pen writes nothing, so the UL sent for dashed stays valid.
  EXPECT_EQ(Set(Cosmetic(1, std::vector<LONG>(22, 1))), std::nullopt);
  EXPECT_EQ(Set(dashed), "LT1,4.063,1;") << "the pattern is still the printer's";
  EXPECT_EQ(Set(dotted), "UL1,24,24;LT1,2.031,1;");
  // LA_ALTERNATE sends its own UL, which replaces the dotted pattern in pattern 1.
  EXPECT_EQ(Set(Cosmetic(1, {}, LA_ALTERNATE)), "UL1,1,1;LT1,1,1;");
  // The alternate UL overwrote the dotted pattern, so dotted has to send its UL again.
  EXPECT_EQ(Set(dotted), "UL1,24,24;LT1,2.031,1;");

  // A plain geometric pen draws after a dashed one, solid; the same pen twice is silent.
  EXPECT_EQ(Set(Geometric(6)), "LA1,4,2,4,3,10PW0.254LT;");
  EXPECT_EQ(Set(Geometric(6)), "");
  // Only the end changed, so only LA goes out, with no PW or LT after it.
  EXPECT_EQ(Set(Geometric(6, ENDCAP_BUTT)), "LA1,1,2,4,3,10");
  EXPECT_EQ(Set(Geometric(7, ENDCAP_BUTT)), "PW0.293");
  // The width changes to the cosmetic one, but LA stays as the geometric pen left it.
  EXPECT_EQ(Set(Cosmetic(1)), "PW0.039") << "cosmetic lines leave the ends alone";
  // No pen sends the defaults of the "no attributes" row: butt ends, miter joins and PW0.262.
  EXPECT_EQ(Set(nullptr), "LA1,4,2,1,3,10PW0.262");

  // Setting resend makes dotted's UL go out again, although the last UL sent was already dotted's.
  Pdev().hpgl.resend = TRUE;
  EXPECT_EQ(Set(dotted), "PW0.039UL1,24,24;LT1,2.031,1;");
}

}  // namespace
