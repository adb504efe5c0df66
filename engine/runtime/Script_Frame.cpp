#include "runtime/Script_Frame.h"

ScriptFrame* g_ScriptFrameHead = nullptr;

void ScriptFrame_Walk(ScriptFrameVisitor visit, void* context)
{
    for (const ScriptFrame* f = g_ScriptFrameHead; f; f = f->previous)
        visit(f->name ? f->name : "", f->line, context);
}
