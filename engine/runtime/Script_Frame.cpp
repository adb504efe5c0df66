#include "runtime/Script_Frame.h"

// LX_PENDING: compiled functions push and pop these records once the
// compiled-code glue exists; until then the list stays empty.
ScriptFrame* g_ScriptFrameHead = nullptr;

void ScriptFrame_Walk(ScriptFrameVisitor visit, void* context)
{
    for (const ScriptFrame* f = g_ScriptFrameHead; f; f = f->previous)
        visit(f->name ? f->name : "", f->line, context);
}
