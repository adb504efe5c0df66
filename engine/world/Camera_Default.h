#pragma once
// The default camera of version-2 games, and pointing a camera at a room
// rectangle. Plain 2-D views are kept in a cache of 16 computed cameras so
// that a rectangle seen again reuses its matrices.
#include <cstdint>

class CCamera;

// Makes the default camera (after the game data is loaded).
void Camera_CreateDefault();
// Points the camera at the rectangle and applies it; nothing for null.
void Camera_ApplyView(float x, float y, float width, float height, float angle, CCamera* camera);
// The same with the default camera, which becomes the active camera.
void Camera_ApplyDefaultView(float x, float y, float width, float height, float angle);
// Empties the cache (the game data is reloaded).
void Camera_ClearCache();
