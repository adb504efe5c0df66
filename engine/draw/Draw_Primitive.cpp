#include "draw/Draw_Primitive.h"

// LX_PENDING: primitive drawing, not built yet.
void Draw_SetCirclePrecision(int precision)
{
    (void)precision;
}

