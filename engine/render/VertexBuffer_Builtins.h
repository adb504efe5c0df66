#pragma once
// Vertex-buffer and vertex-format built-ins.

void VertexBuffer_RegisterBuiltins();
void VertexFormat_RegisterBuiltins();
// Points the vertex writers, vertex_submit and vertex_freeze at their checked
// routines (true) or at the unchecked ones that release mode uses (false).
void VertexBuffer_SetWriters(bool checked);
