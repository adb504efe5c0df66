#pragma once
// The script call stack: one record per active compiled function, kept in
// that function's own stack frame and linked from the innermost outward.

struct ScriptFrame {
    ScriptFrame* previous;  // the head when this one was pushed; null outermost
    const char* name;       // static text naming the function
    int line;               // line being run, counted from 0; -1 for none
};

// Head of the list (the innermost frame), one for the process.
extern ScriptFrame* g_ScriptFrameHead;

// Calls visit(name, line, context) for every frame from the innermost outward.
typedef void (*ScriptFrameVisitor)(const char* name, int line, void* context);
void ScriptFrame_Walk(ScriptFrameVisitor visit, void* context);
