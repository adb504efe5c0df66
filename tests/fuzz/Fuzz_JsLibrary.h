#pragma once
// The script library set up once for a fuzz target, as the loader sets it up
// for a game: name tables, the runtime helpers, the global object and
// JS_InitLibrary. Script errors (an uncaught exception among them) are
// counted instead of ending the process, and each input starts with no
// exception pending. At the end of each input the objects no longer reached
// from the global object are released, as the collector does between frames,
// so that an input frees what it made and only what it leaks stays.
#include "js/JS_Library_Load.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Runtime_Builtins.h"

namespace fuzzjs {

inline int g_scriptErrors = 0;
inline void CountScriptError(const char*) { ++g_scriptErrors; }

inline void Begin()
{
    static bool ready = false;
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    g_MainConsole = &quiet;
    if (!ready) {
        ready = true;
        Error_SetHeadless(true);
        ScriptError_SetHandler(CountScriptError);
        Variable_InitTables(8, 8);
        Variable_SlotForName(nullptr, "instance_variable_0");
        Variable_SlotForName(nullptr, "instance_variable_1");
        Function_FreeAll();
        // The library exists only with the collected object model, whose
        // collector is what frees the objects a script made and dropped.
        GC_SetEnabled(true);
        JS_RegisterRuntimeHelpers();
        Object_CreateGlobal(8);
        JS_InitLibrary();
        GC_GameLoad(ObjectBase_GlobalScope());
    }
    JS_ExceptionReset();
}

// One input: the library ready at its start, its garbage collected at its end.
struct Input {
    Input() { Begin(); }
    ~Input() { GC_MarkRoots(nullptr); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
};

}  // namespace fuzzjs
