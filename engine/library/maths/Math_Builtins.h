#pragma once
// The "Math.." family of built-ins: it registers the type tests, conversions
// and array built-ins, the string built-ins, then the numeric built-ins.

void Math_RegisterBuiltins();
