#pragma once
// Gesture recogniser: its thresholds, the built-ins that set and read them,
// and the freeing of its lists at shutdown.
#include <cstdint>

// The recogniser's thresholds, process-wide. Times are microseconds, the
// distances inches, the speed inches per second, the angles degrees.
struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchTowardsAngle = 45;
    float pinchAwayAngle = 45;
    int64_t rotateTime = 160000;
    float rotateAngle = 5;
    uint8_t tapCount = 1;  // tap events report a growing count at once
};
GestureSettings& Gesture_Settings();
// Back to the defaults (tests; a restarted game keeps what it set).
void Gesture_ResetSettings();

// The eleven setters (one argument, flag 0), then the eleven getters.
void Gesture_RegisterBuiltins();

void Gesture_FreeAll();
