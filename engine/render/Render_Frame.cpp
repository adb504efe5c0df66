#include "render/Render_Frame.h"

// LX_PENDING: first frame of the device, not built yet.
void Start_Frame()
{
}

// LX_PENDING: the render state of the device, not built yet.
void Render_FreeState()
{
}

// LX_PENDING: shader table, not built yet.
void Shader_FreeAll()
{
}

// LX_PENDING: vertex formats and vertex buffers, not built yet.
void VertexFormat_FreeAll()
{
}

