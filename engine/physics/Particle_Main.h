#pragma once
// Particle types, systems and emitters: the two id tables, the birth of
// particles, emitter bursts and streams, and the per-step update. Every
// random number comes from the engine's one generator in a fixed order, so a
// game started with a fixed seed replays its particles exactly.
#include <cstdint>
#include <vector>

struct CParticleType {
    int32_t sprite;
    bool animate;
    bool stretch;
    bool random;
    int32_t shape;
    float sizeMin, sizeMax, sizeIncrease, sizeWiggle;
    float xScale, yScale;
    int32_t lifeMin, lifeMax;
    int32_t deathType, deathNumber;
    int32_t stepType, stepNumber;
    float speedMin, speedMax, speedIncrease, speedWiggle;
    float dirMin, dirMax, dirIncrease, dirWiggle;
    float gravity, gravityDir;
    float angMin, angMax, angIncrease, angWiggle;
    bool angRelative;
    int32_t colourMode;
    int32_t colour[6];
    float alpha1, alpha2, alpha3;
    bool additive;
};

struct CParticle {
    bool alive;
    int32_t type;
    int32_t age;
    int32_t life;
    float x, y;
    float xPrevious, yPrevious;
    float speed, direction, orientation;
    int32_t colour;
    float alpha;
    float size;
    int32_t frameOffset;
    int32_t wiggleSeed;
};

struct CParticleEmitter {
    bool exists;
    int32_t streamNumber;
    float xMin, xMax, yMin, yMax;
    int32_t distribution;
    int32_t shape;
    int32_t streamType;
};

struct CParticleSystem {
    // Live particles in creation order; the capacity is the vector's.
    std::vector<CParticle> particles;
    std::vector<CParticleEmitter> emitters;  // indexed by emitter id
    bool oldToNew;
    float depth;
    float x, y;
    bool automaticUpdate;
    bool automaticDraw;
    int32_t elementId;  // its element on a layer of the current room, -1 none
    int32_t layerId;    // the layer it was put on by id, -1 when placed by depth
    bool destroyAtRoomEnd;
};

// What the particle systems need of the room's layers. The world sits beside
// this folder, so a folder above installs these; without them no system gets
// an element.
struct ParticleLayerHooks {
    // A new particle-system element for `systemId` in the current room at
    // `depth`, a layer made there when needed: its element id, -1 on failure.
    int32_t (*addAtDepth)(int32_t systemId, int32_t depth) = nullptr;
    // Looks a layer id up in the target room of the layer functions: -1 no
    // target room or no such layer, 0 found in another room, 1 found in the
    // current room. `depth` receives the layer's depth when found.
    int32_t (*findLayer)(int32_t layerId, int32_t* depth) = nullptr;
    // A new element for `systemId` added to that layer of the current room:
    // its element id, or -1 (the element then destroyed).
    int32_t (*addToLayer)(int32_t systemId, int32_t layerId) = nullptr;
    // Whether the current room has that layer.
    bool (*layerInCurrentRoom)(int32_t layerId) = nullptr;
    // Destroys an element of the current room by id.
    void (*destroyElement)(int32_t elementId) = nullptr;
    // The id of the layer of that name (any case) in the target room of the
    // layer functions, -1 when there is none.
    int32_t (*findLayerByName)(const char* name) = nullptr;
};
void Particle_SetLayerHooks(const ParticleLayerHooks* hooks);  // null: none
const ParticleLayerHooks* Particle_LayerHooks();

// ---- lifecycle
// Start-up and in-process restart: every type and system destroyed.
void Particle_Init();
// Shutdown: the same as start-up, then the shape textures freed.
void Particle_FreeAll();

// ---- types
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t id);
bool ParticleType_Exists(int32_t id);
// Back to the defaults, keeping the additive flag and colour values 4 to 6.
void ParticleType_Clear(int32_t id);
// The record of a live type, null for a bad id.
CParticleType* ParticleType_Get(int32_t id);
int32_t ParticleType_Count();  // used slots

void ParticleType_Shape(int32_t id, int32_t shape);
void ParticleType_Sprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int32_t id, float min, float max, float increase, float wiggle);
void ParticleType_Scale(int32_t id, float x, float y);
void ParticleType_Life(int32_t id, int32_t min, int32_t max);
void ParticleType_Step(int32_t id, int32_t number, int32_t type);
void ParticleType_Death(int32_t id, int32_t number, int32_t type);
void ParticleType_Speed(int32_t id, float min, float max, float increase, float wiggle);
void ParticleType_Direction(int32_t id, float min, float max, float increase, float wiggle);
void ParticleType_Orientation(int32_t id, float min, float max, float increase, float wiggle, bool relative);
void ParticleType_Gravity(int32_t id, float amount, float direction);
void ParticleType_Colour1(int32_t id, int32_t c1);
void ParticleType_Colour2(int32_t id, int32_t c1, int32_t c2);
void ParticleType_Colour3(int32_t id, int32_t c1, int32_t c2, int32_t c3);
void ParticleType_ColourMix(int32_t id, int32_t c1, int32_t c2);
void ParticleType_ColourRGB(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                            int32_t bmax);
void ParticleType_ColourHSV(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                            int32_t vmax);
void ParticleType_Alpha1(int32_t id, float a);
// Alpha 1 and 3 the two values, alpha 2 their mean.
void ParticleType_Alpha2(int32_t id, float a1, float a3);
void ParticleType_Alpha3(int32_t id, float a1, float a2, float a3);
void ParticleType_Blend(int32_t id, bool additive);

// ---- systems
// A new system, on the layer `layerId` of the target room or, with -1, at
// depth 0 of the current room: its id, or -1 when the layer is missing.
int32_t ParticleSystem_Create(int32_t layerId, bool persistent);
void ParticleSystem_Destroy(int32_t id);
void ParticleSystem_DestroyAll();
bool ParticleSystem_Exists(int32_t id);
CParticleSystem* ParticleSystem_Get(int32_t id);  // null for a bad id
int32_t ParticleSystem_Count();                   // used slots
int32_t ParticleSystem_TableSize();
void ParticleSystem_Clear(int32_t id);
void ParticleSystem_ClearParticles(int32_t id);
int32_t ParticleSystem_ParticleCount(int32_t id);
void ParticleSystem_Depth(int32_t id, float depth);
void ParticleSystem_Position(int32_t id, float x, float y);
void ParticleSystem_DrawOrder(int32_t id, bool oldToNew);
void ParticleSystem_AutomaticUpdate(int32_t id, bool on);
void ParticleSystem_AutomaticDraw(int32_t id, bool on);
int32_t ParticleSystem_GetLayer(int32_t id);
void ParticleSystem_SetLayer(int32_t id, int32_t layerId);
void ParticleSystem_Update(int32_t id);
void ParticleSystem_CreateParticles(int32_t id, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t id, float x, float y, int32_t type, int32_t colour, int32_t number);

// ---- emitters
int32_t ParticleSystem_EmitterCreate(int32_t ps);
void ParticleSystem_EmitterDestroy(int32_t ps, int32_t em);
void ParticleSystem_EmitterDestroyAll(int32_t ps);
bool ParticleSystem_EmitterExists(int32_t ps, int32_t em);
void ParticleSystem_EmitterClear(int32_t ps, int32_t em);
void ParticleSystem_EmitterRegion(int32_t ps, int32_t em, float xmin, float xmax, float ymin, float ymax,
                                  int32_t shape, int32_t distribution);
void ParticleSystem_EmitterBurst(int32_t ps, int32_t em, int32_t type, int32_t number);
void ParticleSystem_EmitterStream(int32_t ps, int32_t em, int32_t type, int32_t number);
int32_t ParticleSystem_EmitterLiveCount();  // emitters of all systems

// ---- frame loop and rooms
// Once per step after End Step: every system with automatic update.
void ParticleSystem_UpdateAll();
// Works off the systems whose depth changed since the last list refresh.
void ParticleSystem_UpdatePendingDepths();
void ParticleSystem_RoomStart();
void ParticleSystem_RoomEnd();

// ---- drawing
class CSprite;
struct D3DTexture;
struct TexturePageEntry;

constexpr int32_t kParticleShapeCount = 14;
extern const char* const kParticleShapeNames[kParticleShapeCount];

// What drawing needs of the sprite drawing, which sits above this folder.
struct ParticleDrawHooks {
    // Draws a frame of a sprite (the frame taken modulo its frame count);
    // the angle in degrees.
    void (*spriteDraw)(CSprite* sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                       int32_t colour, float alpha) = nullptr;
};
void Particle_SetDrawHooks(const ParticleDrawHooks* hooks);  // null: sprites not drawn
const ParticleDrawHooks* Particle_DrawHooks();

// Start-up, once the graphics device exists: the built-in texture of every
// shape, from built-in images 1 to 14.
void Particles_CreateShapeTextures();
// After the embedded images are read: each shape's first embedded image whose
// name contains the shape's name replaces its built-in texture.
void Particles_FindShapeImages();
// Frees the built-in textures and forgets the embedded images.
void Particles_FreeShapeTextures();
D3DTexture* Particles_ShapeTexture(int32_t shape);            // null: none
const TexturePageEntry* Particles_ShapeImage(int32_t shape);  // null: none

// One pass over a system's particles, whatever its automatic-draw flag.
void ParticleSystem_Draw(int32_t id);
// The draw of a layer's particle-system element: only an existing system
// drawn automatically.
void ParticleSystem_DrawIfAutomatic(int32_t id);

// What the room draw of an older game merges by depth with instances and
// tiles. A depth of -1e9 answers "none".
// The largest depth among automatically drawn systems.
float ParticleSystem_MaxDrawDepth();
// The largest depth of an automatically drawn system below `depth`.
float ParticleSystem_NextDrawDepth(float depth);
// Draws, lowest id first, every automatically drawn system within 0.01 of
// `depth`.
void ParticleSystem_DrawAtDepth(float depth);
