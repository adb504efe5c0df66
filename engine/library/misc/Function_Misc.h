#pragma once
// Miscellaneous built-ins.

void Misc_RegisterBuiltins();
