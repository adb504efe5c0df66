#pragma once
// Options of the game: the record the options chunk "OPTN" and options.ini
// fill, and the chunk's reader.
#include <cstdint>

// Option values. Values the chunk carries without any use here are kept raw
// in `kept` (words of the older layout by index, the newer layout's flags).
struct GameOptions {
    bool fullscreen = false;
    bool newAudio = false;  // not reset by the defaults
    bool showCursor = true;
    bool changeDisplayMode = false;
    int32_t colourDepth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    uint32_t windowColour = 0xFFFFFF;
    bool altEnterFullscreen = true;
    bool freezeWhileInactive = false;
    bool abortOnError = false;
    bool collisionTree = false;    // not reset by the defaults
    bool boundingBoxMode = false;  // not reset by the defaults
    uint32_t startDrawColour = 0xFFFFFFFF;  // opaque white; not reset by the defaults
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    // Kept without further use.
    uint32_t keptFlags = 0;          // newer layout flag word, used bits masked out
    uint32_t keptFormat5Flag = 0;    // the flag read only from format version 5 on
    const char* keptString = nullptr;
    // options.ini
    int32_t vertexBufferMethod = 0;
    bool alternateSync = false;
    bool orientation[4] = {false, false, false, false};  // landscape, landscape flipped, portrait, portrait flipped
};
extern GameOptions g_Options;

bool Options_Read(const uint8_t* content, uint32_t length);
void Options_SetDefaults();
// The options chunk selects the new audio engine.
bool Options_NewAudio();
// The game's named constants of the options chunk, in order.
int32_t Options_GameConstantCount();
const char* Options_GameConstantName(int32_t i);
const char* Options_GameConstantValue(int32_t i);
// Frees the copies of the constants' names and values.
void Options_FreeConstants();

// What reading the chunk changes outside the record: the draw state takes the
// start colour ("@@DrawColour") as soon as it is read. Render installs it;
// without it only the record changes.
struct OptionsHooks {
    void (*startDrawColourRead)(uint32_t colour) = nullptr;
};
void Options_SetHooks(const OptionsHooks* hooks);  // null: none
const OptionsHooks& Options_Hooks();
