// The one field table of the settings record: every named field of DRVDEVMODE with its
// place, its default and its rule. The default builder fills the record from it; the
// merge and validation steps check ranges from the same rows; listings print a field's
// name, value and meaning from it (masking the secret ones).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include "devmode_layout.h"
#include "model_types.h"

enum class FieldType : BYTE { U8, I16, U16, I32, U32, Text, Bytes, Stamps };

// Where a field's default comes from.
enum class DefaultKind : BYTE { Zero, Constant, Key, Derived };

// Defaults computed by the default builder from several keys or from the model.
enum class DerivedDefault : BYTE {
  None, AutoColorBkMode, AutoTray, Band, BandBooklet, BlackFinish, BookletFlags, Colour, DataVersion, DefaultPaper, DefaultPaperLength, DefaultPaperWidth, DefaultSource,
  DetailFlags, EnlargeFlags, EnlargeTiles, FinishFlags, FinishingMode, FitFlags, FontKind,
  GraphicsFlags, Header, JobTypeOptions, LandDirect, LongPaper, Media, Memory, ModelName,
  NupOrder, Options, PortDirect, PrinterName, Quality, RasterOutput, SizeCheck, SlpCut,
  SlpMarginUi, SlpSize, SlpStart, UsePrinterFont, UserSize, Count
};

struct FieldDefault {
  DefaultKind kind = DefaultKind::Zero;
  LONG value = 0;              // Constant
  WORD keyOffset = 0;          // Key: the member of UDSETTINGS
  BYTE keyWidth = 0;           // Key: its width in bytes (1, 2 or 4)
  bool keySigned = false;
  DerivedDefault derived = DerivedDefault::None;
};

// What the merge and validation steps accept.
enum class RuleKind : BYTE {
  None,     // anything
  Range,    // min..max, else replacement
  Clamp,    // values outside min..max become the nearer bound
  OneOf,    // one of values[0..count), else replacement
  Mask,     // only the bits of min are kept
  Reject,   // any bit of min set: the whole value becomes replacement
  Forced,   // always replacement
  Derived,  // recomputed from other fields
  Special,  // a rule of its own (SpecialRule)
};

// Rules that need more than one comparison; the code that runs them names them.
enum class SpecialRule : BYTE {
  None, Clear, Detail, Fontsubst, Graphics, Nonzero1, Portdirect, Screen, Selection462,
  Slpcut, Slpstart, Terminate, Watermark
};

inline constexpr int kMaxRuleValues = 5;

struct FieldRule {
  RuleKind kind = RuleKind::None;
  LONG min = 0;
  LONG max = 0;
  LONG replacement = 0;
  BYTE count = 0;
  LONG values[kMaxRuleValues] = {};
  SpecialRule special = SpecialRule::None;
};

struct DEVMODEFIELD {
  LPCWSTR name;
  WORD offset;
  WORD bytes;  // the whole field (for arrays, all elements)
  FieldType type;
  FieldDefault dflt;
  FieldRule rule;       // merge and validation
  FieldRule buildRule;  // default building, when it differs (kind None: same as rule)
  LPCWSTR meaning;
  bool secret = false;  // listings mask the value; logs never carry it
};

// Every named field of the record, in offset order.
std::span<const DEVMODEFIELD> DevmodeFields();
// The row of a field name (exact spelling), or none.
const DEVMODEFIELD* FindDevmodeField(LPCWSTR name);
// The row holding a byte offset, or none (bytes between fields).
const DEVMODEFIELD* FindDevmodeFieldAt(size_t offset);

// A numeric field's value (U8 .. U32), sign-extended for the signed types; 0 for the
// text, byte and stamp fields.
LONG ReadDevmodeField(const DRVDEVMODE& record, const DEVMODEFIELD& field);
// Stores a numeric field's value, cut to the field's width.
void WriteDevmodeField(DRVDEVMODE& record, const DEVMODEFIELD& field, LONG value);
// The value of a key default from the model's settings.
LONG ReadDefaultKey(const UDSETTINGS& settings, const FieldDefault& dflt);

// SLP_Start's (and SLP_Cut's) value that says the value entered in display units applies.
inline constexpr LONG kSlpStartFromUi = 50000;

// Applies a numeric rule (the field's own or its build variant) to a field's value; Derived rules and rules of other fields' values leave
// it as it is. `caps` are the model's, for the rules that fall back to a capability bit.
LONG ApplyFieldRule(const DEVMODEFIELD& field, const FieldRule& rule, LONG value, CAPFLAGS caps);
// Text fields: cleared when their rule says so, and always terminated inside the field.
void ApplyTextRule(DRVDEVMODE& record, const DEVMODEFIELD& field);

// Which variant of the rules a pass runs: default building has its own for a few fields.
enum class RulePass : BYTE { Build, Merge };
// Every row's rule over the record: the numeric rules and the text rules.
void ApplyFieldRules(DRVDEVMODE& record, CAPFLAGS caps, RulePass pass);
