#include "draw/Draw_Primitive.h"

// LX_PENDING: primitive drawing, not built yet (the circle precision it reads
// is kept by the draw state).
