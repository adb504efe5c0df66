#pragma once
// Interaction built-ins.

void Interaction_RegisterBuiltins();
