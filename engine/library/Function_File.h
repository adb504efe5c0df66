#pragma once
// File built-ins.

void File_RegisterBuiltins();
