#pragma once
// Networking built-ins.

void Network_RegisterBuiltins();
