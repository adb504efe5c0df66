#pragma once
// Primitives drawn on the recording device: the draws that reach the device
// with their topology, vertex stride and decoded vertices, and calls of the
// graphics built-ins by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gfx_DeviceRecorder.h"
#include "runtime/RValue.h"
#include "support/Script_Errors.h"

namespace prim_test {

// One vertex of either kind (u, v are 0 for the 16-byte kind).
struct V {
    float x = 0, y = 0;
    uint32_t colour = 0;
    float u = 0, v = 0;
    float z = 0;
};

// One draw as the device received it.
struct DrawCall {
    gfx::Topology topology;
    uint32_t stride;
    std::vector<V> vertices;
};

// A triangle fan as the batch hands it to the device: a triangle list of
// (v0, vi, vi+1).
std::vector<V> Fan(const std::vector<V>& fan);

// Script errors are recorded and return; reports never open a dialog.
class PrimitiveTest : public ::testing::Test {
protected:
    ScriptErrorRecording recording;
    void SetUp() override;
    void TearDown() override;
    gfx::RecordingDevice* rec();
    // Flushes what the batch holds, runs `draw`, flushes again and answers
    // the draws the device saw in between.
    template <typename F>
    std::vector<DrawCall> Capture(F&& draw)
    {
        Begin();
        draw();
        return End();
    }
    void Begin();
    std::vector<DrawCall> End();
};

// Expects the draws to match: topology, stride, count, then each vertex's
// position (within `tolerance`), colour and u, v exactly.
void ExpectDraws(const std::vector<DrawCall>& got, const std::vector<DrawCall>& want, float tolerance = 1e-4f,
                 const std::string& what = "");

// Registers the graphics family once.
void EnsureRegistered();
// Runs a registered graphics built-in by name with number arguments (the
// family is registered on first use) and releases its result.
void Call(const char* name, const std::vector<double>& args);
// The same with the arguments as values.
void CallValues(const char* name, std::vector<RValue>& args);

// Clears the recorded script errors (ScriptErrors(): fatal argument and
// count errors come this way in the tests; run-time reports land in
// Error_GetLast), the last error text and the abort state.
void ClearErrors();

}  // namespace prim_test
