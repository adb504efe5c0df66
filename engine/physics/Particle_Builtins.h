#pragma once
// Particle built-ins.

void Particle_RegisterBuiltins();
