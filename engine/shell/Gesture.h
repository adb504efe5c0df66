#pragma once
// Gesture recogniser.

void Gesture_FreeAll();
