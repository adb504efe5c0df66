#pragma once
// The demo's compiled game code, handed to the engine through the compiled-code
// descriptor.
struct CompiledCodeDescriptor;

// The demo's function table, name references and variable counts.
void Demo_FillCompiledCode(CompiledCodeDescriptor* descriptor);
