#pragma once
// Physics built-ins.

void Physics_RegisterBuiltins();
