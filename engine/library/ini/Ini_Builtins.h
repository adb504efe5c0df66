#pragma once
// The ini built-ins over the cores of IniFile.h: one current ini file at a
// time, opened by name or from a text, read, changed and closed by scripts.
// Registered by the file family, after its own table.

void Ini_RegisterBuiltins();
