#pragma once
// The "Debugger Thread": while a modal dialog blocks the main thread with a
// debugger connected, this thread keeps answering the debugger, so the
// debugger does not see the game as hung. The main thread leaves the
// debugger's server alone meanwhile, so no further lock is needed.

// Pauses the profiler and starts the thread (once).
void Debug_StartThread();
// Resumes the profiler, stops the thread and waits for it.
void Debug_StopThread();
// True while the thread runs.
bool Debug_ThreadRunning();

// The bracket of a modal dialog: with a debugger connected the thread answers
// it for the dialog's whole life; show_message and show_question also tell
// the debugger that a modal dialog is up.
class CDebugDialogScope {
public:
    explicit CDebugDialogScope(bool announce);
    ~CDebugDialogScope();
    CDebugDialogScope(const CDebugDialogScope&) = delete;
    CDebugDialogScope& operator=(const CDebugDialogScope&) = delete;

private:
    bool m_started = false;
};
