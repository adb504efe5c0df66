#pragma once
// Type tests, kind conversions and the array built-ins of the "Math.." family.

// Registers them in their table order: the type tests, typeof, the
// conversions, then the array built-ins.
void TypeArrayBuiltins_Register();
