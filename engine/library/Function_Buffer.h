#pragma once
// Buffer built-ins.

void Buffer_RegisterBuiltins();
