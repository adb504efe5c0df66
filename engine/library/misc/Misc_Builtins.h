#pragma once
// The library's part of the miscellaneous built-ins: debug output and dates.

void Misc_RegisterBuiltins();
