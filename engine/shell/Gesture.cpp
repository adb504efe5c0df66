#include "shell/Gesture.h"

namespace {
GestureSettings s_settings;
}  // namespace

GestureSettings& Gesture_Settings() { return s_settings; }

void Gesture_ResetSettings() { s_settings = GestureSettings(); }

// LX_PENDING: gestures, not built yet.
void Gesture_FreeAll()
{
}
