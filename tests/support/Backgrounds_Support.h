#pragma once
// Fixture of the background tests: a back end on the recording device (or,
// when a derived fixture opens `window` first, on OpenGL), data files made
// with the builder and walked by the loader as at start-up (so page entries
// carry texture ids; see Built_Game.h), the consoles, the loader's exits and
// the script errors recorded, and calls into the registered built-ins.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/RValue.h"
#include "support/Built_Game.h"
#include "support/Script_Errors.h"  // ScriptErrors(): script errors since the last clear

struct SDL_Window;

struct BackgroundsTest : BuiltGameTest {
    std::vector<uint8_t> bytes;  // the last file built
    SDL_Window* window = nullptr;  // set before SetUp by the OpenGL fixtures
    int width = 64, height = 48;   // the back end's screen

    void SetUp() override;
    void TearDown() override;

    // Builds the file into `bytes` (and `layout`).
    void Build(datafile::CDataFileBuilder& b);
    // Pre-scan and walk of `bytes`, as the start-up does; the walk's result.
    bool LoadBytes();
    bool Load(datafile::CDataFileBuilder& b)
    {
        Build(b);
        return LoadBytes();
    }
    void Poke(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
    }
    std::string ConsoleText() const { return DebugText(); }
};

// A page of w x h pixels, and an entry on it.
std::vector<uint8_t> RawPage(int w, int h);

// The result of a built-in call, released when it goes out of scope.
struct CallResult {
    RValue v;
    CallResult();
    ~CallResult();
    CallResult(const CallResult&) = delete;
    CallResult& operator=(const CallResult&) = delete;
};
// Runs a built-in routine with number arguments, under its name.
void CallBuiltin(CallResult& out, const char* name,
                 void (*routine)(RValue&, class CInstance*, class CInstance*, int, RValue*), std::vector<double> args);
