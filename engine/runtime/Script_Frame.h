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

// A compiled function pushes its record on entry (line 0), stores the line
// before each statement and pops on every exit.
inline void ScriptFrame_Push(ScriptFrame* frame, const char* name)
{
    frame->previous = g_ScriptFrameHead;
    frame->name = name;
    frame->line = 0;
    g_ScriptFrameHead = frame;
}
inline void ScriptFrame_Pop(ScriptFrame* frame) { g_ScriptFrameHead = frame->previous; }

// The record of one compiled function, pushed for the scope of the object.
struct ScriptFrameScope {
    ScriptFrame frame;
    explicit ScriptFrameScope(const char* name) { ScriptFrame_Push(&frame, name); }
    ~ScriptFrameScope() { ScriptFrame_Pop(&frame); }
    ScriptFrameScope(const ScriptFrameScope&) = delete;
    ScriptFrameScope& operator=(const ScriptFrameScope&) = delete;
    void SetLine(int line) { frame.line = line; }
};
