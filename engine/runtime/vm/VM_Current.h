#pragma once
// Where the byte-code interpreter is, for the run-time error report.

struct VMCodePosition {
    // The code's name: from the line directive of the current source line when
    // the code has debugging information, else the code unit's own name.
    const char* codeName;
    bool hasDebugInfo;       // the code has a line table and source text
    int line;                // current source line (with debugging information)
    const char* sourceLine;  // text of that line (with debugging information)
};

// False when the interpreter is not running code; otherwise fills *out. The
// texts stay valid until the next call.
bool VM_GetCurrentPosition(VMCodePosition* out);
