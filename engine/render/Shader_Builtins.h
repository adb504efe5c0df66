#pragma once
// Shader built-ins.

void Shader_RegisterBuiltins();
