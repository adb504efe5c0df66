#include "runtime/vm/VM_Hooks.h"

namespace {
struct InterpreterHooks {
    VMDataHooks data;
    VMWorldHooks world;
    VMShellHooks shell;
};
InterpreterHooks s_hooks;
}  // namespace

void VM_SetDataHooks(const VMDataHooks* hooks) { s_hooks.data = hooks ? *hooks : VMDataHooks{}; }
void VM_SetWorldHooks(const VMWorldHooks* hooks) { s_hooks.world = hooks ? *hooks : VMWorldHooks{}; }
void VM_SetShellHooks(const VMShellHooks* hooks) { s_hooks.shell = hooks ? *hooks : VMShellHooks{}; }
const VMDataHooks& VM_DataHooks() { return s_hooks.data; }
const VMWorldHooks& VM_WorldHooks() { return s_hooks.world; }
const VMShellHooks& VM_ShellHooks() { return s_hooks.shell; }
