#pragma once
// The layer built-in tests' scene: a live version-2 room with the layer
// family registered, the debug console and shown errors captured, tile sets
// read from a stand-in data file, and calls by name with numbers or names.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "assets/Background_Builtins.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "draw/Layer_Builtins.h"
#include "runtime/Array_Ref.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"
#include "support/Values.h"
#include "support/World_Support.h"
#include "world/Instance_Pending.h"
#include "world/Layer_Main.h"

namespace layerbuiltins_test {

inline int32_t Id(const char* name)
{
    int32_t id = -1;
    Function_Find(name, &id);
    return id;
}

// One argument: a number or a name.
struct Arg {
    Arg(double d) : text(nullptr), number(d) {}
    Arg(int i) : text(nullptr), number(i) {}
    Arg(unsigned u) : text(nullptr), number(u) {}
    Arg(const char* t) : text(t), number(0) {}
    const char* text;
    double number;
};

struct LayerBuiltinsTest : world_test::WorldTest {
    CRoom* room = nullptr;
    CaptureConsole console;
    tagIConsole* savedDebug = nullptr;
    ScriptErrorRecording errors;
    std::vector<uint8_t> wad = std::vector<uint8_t>(4096, 0);
    uint32_t wadUsed = 16;

    void SetUp() override
    {
        WorldTest::SetUp();
        g_GameHeader.version2 = true;
        g_WadBase = wad.data();
        g_WadSize = wad.size();
        Layer_InitPools();
        room = new CRoom;
        Room_SetCurrent(room);
        Function_FreeAll();
        Layer_RegisterBuiltins();
        savedDebug = g_DebugConsole;
        g_DebugConsole = &console;
        LayerTargetRoom = -1;
        g_LayerForcedDepthOn = false;
        g_LayerForcedDepth = 0;
        ASSERT_TRUE(Background_ResizeList(4));
    }
    void TearDown() override
    {
        g_DebugConsole = savedDebug;
        LayerTargetRoom = -1;
        g_LayerForcedDepthOn = false;
        g_LayerForcedDepth = 0;
        TilemapGlobalMask = 0x7FFFFFFF;
        Room_SetCurrent(nullptr);
        delete room;
        Background_FreeAll();
        Function_FreeAll();
        WorldTest::TearDown();
        g_GameHeader.version2 = false;
    }

    // The call's result; strings name layers.
    RValue Call(const char* name, std::vector<Arg> args = {}, CInstance* self = nullptr)
    {
        std::vector<RValue> values;
        for (const Arg& a : args) values.push_back(a.text ? testvalue::Str(a.text) : testvalue::Real(a.number));
        RValue r = builtincall::CallValues(name, values, self);
        for (RValue& v : values) RValue_Free(&v);
        return r;
    }
    double Num(const char* name, std::vector<Arg> args = {}, CInstance* self = nullptr)
    {
        RValue r = Call(name, std::move(args), self);
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    // The first row of an array result; a number result gives one entry.
    std::vector<double> Row(const char* name, std::vector<Arg> args = {})
    {
        RValue r = Call(name, std::move(args));
        std::vector<double> out;
        if (r.Kind() == VALUE_ARRAY && r.pArr && r.pArr->m_rowCount > 0) {
            for (int32_t i = 0; i < r.pArr->m_rows[0].length; ++i) out.push_back(RValue_GetReal(&r.pArr->m_rows[0].items[i]));
        } else if (r.Kind() != VALUE_ARRAY) {
            out.push_back(RValue_GetReal(&r));
        }
        RValue_Free(&r);
        return out;
    }
    std::string TakeConsole()
    {
        std::string t = console.text;
        console.text.clear();
        return t;
    }
    std::string LastError() { return Error_GetLast() ? Error_GetLast() : ""; }

    CInstance* Instance(int32_t id, int32_t object, float depth)
    {
        auto* inst = new CInstance(0, 0, id, object, false);
        inst->m_depth = depth;
        Instance_AddToMap(inst);
        return inst;
    }
    // A tile set of `count` tiles of w x h pixels, read by the background
    // loader from the stand-in file.
    int32_t AddTileset(int32_t index, int32_t w, int32_t h, int32_t count)
    {
        const uint32_t words[16] = {0, 0, 0, 0, 0, 2, uint32_t(w), uint32_t(h), 0, 0, 4, 1, uint32_t(count), 0, 0, 0};
        const uint32_t at = wadUsed;
        std::memcpy(&wad[at], words, sizeof words);
        wadUsed += sizeof words;
        CBackground* b = new CBackground();
        EXPECT_TRUE(b->LoadFromChunk(at));
        Background_SetSlot(index, b, "ts");
        return index;
    }
};

}  // namespace layerbuiltins_test
