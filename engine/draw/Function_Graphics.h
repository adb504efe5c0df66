#pragma once
// Graphics built-ins.

void Graphics_RegisterBuiltins();
