#include "vector/hpgl_output.h"

#include "core/pdev.h"

BOOL WriteHpgl(PDEV&, std::string_view, std::initializer_list<FormatArg>) { return TRUE; }
BOOL InitHpgl(PDEV&) { return TRUE; }
BOOL SetInputPoints(PDEV&, LONG, LONG, LONG, LONG) { return TRUE; }
BOOL SetScale(PDEV&, LONG, LONG) { return TRUE; }
BOOL SetRotation(PDEV&, LONG) { return TRUE; }
