#pragma once
// A packed game started once for a whole suite of tests and ended after its
// last one, and what those tests read back of the surfaces they draw on: the
// built-ins are called as the game's code calls them, with one of the game's
// instances as self.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/Builtin_Call.h"
#include "support/Packed_Game.h"

namespace suitegame {

namespace fs = std::filesystem;

class SuiteGame {
public:
    // A folder named after the prefix; `files` writes what the manifest names
    // into it (false: the start is given up); then packing, the start and
    // one frame. Started() tells whether all of it went through.
    template <class Files>
    void Start(const char* prefix, const char* name, const char* manifest, CompiledCodeFiller fill, Files files)
    {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        m_dir = mkdtemp(pattern.data());
        if (!files(m_dir)) return;
        const std::string data = packedgame::Pack(m_dir, manifest);
        if (data.empty() || !packedgame::Start(name, data, fill).empty()) return;
        m_end = new CRunnerGameEnd();
        m_started = true;
        packedgame::RunFrames(1);
    }
    void End()
    {
        delete m_end;
        m_end = nullptr;
        m_started = false;
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }
    bool Started() const { return m_started; }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
    CRunnerGameEnd* m_end = nullptr;
    bool m_started = false;
};

// The compiled code of a game that has none of its own.
inline void FillNoCode(CompiledCodeDescriptor* d)
{
    static CompiledNameRef variables[] = {{nullptr, 0}};
    static CompiledNameRef functions[] = {{nullptr, 0}};
    static const CompiledFunctionEntry routines[] = {{nullptr, {.routine = nullptr}}};
    RunnerGame_Describe(d, 0, variables, functions, routines);
}

// Calls a built-in with `self` as both instances; the arguments are freed.
// The result is the caller's to free.
inline RValue CallAs(CInstance* self, const char* name, std::vector<RValue> args)
{
    RValue r = builtincall::CallValues(name, args, self, self);
    for (RValue& a : args) RValue_Free(&a);
    return r;
}

// The number a built-in answers (a bool as 1 or 0); NaN when it answers none.
inline double NumberAs(CInstance* self, const char* name, std::vector<RValue> args)
{
    RValue r = CallAs(self, name, std::move(args));
    const double d = r.Kind() == VALUE_REAL || r.Kind() == VALUE_BOOL ? r.val : NAN;
    RValue_Free(&r);
    return d;
}

// Draws onto the surface as a game does (made the target, cleared to opaque
// black, drawn on, the target reset) and reads every pixel back with
// surface_getpixel, row by row (0x00BBGGRR).
template <class Draw>
std::vector<uint32_t> DrawnOnSurface(CInstance* self, int32_t surface, int width, int height, Draw draw)
{
    NumberAs(self, "surface_set_target", {testvalue::Real(surface)});
    NumberAs(self, "draw_clear_alpha", {testvalue::Real(0), testvalue::Real(1)});
    draw();
    NumberAs(self, "surface_reset_target", {});
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[size_t(y) * size_t(width) + size_t(x)] =
                uint32_t(NumberAs(self, "surface_getpixel",
                                  {testvalue::Real(surface), testvalue::Real(x), testvalue::Real(y)})) &
                0xFFFFFF;
    return px;
}

}  // namespace suitegame
