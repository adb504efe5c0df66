#pragma once
// The script rows of the resource built-in table: existence and name by
// index, a script's stored text, and calling a script by its index.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_ScriptGetText);
// script_execute(scr, ...): at most 15 arguments reach the script.
LX_BUILTIN(F_ScriptExecute);
// The most arguments script_execute hands on.
constexpr int kScriptExecuteMaxArguments = 15;
