#pragma once
// File handles of the file built-ins.

void File_FreeAll();
