#pragma once
// The built-in function table.

void Function_FreeAll();
