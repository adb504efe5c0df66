#pragma once
// Gamepad built-ins.

void Gamepad_RegisterBuiltins();
