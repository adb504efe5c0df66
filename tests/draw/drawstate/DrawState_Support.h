#pragma once
// Calls into the registered graphics built-ins for the draw-state tests, in
// the fixture every one of them runs in: script errors are recorded and
// return; reports never open a dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/Room_Draw.h"
#include "render/Draw_State.h"
#include "render/StateManagerM.h"
#include "runtime/RValue.h"
#include "support/Script_Errors.h"

namespace drawstate_test {

// The result of one call, released when it goes out of scope.
struct Result {
    RValue v;
    Result();
    ~Result();
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    double Real() const;
    uint32_t Kind() const { return v.Kind(); }
};

// Runs a registered built-in by name with number arguments (the family is
// registered on first use); the result is written into `out`.
void Call(Result& out, const char* name, std::vector<double> args);
double CallReal(const char* name, std::vector<double> args);

// Texts of the script errors and error reports raised since the last Clear.
std::vector<std::string>& Errors();
inline void RecordError(const char* text) { Errors().emplace_back(text); }

// The draw state, the draw-event switch and the GPU state these built-ins
// change, put back as found: a later test draws in the state a start gives.
class KeptDrawState {
public:
    KeptDrawState() : m_draw(g_DrawState), m_enabled(g_DrawEnabled), m_gpu(g_GPUState), m_companions(g_GPUCompanions) {}
    ~KeptDrawState()
    {
        g_DrawState = m_draw;
        g_DrawEnabled = m_enabled;
        g_GPUState = m_gpu;
        g_GPUCompanions = m_companions;
    }
    KeptDrawState(const KeptDrawState&) = delete;
    KeptDrawState& operator=(const KeptDrawState&) = delete;

private:
    DrawState m_draw;
    bool m_enabled;
    GPUStateRecord m_gpu;
    GPUStateCompanions m_companions;
};

struct GraphicsBuiltinsTest : ::testing::Test {
    KeptDrawState kept;
    ScriptErrorRecording recording{RecordError};
};

}  // namespace drawstate_test
