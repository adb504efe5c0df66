#include "render/Render_Frame.h"

#include "render/Model_3D.h"
#include "render/VertexBuffer.h"
#include "render/VertexFormat.h"

// The device and everything built on it.
void Render_FreeState() { GR_Shutdown(); }

// Shutdown: the script geometry (models, vertex buffers), then the formats
// the buffers were written in.
void VertexFormat_FreeAll()
{
    Model3D_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_DeleteAll();
}

