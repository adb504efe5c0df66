#pragma once
// The "File.." built-in family: text, binary and legacy files and the
// file-system built-ins, registered in one table. Registration also empties
// the file tables.

void File_RegisterBuiltins();
