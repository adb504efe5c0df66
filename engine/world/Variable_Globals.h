#pragma once
// The game-wide values behind the global built-in variables: score, lives and
// health with their display switches and captions, the transition kind, the
// cursor sprite, the view being drawn and the font page size. Saved games
// write and restore them.
#include <cstdint>

struct StringRef;

struct GameGlobals {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100.0;
    bool showScore = true;
    bool showLives = false;
    bool showHealth = false;
    bool scoreDisplayChosen = false;  // a script set show_score
    // Counted texts; null while none is set.
    StringRef* captionScore = nullptr;
    StringRef* captionLives = nullptr;
    StringRef* captionHealth = nullptr;
    int32_t transitionKind = 0;
    int32_t cursorSprite = -1;
    int32_t viewCurrent = 0;  // the view the draw stage is drawing
};
extern GameGlobals g_GameGlobals;

// The relative switch of the action being performed (argument_relative); the
// action built-ins set it around each action.
extern bool g_ArgumentRelative;

// Values that modules above this one write for the variables to answer:
// the gesture recogniser writes eventData while it performs a gesture event,
// the skeleton glue around an animation event; the purchase layer writes
// iapData as it delivers a store event.
struct PendingBuiltinValues {
    int32_t eventData = -1;
    int32_t iapData = -1;
};
extern PendingBuiltinValues g_PendingBuiltins;


// Back to the start values (captions and the typed text freed).
void GameGlobals_Reset();

// The lives and health rules of their variables, for every writer: the value
// is stored, then, when it crossed from positive to none, the Other event "no
// more lives" (6) or "no more health" (9) is performed on all instances.
void GameGlobals_SetLives(int32_t lives);
void GameGlobals_SetHealth(double health);

// The room registrars of the global block (Variable_Room.cpp): room_width to
// view_camera, in table order.
void Variable_BuiltIn_InitRoom();
