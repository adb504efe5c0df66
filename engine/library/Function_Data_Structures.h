#pragma once
// Data-structure built-ins.

void Ds_RegisterBuiltins();
