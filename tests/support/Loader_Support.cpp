#include "support/Loader_Support.h"

#include <cstring>

#include "audio/Sound_Main.h"
#include "runtime/Script_Error.h"
#include "shell/Loader_Game.h"
#include "support/Posted_Quit.h"

CompiledCodeDescriptor g_TestDescriptor;

namespace {
void FillTestDescriptor(CompiledCodeDescriptor* descriptor) { *descriptor = g_TestDescriptor; }
LoaderTest* s_current = nullptr;
void OnScriptError(const char* text) { s_current->errors.push_back(text); }
}  // namespace

void LoaderTest::SetUp()
{
    BuiltGameTest::SetUp();
    s_current = this;
    // Registered before the test runs, as a program registers its compiled code.
    CompiledCode_SetFiller(FillTestDescriptor);
    memset(&g_TestDescriptor, 0, sizeof g_TestDescriptor);
    ScriptError_SetHandler(OnScriptError);
}

void LoaderTest::TearDown()
{
    DropPostedQuit();
    // A prepared chain started the sound hardware (a mixer on SDL's audio);
    // it stops with the test, as at a game's end.
    Sound_Quit();
    BuiltGameTest::TearDown();
    CompiledCode_SetFiller(nullptr);
    ScriptError_SetHandler(nullptr);
    s_current = nullptr;
}

uint32_t LoaderTest::Word(uint32_t fileOffset) const
{
    uint32_t v;
    memcpy(&v, Game_Image() + fileOffset, 4);
    return v;
}
