#pragma once
// The game's compiled units run on the real binding: a built data file holding
// the game's code list is loaded with the game's descriptor (the own-name
// block defined, every reference bound by name), every built-in the units call
// is a recording fake except the array length and string conversion, which
// are the engine's own; `self` is a bare instance. Other folders' fixtures of
// the game's units on fakes (the editor interface's) start the game the same
// way, under their own names.
#include <cstdint>
#include <string>
#include <vector>

#include "support/Builtin_Fakes.h"
#include "bridge/Bridge_Code.h"
#include "support/Built_Game.h"
#include "support/Script_Errors.h"

// The names of the built data file and of the object `self` is an instance of.
struct BridgeGameNames {
    const char* game = "bridge";
    const char* room = "rm_bridge";
    int32_t selfObject = -1;
};

struct BridgeTest : BuiltGameTest {
    builtinfakes::Fakes fakes;
    CInstance* self = nullptr;
    ScriptErrorRecording errors;

    void SetUp() override;
    void TearDown() override;

    // Loads the game code with a fake for every referenced built-in but those
    // in `leftOut`, which keep the engine's own (the load registers every
    // built-in family after the fakes); with `builtinVariables` false, the
    // engine's built-in variables are not there.
    void LoadWithout(const std::vector<std::string>& leftOut, bool builtinVariables = true,
                     const BridgeGameNames& names = {});

    // Runs a script unit with numeric arguments; the result as printed.
    std::string RunScript(PFUNC_SCRIPT script, std::vector<double> args);
    // Runs a script unit with the given values (released afterwards); the
    // result as printed, or kept in `kept` when given.
    std::string RunValues(PFUNC_SCRIPT script, std::vector<RValue> args, RValue* kept = nullptr);
    // self's own variable / the global variable, printed.
    std::string Own(bridge::OwnName v);
    std::string Global(bridge::OwnName v);
    // Element i of a global array, printed; "none" outside the array.
    std::string GlobalElement(bridge::OwnName v, int32_t i);
    int32_t GlobalLength(bridge::OwnName v);
    // The recorded calls of the named built-ins, in call order, joined with
    // "; ".
    std::string CallsOf(const std::vector<std::string>& names) const;
};
