#include "shell/Gesture.h"

// LX_PENDING: gestures, not built yet.
void Gesture_FreeAll()
{
}

