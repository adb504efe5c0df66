#pragma once
// The built-in variable table.

void BuiltinVariables_Create();
void BuiltinVariables_FreeAll();
