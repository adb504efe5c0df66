#pragma once
// Where room coordinates land in window pixels, and the quads that light no
// pixel there.
//
// A solid triangle lights the pixels whose centres it covers once its
// corners are snapped to the rasteriser's fixed-point grid. Judged in window
// coordinates with every corner allowed to move by kPixelSlack (four times
// the furthest a corner moves when snapped to the 1/256-pixel grid of the
// rasterisers, Direct3D-class hardware and the software one alike, which
// also covers the float rounding of window coordinates this small), a
// triangle whose box holds no pixel centre lights nothing, whatever it samples
// or blends.

constexpr float kPixelSlack = 1.0f / 128.0f;
// Window coordinates are kept well inside any guard band and where float
// rounding stays far below kPixelSlack.
constexpr float kPixelWindowLimit = 4096.0f;

// window x = x m0 + y m4 + zx, window y = x m1 + y m5 + zy.
struct PixelMapping {
    float m0, m1, m4, m5, zx, zy;
    bool ok;  // false: nothing can be judged (ok is the only member set)
};

// The mapping from room to window coordinates, at depth z, that the built-in
// programs and the viewport give when nothing else moves the vertices or
// changes which pixels a triangle lights: no program of the game's, no
// projection by w, solid triangles (no wire frames) on a single-sample
// target, a whole-pixel viewport.
PixelMapping Pixel_Mapping(float z);

// True when the quad with these corners (room coordinates, at the batch's
// depth) is sure to light no pixel: its window box holds no pixel centre
// across or down. False whenever that cannot be judged.
bool Pixel_QuadLightsNothing(const float x[4], const float y[4]);

// The room-to-clip matrix (column-major) was rebuilt: quads are judged
// while it shrinks a room unit below a window pixel across or down (judging
// every quad of a view drawn one to one would cost more than it saves).
void Pixel_NoteTransform(const float* m);
// The viewport was set.
void Pixel_NoteViewport();

// Whether quads that light nothing are left out of the batch (on unless
// set). For tests that compare the two.
void Pixel_SetSkipEmptyQuads(bool on);
