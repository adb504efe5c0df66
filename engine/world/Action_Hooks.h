#pragma once
// What the action built-ins reach in the layers above the world: drawing,
// sounds, particles and the shell's dialogs, window and media services. The
// shell installs one table at start-up; an entry left null makes its actions
// do nothing (test programs without those layers).
#include <cstdint>

struct ActionHooks {
    // ---- drawing
    void (*drawText)(float x, float y, const char* text) = nullptr;
    void (*drawTextTransformed)(float x, float y, const char* text, float xscale, float yscale,
                                float angle) = nullptr;
    // False when the sprite (background) does not exist.
    bool (*drawSprite)(int32_t sprite, float frame, float x, float y) = nullptr;
    bool (*drawBackground)(int32_t background, float x, float y, bool tiled) = nullptr;
    void (*drawRectangle)(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                          bool coloured, bool outline) = nullptr;
    void (*drawEllipse)(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool coloured,
                        bool outline) = nullptr;
    void (*drawLine)(float x1, float y1, float x2, float y2) = nullptr;
    void (*drawArrow)(float x1, float y1, float x2, float y2, float size) = nullptr;
    void (*drawHealthbar)(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t cmin,
                          int32_t cmid, int32_t cmax, bool showBack) = nullptr;
    void (*drawHighscore)(float x1, float y1, float x2, float y2) = nullptr;
    void (*setFont)(int32_t font, int32_t halign) = nullptr;
    int32_t (*spriteWidth)(int32_t sprite) = nullptr;  // -1: no such sprite
    // The room drawn and the frame presented (a sleep with redraw).
    void (*redraw)() = nullptr;
    void (*effect)(int32_t kind, float x, float y, int32_t size, int32_t colour, bool below) = nullptr;
    // ---- sounds: false for a sound that does not exist
    bool (*soundPlay)(int32_t sound, bool loop) = nullptr;
    bool (*soundStop)(int32_t sound) = nullptr;
    bool (*soundPlaying)(int32_t sound) = nullptr;
    // ---- particles (systems, types and emitters by id)
    int32_t (*partSystemCreate)() = nullptr;
    void (*partSystemDestroy)(int32_t ps) = nullptr;
    void (*partSystemClear)(int32_t ps) = nullptr;
    void (*partSystemClearParticles)(int32_t ps) = nullptr;
    void (*partSystemDepth)(int32_t ps, float depth) = nullptr;
    int32_t (*partTypeCreate)() = nullptr;
    void (*partTypeShape)(int32_t type, int32_t shape) = nullptr;
    void (*partTypeSprite)(int32_t type, int32_t sprite) = nullptr;
    void (*partTypeSize)(int32_t type, float min, float max, float increase) = nullptr;
    void (*partTypeColour)(int32_t type, bool changing, int32_t c1, int32_t c2) = nullptr;
    void (*partTypeAlpha)(int32_t type, float a1, float a2) = nullptr;
    void (*partTypeLife)(int32_t type, int32_t min, int32_t max) = nullptr;
    void (*partTypeMotion)(int32_t type, float minSpeed, float maxSpeed, float minDir, float maxDir,
                           float friction) = nullptr;
    void (*partTypeGravity)(int32_t type, float amount, float direction) = nullptr;
    void (*partTypeSecondary)(int32_t type, int32_t stepType, int32_t stepCount, int32_t deathType,
                              int32_t deathCount) = nullptr;
    int32_t (*partEmitterCreate)(int32_t ps) = nullptr;
    void (*partEmitterDestroy)(int32_t ps, int32_t emitter) = nullptr;
    void (*partEmitterRegion)(int32_t ps, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                              int32_t shape) = nullptr;
    void (*partEmitterBurst)(int32_t ps, int32_t emitter, int32_t type, int32_t number) = nullptr;
    void (*partEmitterStream)(int32_t ps, int32_t emitter, int32_t type, int32_t number) = nullptr;
    // ---- shell services
    void (*message)(const char* text) = nullptr;
    bool (*question)(const char* text) = nullptr;
    bool (*openUrl)(const char* address) = nullptr;  // false: it could not be opened
    void (*fullscreen)(int32_t mode) = nullptr;       // 1 windowed, 2 full screen, else toggle
    void (*cursor)(bool show) = nullptr;
    void (*snapshot)(const char* file) = nullptr;
    bool (*cdPresent)() = nullptr;
    bool (*cdPlaying)() = nullptr;
    void (*cdCommand)(const char* command) = nullptr;
    int32_t (*cdTrackCount)() = nullptr;
    // Replaces an asset from a file: kind 0 sprite, 1 sound, 2 background.
    // 0 done, 1 no such asset, 2 no such file.
    int32_t (*replaceAsset)(int32_t kind, int32_t index, const char* file, int32_t images) = nullptr;
};
void Action_SetHooks(const ActionHooks* hooks);  // null: none
const ActionHooks& Action_Hooks();
