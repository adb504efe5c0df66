#include "draw/Draw_Clear.h"

#include "render/VertexBuilderM.h"

void Draw_Clear(uint32_t colour)
{
    GR_Batch_Flush();
    GR_D3D_Clear(colour, 1.0f, 0, 7);
}

void Draw_ClearDepthStencil()
{
    GR_Batch_Flush();
    GR_D3D_Clear(0, 1.0f, 0, 2);
}

void Draw_ClearAlpha(uint32_t colour, float alpha)
{
    float a = alpha;
    if (!(a > 0.0f)) a = 0.0f;  // NaN too
    if (a > 1.0f) a = 1.0f;
    const uint32_t byte = static_cast<uint32_t>(a * 255.0f);
    Draw_Clear(colour | (byte << 24));
}
