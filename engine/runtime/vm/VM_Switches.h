#pragma once
// The interpreter's switches that debug_event reads and sets.

struct VMSwitches {
    bool trace = false;         // instruction trace (also "-vmtrace")
    bool dump = false;          // each entry lists its unit's byte code first
    bool badRefsIgnore = false;  // true: bad references are ignored; false: errors
    bool gcThreaded = true;     // the collector releases objects on its "GC Thread"
};
extern VMSwitches g_VMSwitches;
