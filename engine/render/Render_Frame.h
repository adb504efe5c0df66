#pragma once
// Frame begin and end of the renderer and its state.

void Start_Frame();
void Render_FreeState();
void Shader_FreeAll();
void VertexFormat_FreeAll();
