#pragma once
// The date built-ins (part of the "Misc.." family): create, validate, step,
// read, compare, measure and format date values, and the zone setting.

// Registers the 49 date built-ins in their table order.
void Date_RegisterBuiltins();
