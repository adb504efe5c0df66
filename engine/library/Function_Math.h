#pragma once
// Maths built-ins.

void Math_RegisterBuiltins();
