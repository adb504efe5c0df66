#pragma once
// What the end-to-end runs of the script library's game code share: a
// property read and a method call through the object runtime, the way
// compiled code makes them, and the game's start without a screen.
#include <string>
#include <vector>

#include "js/JS_Property.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "support/Packed_Game.h"
#include "support/Runner_Game.h"

namespace jsgame {

inline RValue Property(TRObjectBase* o, const char* name)
{
    RValue v;
    RValue_InitUnset(&v);
    JS_GetPropertyValue(o, &v, name);
    return v;
}

// this.name(args) through a property read and JS_Call; the arguments are
// released afterwards.
inline RValue Invoke(TRObjectBase* self, const char* name, std::vector<RValue> args)
{
    RValue f = Property(self, name);
    RValue result;
    RValue_SetUndefined(&result);
    JS_Call(self, &result, &f, int(args.size()), args.data());
    RValue_Free(&f);
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

// Starts the packed game headless with the code `filler` describes and runs
// its first two frames, in which its Create event runs; a script error that
// would end the game calls `onExit` instead. The headless setting and the
// exit handler are put back afterwards. False when the start failed
// (Runner_StartFailure says why); the caller ends the game either way.
inline bool StartHeadless(const std::string& data, const char* name, CompiledCodeFiller filler, ScriptErrorExit onExit)
{
    const bool wasHeadless = Error_IsHeadless();
    Error_SetHeadless(true);
    ScriptError_SetExitHandler(onExit);
    const bool started = RunnerGame_Start(data, name, filler);
    if (started) packedgame::RunFrames(2);
    ScriptError_SetExitHandler(nullptr);
    Error_SetHeadless(wasHeadless);
    return started;
}

}  // namespace jsgame
