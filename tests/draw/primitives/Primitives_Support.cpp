#include "Primitives_Support.h"

#include <cstdio>
#include <cstring>

#include "draw/Draw_Primitive.h"
#include "render/Draw_State.h"
#include "draw/Graphics_Builtins.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"
#include "gamedata/Game_Header.h"

namespace prim_test {

namespace {
gfx::RecordingDevice* s_device = nullptr;
gfx::Device* MakeDevice(SDL_Window*, const char**)
{
    s_device = new gfx::RecordingDevice();
    return s_device;
}
size_t s_from = 0;

bool Starts(const std::string& line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }
}  // namespace

std::vector<V> Fan(const std::vector<V>& fan)
{
    std::vector<V> out;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        out.push_back(fan[0]);
        out.push_back(fan[i]);
        out.push_back(fan[i + 1]);
    }
    return out;
}

gfx::RecordingDevice* PrimitiveTest::rec() { return s_device; }

void PrimitiveTest::SetUp()
{
    GR_SetDeviceFactory(MakeDevice);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    // The batch's store starts small and a reservation that outgrows it
    // flushes first: size it once so that compatible shapes share one draw.
    GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexTextured, 4096);
    GR_Batch_Unreserve(4096);
    GR_Batch_Flush();
    g_GameHeader.version2 = false;
    GR_SetDepth(0);
    Draw_ResetDefaults();
    Draw_SetCirclePrecision(24);
    // These tests read a disc's vertices as its fan around the centre; the
    // strip a disc may be sent as instead is checked by its pixels on the
    // OpenGL device.
    Draw_SetDiscStrips(false);
    ClearErrors();
}

void PrimitiveTest::TearDown()
{
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
    s_device = nullptr;
    g_GameHeader.version2 = false;
    Draw_ResetDefaults();
    Draw_SetCirclePrecision(24);
    Draw_SetDiscStrips(true);
    ClearErrors();
}

void PrimitiveTest::Begin()
{
    GR_Batch_Flush();
    s_from = s_device->calls.size();
}

std::vector<DrawCall> PrimitiveTest::End()
{
    GR_Batch_Flush();
    std::vector<DrawCall> out;
    const auto& calls = s_device->calls;
    unsigned buffer = 0, stride = 0, offset = 0, topology = 0;
    for (size_t i = s_from; i < calls.size(); ++i) {
        const std::string& line = calls[i];
        if (Starts(line, "IASetVertexBuffer ")) {
            sscanf(line.c_str(), "IASetVertexBuffer %u %u %u", &buffer, &stride, &offset);
        } else if (Starts(line, "IASetPrimitiveTopology ")) {
            sscanf(line.c_str(), "IASetPrimitiveTopology %u", &topology);
        } else if (Starts(line, "Draw ")) {
            unsigned count = 0, first = 0;
            sscanf(line.c_str(), "Draw %u %u", &count, &first);
            DrawCall d{gfx::Topology(topology), stride, {}};
            const std::vector<uint8_t>* memory = s_device->Memory(buffer);
            if (!memory || size_t(offset) + size_t(count) * stride > memory->size()) {
                ADD_FAILURE() << "draw outside its buffer";
                return out;
            }
            const uint8_t* p = memory->data() + offset;
            for (unsigned k = 0; k < count; ++k, p += stride) {
                V v;
                if (stride == 16) {
                    float f[3];
                    std::memcpy(f, p, 12);
                    std::memcpy(&v.colour, p + 12, 4);
                    v.x = f[0], v.y = f[1], v.z = f[2];
                } else {
                    float uv[2], f[3];
                    std::memcpy(uv, p, 8);
                    std::memcpy(&v.colour, p + 8, 4);
                    std::memcpy(f, p + 12, 12);
                    v.u = uv[0], v.v = uv[1], v.x = f[0], v.y = f[1], v.z = f[2];
                }
                d.vertices.push_back(v);
            }
            out.push_back(std::move(d));
        }
    }
    return out;
}

void ExpectDraws(const std::vector<DrawCall>& got, const std::vector<DrawCall>& want, float tolerance,
                 const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what << ": number of draws";
    for (size_t d = 0; d < want.size(); ++d) {
        EXPECT_EQ(unsigned(got[d].topology), unsigned(want[d].topology)) << what << ": draw " << d;
        EXPECT_EQ(got[d].stride, want[d].stride) << what << ": draw " << d;
        ASSERT_EQ(got[d].vertices.size(), want[d].vertices.size()) << what << ": draw " << d;
        for (size_t i = 0; i < want[d].vertices.size(); ++i) {
            const V& g = got[d].vertices[i];
            const V& w = want[d].vertices[i];
            EXPECT_NEAR(g.x, w.x, tolerance) << what << ": draw " << d << " vertex " << i;
            EXPECT_NEAR(g.y, w.y, tolerance) << what << ": draw " << d << " vertex " << i;
            EXPECT_EQ(g.z, w.z) << what << ": draw " << d << " vertex " << i;
            EXPECT_EQ(g.colour, w.colour) << std::hex << what << ": draw " << d << " vertex " << i;
            EXPECT_NEAR(g.u, w.u, 1e-6f) << what << ": draw " << d << " vertex " << i;
            EXPECT_NEAR(g.v, w.v, 1e-6f) << what << ": draw " << d << " vertex " << i;
        }
    }
}

void ClearErrors()
{
    ScriptErrors().clear();
    Error_SetLast(nullptr);
    Error_SetOccurred(false);
    Error_SetAborting(false);
}

void EnsureRegistered()
{
    // On first use, and again after a test that emptied the table.
    int32_t id = -1;
    if (!Function_Find("display_get_width", &id)) Graphics_RegisterBuiltins();
}

void CallValues(const char* name, std::vector<RValue>& args)
{
    EnsureRegistered();
    int32_t id = -1;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << "no built-in " << name;
        return;
    }
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    Function_GetInfo(id, &entry, &routine, nullptr, nullptr);
    RValue result;
    RValue_InitUnset(&result);
    RValue_SetUndefined(&result);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, nullptr, nullptr, int(args.size()), args.data());
    Builtin_SetCurrent(previous);
    EXPECT_EQ(result.Kind(), uint32_t(VALUE_UNDEFINED)) << name << " returns nothing";
    RValue_Free(&result);
}

void Call(const char* name, const std::vector<double>& numbers)
{
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
    CallValues(name, args);
    for (RValue& v : args) RValue_Free(&v);
}

}  // namespace prim_test
