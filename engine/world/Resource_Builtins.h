#pragma once
// Resource built-ins.

void Resource_RegisterBuiltins();
