#pragma once
// The demo's own numbers: the texture page the image generator draws, the
// colours of every image, the room, its view and the instances' start
// positions and speeds. demo.json repeats the positions, sizes and indices
// given here; the image and tone generators, the compiled events and the
// end-to-end test read them from this header.
#include <cmath>
#include <cstdint>

namespace demo {

struct Rgb {
    uint8_t r, g, b;
};

struct Rect {
    int x, y, w, h;
};

// ---- the texture page (one RGBA image, rows top first)
constexpr int kPageWidth = 128;
constexpr int kPageHeight = 128;
// Every sprite frame is surrounded by a copy of its own edge pixels, so that
// a scaled draw with texture interpolation does not blend in its neighbours.
constexpr int kBleed = 1;

// Sprite indices (the order of demo.json's sprites).
constexpr int kSpriteShip = 0, kSpriteOrb = 1, kSpriteShadow = 2;

// spr_ship: one frame, origin at its centre; white cockpit in its top-left
// corner, red hull elsewhere.
constexpr Rect kShipOnPage = {1, 1, 32, 24};
constexpr int kShipOriginX = 16, kShipOriginY = 12;
constexpr int kShipCockpit = 8;   // the cockpit is the top-left 8 x 8 pixels
constexpr Rgb kShipHull = {0xE0, 0x40, 0x40};
constexpr Rgb kShipCockpitColour = {0xFF, 0xFF, 0xFF};

// spr_orb: two frames of 16 x 16, origin at the top-left corner.
constexpr Rect kOrbFrame0OnPage = {36, 1, 16, 16};
constexpr Rect kOrbFrame1OnPage = {56, 1, 16, 16};
constexpr Rgb kOrbFrame0 = {0x30, 0xD0, 0xE0};
constexpr Rgb kOrbFrame1 = {0xD0, 0x30, 0xC0};
constexpr float kOrbScale = 2.0f;   // the orb's Draw event draws it twice its size

// spr_shadow: 16 x 8, half transparent black, origin at the top-left corner.
constexpr Rect kShadowOnPage = {76, 1, 16, 8};
constexpr Rgb kShadow = {0x00, 0x00, 0x00};
constexpr uint8_t kShadowAlpha = 128;
// Where the ship's Draw event puts it, relative to the ship's position.
constexpr int kShadowDx = -8, kShadowDy = 14;

// The tile set: three 32 x 32 tiles in a row, no borders. Texture tile 0 is
// empty; tile 1 is grass (a light top band over darker green), tile 2 a
// brown block.
constexpr Rect kTilesOnPage = {0, 32, 96, 32};
constexpr int kTileSize = 32;
constexpr int kGrassBand = 4;
constexpr Rgb kGrassTop = {0x7C, 0xD8, 0x5A};
constexpr Rgb kGrass = {0x3A, 0x9E, 0x3A};
constexpr Rgb kBlock = {0x8B, 0x5A, 0x2B};

// ---- the room
constexpr int kWindowWidth = 640, kWindowHeight = 480;
constexpr int kRoomWidth = 960, kRoomHeight = 720;
// The single view: room rectangle (kViewX, kViewY, 640, 480) shown through
// the port (0, 0, 640, 480).
constexpr int kViewX = 96, kViewY = 64;
// The background layer's colour (no sprite).
constexpr Rgb kBackground = {0x2C, 0x4A, 0x6E};
// The tile map: cells of kTileSize; grass fills row kGrassRow, a block of
// tile 2 covers columns kBlockColumn .. kBlockColumn + kBlockColumns - 1 of
// row kBlockRow.
constexpr int kMapColumns = 30, kMapRows = 16;
constexpr int kGrassRow = 15;
constexpr int kBlockRow = 8, kBlockColumn = 5, kBlockColumns = 3;

// ---- the instances
constexpr int kShipAx = 300, kShipAy = 200;
constexpr int kShipBx = 520, kShipBy = 330;
constexpr int kOrbAx = 200, kOrbAy = 120;
constexpr int kOrbBx = 150, kOrbBy = 380;
// A ship moves kShipSpeed pixels right per step; its Step event sets
// y = ystart + (x - xstart) / 2, then moves it (the room's physics world
// takes the place of movement by speed, so the ship moves itself).
constexpr int kShipSpeed = 2;
// An orb's Step event moves it kOrbSpeed pixels right and shows frame 0 once
// it has gone kOrbSwitchDistance pixels; it starts on frame 1.
constexpr int kOrbSpeed = 3;
constexpr int kOrbSwitchDistance = 90;

// ---- the HUD (Draw GUI, window coordinates): a filled rectangle.
constexpr int kHudX1 = 8, kHudY1 = 8, kHudX2 = 200, kHudY2 = 40;
constexpr Rgb kHud = {0xFF, 0xD7, 0x00};

// ---- the text (Draw GUI, window coordinates, white unless said). Every line
// lies on open background at both saved steps, inside its panel below.
// Font 0 of the data file: lxpack renders it from DejaVu Sans at kFontSize
// points; the HUD's Create event adds the same file again with font_add,
// anti-aliasing off, from the game folder.
constexpr int kFontDemo = 0;
constexpr double kFontSize = 12;
constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr Rgb kTextColour = {0xFF, 0xFF, 0xFF};
// One line drawn at kAlignX with halign 0, 1 and 2, one row each; then the
// same line turned 90 degrees about (kTurnX, kTurnY).
constexpr const char* kAlignText = "Ludaxis text";
constexpr int kAlignX = 460;
constexpr int kAlignY[3] = {2, 22, 42};
constexpr int kTurnX = 612, kTurnY = 400;
// Two lines with valign bottom: the block ends at kBlockY.
constexpr const char* kBlockText = "Two lines, valign\njumping to the bottom";
constexpr int kBlockX = 360, kBlockY = 176;
// draw_text_colour from colour 1 on the left to colour 2 on the right.
constexpr const char* kGradientText = "Gradient of colours";
constexpr int kGradientX = 240, kGradientY = 232;
constexpr Rgb kGradientFrom = {0xFF, 0x00, 0x00}, kGradientTo = {0x00, 0xFF, 0x00};
// A line in the default font (draw_set_font(-1)).
constexpr const char* kDefaultText = "default font";
constexpr int kDefaultX = 240, kDefaultY = 262;
// A line in the font added at run time.
constexpr const char* kAddedText = "font_add DejaVu";
constexpr int kAddedX = 240, kAddedY = 452;
// Where text may be drawn at all: the rest of the window is the scene.
constexpr Rect kTextPanels[] = {
    {340, 0, 240, 62},    // the three aligned rows
    {350, 120, 200, 60},  // the bottom-aligned block
    {600, 280, 40, 130},  // the turned line
    {230, 226, 180, 64},  // the gradient and the default-font line
    {230, 450, 200, 26},  // the font_add line
};

// ---- the controller saves these two steps' frames and ends the game in
// the step after the last.
constexpr int kFirstSavedStep = 1;
constexpr int kLastSavedStep = 60;
constexpr const char* kFirstFrameFile = "frame_001.png";
constexpr const char* kLastFrameFile = "frame_060.png";

// ---- the sounds: two mono 16-bit tones at 48 kHz, synthesised at build time
// (sound indices in the order of demo.json's sounds). The controller plays
// tone A with audio_play_sound at step kToneAStep, and tone B in the first
// later step where tone A no longer plays, on an emitter on the listener's x axis under falloff model 2.
constexpr int kToneRate = 48000;
constexpr int kSoundToneA = 0, kSoundToneB = 1;
constexpr const char* kToneAFile = "tone_a.wav";
constexpr const char* kToneBFile = "tone_b.wav";
struct Tone {
    double frequency;   // Hz
    double amplitude;   // peak, in 16-bit sample units
    int frames;         // length in samples
};
constexpr Tone kToneA = {440.0, 12000.0, 12000};
constexpr Tone kToneB = {660.0, 12000.0, 9600};
// Sample i of a tone; the generator writes these and the end-to-end test
// compares the mixed output against them.
inline int16_t ToneSample(const Tone& t, int i)
{
    const double kPi = 3.14159265358979323846;
    return int16_t(std::lround(t.amplitude * std::sin(2.0 * kPi * t.frequency * i / kToneRate)));
}
constexpr int kToneAStep = 1;
// The emitter: kEmitterX to the right of the listener (which stays at the
// origin), falloff reference kFalloffReference, maximum kFalloffMaximum,
// factor 1. Model 2 (inverse distance, clamped) gives it the gain
// reference / (reference + (distance - reference)).
constexpr double kEmitterX = 100.0;
constexpr double kFalloffReference = 50.0, kFalloffMaximum = 200.0;
constexpr int kFalloffModel = 2;

// ---- the skeletal sprite (sprite kSpriteSkeleton, made by lxpack from
// demo_skeleton.atlas and demo_skeleton.json on the demo page): a body of
// orb frame 1's colour on the root bone, centred on the instance, and an arm
// of the block's colour on a child bone at the root, kArmLength long and
// kArmWidth wide, reaching right at angle 0. Its animation turns the arm
// kTurnDegreesPerFrame a frame (90 degrees over 60 frames) and keys an event
// at frame kSkeletonEventFrame; the event sets a flag, and from then on the
// Draw event draws the kEventRect rectangle (room coordinates).
constexpr int kSpriteSkeleton = 3;
constexpr int kSkeletonX = 176, kSkeletonY = 204;
constexpr int kBodySize = 16;
constexpr int kArmLength = 40, kArmWidth = 8;
constexpr double kTurnDegreesPerFrame = 1.5;
constexpr int kSkeletonEventFrame = 30;
constexpr Rect kEventRect = {116, 224, 16, 16};
constexpr Rgb kEventColour = {0xFF, 0x80, 0x00};

// ---- the particles (obj_particles; room coordinates). Its Create event
// seeds the random generator with kParticleSeed, so the frames are the same
// in every run, then:
// - a disk type of kBurstColour (speed 0, life kParticleLife) burst
//   kBurstCount times into kBurstRect, at size kParticleSize (disks
//   kParticleSize x 64 pixels across);
// - a second system on a layer made at depth kParticleLayerDepth, between
//   the Background (1000) and Ground (500) layers: squares of kLayeredColour
//   burst into kLayeredRect, which straddles the top of the grass row, so
//   the grass covers their lower part and they cover the background;
// - at step kRingStep its Step event makes an ef_ring effect above the
//   instances at (kRingX, kRingY), size 0, kRingColour.
constexpr int kObjectParticles = 5;
constexpr int kParticleSeed = 1234;
constexpr int kParticleLife = 1000;
constexpr double kParticleSize = 0.1;
constexpr Rect kBurstRect = {116, 304, 80, 50};
constexpr int kBurstCount = 40;
constexpr Rgb kBurstColour = {0xFF, 0xFF, 0x00};
constexpr int kParticleLayerDepth = 750;
constexpr Rect kLayeredRect = {556, 468, 120, 24};
constexpr Rgb kLayeredColour = {0x00, 0xFF, 0xFF};
constexpr int kRingX = 696, kRingY = 234;
constexpr int kRingStep = 56;
constexpr Rgb kRingColour = {0xFF, 0xFF, 0xFF};

// ---- the IK skeleton (sprite kSpriteReach, from demo_reach.atlas and
// demo_reach.json on the demo page; obj_reach draws it by default): from
// its root at (kReachX, kReachY) an arm of two bones kReachBone long each,
// white bars kReachBar wide, and a hand of orb frame 0's colour,
// kReachHand square, at the lower bone's end. A two-bone IK, bending the
// positive way, keeps the hand on a target bone that the animation moves in
// a line from kReachFrom to kReachTo over one second and back over the
// next (offsets from the root in the skeleton's own y-up terms).
constexpr int kSpriteReach = 4;
constexpr int kReachX = 136, kReachY = 447;
constexpr int kReachBone = 16, kReachBar = 4, kReachHand = 8;
constexpr double kReachFromX = 28, kReachFromY = 0, kReachToX = 12, kReachToY = 20;
// Everything it draws stays in this room rectangle.
constexpr Rect kReachArea = {kReachX - 8, kReachY - 40, 56, 56};

// ---- the physics particles (obj_fluid; room coordinates). The room has a
// physics world (gravity 10 down, 0.1 metres a pixel). obj_fluid's Create
// event sets the particle radius to kFluidRadius pixels and makes groups of
// these flags and colours (centre and half extents in pixels), and its Draw
// event draws every particle with spr_dot, a white 4 x 4 square tinted by
// the particle's colour:
// - a container of wall particles: a floor and two sides;
// - water, powder, an elastic square, a tensile drop, and two colour-mixing
//   blocks side by side that blend where they touch.
constexpr int kSpriteDot = 5;
constexpr double kFluidRadius = 1.5;
struct FluidGroup {
    uint32_t flags;
    Rgb colour;
    double x, y, halfWidth, halfHeight;
};
constexpr uint32_t kFlagWall = 1u << 2, kFlagElastic = 1u << 4, kFlagPowder = 1u << 6, kFlagTensile = 1u << 7,
                   kFlagColourMixing = 1u << 8;
constexpr Rgb kWallColour = {0x90, 0x90, 0x90};
constexpr Rgb kWaterColour = {0x30, 0x60, 0xFF};
constexpr Rgb kMixA = {0xFF, 0xE0, 0x00}, kMixB = {0x00, 0x40, 0xFF};
constexpr FluidGroup kFluidGroups[] = {
    {kFlagWall, kWallColour, 606, 454, 86, 2},    // the floor, top at 452
    {kFlagWall, kWallColour, 522, 436, 2, 18},    // the left side
    {kFlagWall, kWallColour, 690, 436, 2, 18},    // the right side
    {0, kWaterColour, 546, 430, 16, 8},           // water, falling to the floor
    {kFlagPowder, {0xC8, 0xB0, 0x60}, 585, 439, 5, 10},
    {kFlagElastic, {0xE0, 0x30, 0x30}, 615, 428, 7, 7},
    {kFlagTensile, {0x30, 0xC0, 0x40}, 643, 445, 5, 5},
    {kFlagColourMixing, kMixA, 667, 444, 5, 5},
    {kFlagColourMixing, kMixB, 678, 444, 5, 5},
};
// Every particle stays in this room rectangle.
constexpr Rect kFluidArea = {516, 414, 180, 46};

}  // namespace demo
