#pragma once
// Sprites over hand-made page entries in a stand-in for the loaded data file,
// drawn on the recording device; the graphics built-ins called by name with
// a calling instance; the quiet console and script errors recorded.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "support/QuadFixture.h"
#include "draw/Graphics_Builtins.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "gamedata/Loader_Wad.h"
#include "support/Script_Errors.h"

struct LineConsole : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

class SpriteDrawTest : public QuadFixture {
protected:
    std::vector<uint8_t> wad = std::vector<uint8_t>(4096, 0);
    uint32_t wadUsed = 8;  // offset 0 means "no entry"
    int32_t page = -1;     // a 64 x 64 texture
    int32_t nextSprite = 0;
    CInstance* self = nullptr;
    LineConsole quiet;
    tagIConsole* savedQuiet = nullptr;
    ScriptErrorRecording recording;  // into ScriptErrors()

    void SetUp() override
    {
        QuadFixture::SetUp();
        // Registered when the table lacks the family: on first use, and again
        // after a test that emptied the table.
        int32_t id = -1;
        if (!Function_Find("display_get_width", &id)) Graphics_RegisterBuiltins();
        g_WadBase = wad.data();
        g_WadSize = wad.size();
        ASSERT_TRUE(Sprite_ResizeList(8));
        page = MakeTexture(64, 64);
        self = new CInstance(0, 0, 100001, -1, false);
        savedQuiet = g_QuietConsole;
        g_QuietConsole = &quiet;
        ClearErrors();
    }
    void TearDown() override
    {
        g_QuietConsole = savedQuiet;
        delete self;
        Sprite_FreeAll();
        g_WadBase = nullptr;
        g_WadSize = 0;
        ClearErrors();
        QuadFixture::TearDown();
    }
    void ClearErrors()
    {
        ScriptErrors().clear();
        Error_SetLast(nullptr);
        Error_SetOccurred(false);
        Error_SetAborting(false);
    }
    std::string LastError() const { return Error_GetLast() ? Error_GetLast() : ""; }

    // Writes a page entry into the stand-in file; its offset.
    uint32_t Put(const TexturePageEntry& e)
    {
        const uint32_t at = wadUsed;
        std::memcpy(&wad[at], &e, sizeof e);
        wadUsed += sizeof e;
        return at;
    }
    TexturePageEntry* At(uint32_t offset) { return reinterpret_cast<TexturePageEntry*>(&wad[offset]); }

    // A bitmap sprite of w x h frames whose frame k is the page's w x h block
    // at (k x w, 0); `entries` overrides the frames' entry offsets.
    int32_t AddSprite(const char* name, int frames, int w, int h, int xo, int yo, int radius,
                      int32_t kind = SPRITE_KIND_BITMAP, std::vector<uint32_t> entries = {})
    {
        CSprite* s = new CSprite();
        s->m_kind = kind;
        s->m_frameCount = frames;
        s->m_width = w, s->m_height = h;
        s->m_xOrigin = xo, s->m_yOrigin = yo;
        s->m_boundingRadius = radius;
        if (entries.empty())
            for (int k = 0; k < frames; ++k) entries.push_back(Put(Entry(k * w, 0, w, h, 0, 0, w, h, w, h, page)));
        if (kind == SPRITE_KIND_BITMAP) {
            s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(entries.size() * sizeof(uint32_t)));
            for (size_t k = 0; k < entries.size(); ++k) s->m_pageEntries[k] = entries[k];
            s->m_pageEntryCount = int32_t(entries.size());
        }
        const int32_t index = nextSprite++;
        Sprite_SetSlot(index, s, name);
        s->m_name = Sprite_GetName(index);
        return index;
    }

    // Runs a graphics built-in by name for `self`; the result value (the
    // caller frees it).
    RValue Call(const char* name, std::vector<RValue> args)
    {
        RValue result;
        RValue_InitUnset(&result);
        RValue_SetUndefined(&result);
        int32_t id = -1;
        if (!Function_Find(name, &id)) {
            ADD_FAILURE() << "no built-in " << name;
            return result;
        }
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        Function_GetInfo(id, &entry, &routine, nullptr, nullptr);
        const char* previous = Builtin_SetCurrent(entry->name);
        routine(result, self, nullptr, int(args.size()), args.data());
        Builtin_SetCurrent(previous);
        for (RValue& v : args) RValue_Free(&v);
        return result;
    }
    void CallNumbers(const char* name, const std::vector<double>& numbers)
    {
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) RValue_InitReal(&args[i], numbers[i]);
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED)) << name << " sets no result";
        RValue_Free(&r);
    }
};
