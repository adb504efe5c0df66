#include "render/Render_Frame.h"

// The device and everything built on it.
void Render_FreeState() { GR_Shutdown(); }

// LX_PENDING: shader table, not built yet.
void Shader_FreeAll()
{
}

// LX_PENDING: vertex formats and vertex buffers, not built yet.
void VertexFormat_FreeAll()
{
}

