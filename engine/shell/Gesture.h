#pragma once
// Gesture recogniser: touch trackers over pointer devices 0 to 9, the
// one-finger gestures (tap, double tap, drag, flick) and the two-finger ones
// (pinch, rotate), the gesture events they perform with their event_data
// maps, the thresholds, and the built-ins that set and read them.
#include <cstdint>
#include <vector>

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

// Gesture event sub-types (event type 13); the global form is 64 + t.
enum GestureEvent : int32_t {
    kGestureTap = 0,
    kGestureDoubleTap = 1,
    kGestureDragStart = 2,
    kGestureDragging = 3,
    kGestureDragEnd = 4,
    kGestureFlick = 5,
    kGesturePinchStart = 6,
    kGesturePinchIn = 7,
    kGesturePinchOut = 8,
    kGesturePinchEnd = 9,
    kGestureRotateStart = 10,
    kGestureRotating = 11,
    kGestureRotateEnd = 12,
};
constexpr int32_t kGestureGlobalBase = 64;
// t, or 64 + t when global, for t = 0 to 12; -1 otherwise.
int32_t Gesture_SubTypeFor(int32_t gesture, bool global);

// The per-step run, at the start of the mouse stage (version-2 games only):
// trackers sampled, gestures updated, their events performed, new fingers
// and two-finger gestures found.
void Gesture_Update();
// The tracker step alone: samples for held fingers, released trackers
// dropped one step after their release, new trackers for new fingers.
void Touch_UpdateTrackers(int64_t now);
// The instances of the objects with gesture event `subType` whose shape
// holds the window point (x, y), appended to `ids`; without `append` the
// list is emptied first, with it ids already listed are not added again.
// Counts as an event pass.
void Gesture_HitTest(int32_t subType, int32_t x, int32_t y, std::vector<int32_t>& ids, bool append);
// The map of the gesture event being performed (event_data); -1 outside one.
int32_t Gesture_CurrentMap();
// Deletes every tracker, gesture and pending event with its map.
void Gesture_FreeAll();

// Where the recogniser reads the fingers and the screen density: finger t is
// down while button 1 of pointer device t is held, at that device's window
// position. Tests install their own; null restores the pointer devices.
struct GestureInput {
    bool (*fingerDown)(int32_t touch) = nullptr;
    void (*position)(int32_t touch, int32_t* x, int32_t* y) = nullptr;
    double (*dpiX)() = nullptr;
    double (*dpiY)() = nullptr;
};
void Gesture_SetInput(const GestureInput* input);
