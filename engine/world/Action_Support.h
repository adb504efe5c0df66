#pragma once
// What the action routines share: the caller, the relative switch applied to
// positions and values, the texts they show, their run-time errors, and the
// routine lists of the two action sources.
#include <cstdint>
#include <string>

#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "world/Action_Hooks.h"

class CInstance;

namespace action {
// Every action checks its count first and answers with the registry's usual
// wrong-count report.
inline bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }
bool Relative();
// x and y made relative to the caller when the switch is set.
float RelX(const CInstance* self, float x);
float RelY(const CInstance* self, float y);
// A value added to the current one when the switch is set.
float RelValue(float current, float value);
// The text form of an argument, "#" turned into line breaks when `hash`.
std::string Shown(const RValue* value, bool hash);
void Fail(const char* text);
void Answer(RValue& result, bool yes);
}  // namespace action

// Registration rows of the family, in table order.
struct ActionRow {
    const char* name;
    PFUNC_BUILTIN routine;
    int32_t argumentCount;
};
// The drawing, sound, particle, CD and shell-service actions.
const ActionRow* Action_MediaRows(int32_t* count);
// Particle slots of the actions: resets the system id and both tables.
void Action_ResetParticles();
int32_t Action_ParticleSystem();
