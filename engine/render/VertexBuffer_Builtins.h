#pragma once
// Vertex-buffer and vertex-format built-ins.

void VertexBuffer_RegisterBuiltins();
void VertexFormat_RegisterBuiltins();
