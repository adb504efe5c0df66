#pragma once
// The modal error box that shows a run-time error report.

// What the box shows: the report text and whether the Ignore choice is
// offered. Filled by Error_ShowDialog before the box runs.
struct ErrorFormRecord {
    const char* text;
    bool offerIgnore;
};

extern ErrorFormRecord g_ErrorForm;

// Runs the box modally: 1 when it ended with Abort, 0 with Ignore.
int Error_RunDialog(ErrorFormRecord* form);
