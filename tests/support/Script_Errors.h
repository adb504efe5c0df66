#pragma once
// The road script errors take in the tests that check them: recorded (the
// error then returns, as while errors are suppressed) instead of reported and
// ending the game. A fixture holds a ScriptErrorRecording for the life of
// each test, so the road never outlives the tests that expect it in a
// program shared with tests of the normal road.
#include <string>
#include <vector>

#include "runtime/Error_Report.h"
#include "runtime/Script_Error.h"

// Script error texts recorded by RecordScriptError since the last clear.
inline std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
inline void RecordScriptError(const char* text) { ScriptErrors().emplace_back(text); }

// Installs `record` as the road for its lifetime and, unless told otherwise,
// keeps error reports from opening a dialog; the normal road, the former
// headless setting and the error flag come back afterwards.
class ScriptErrorRecording {
public:
    enum Reports { kHeadless, kReportsAsBefore };
    explicit ScriptErrorRecording(ScriptErrorHandler record = RecordScriptError, Reports reports = kHeadless)
        : m_wasHeadless(Error_IsHeadless()), m_hadError(Error_Occurred())
    {
        // The texts are this recording's: an earlier test's never show here.
        ScriptErrors().clear();
        ScriptError_SetHandler(record);
        if (reports == kHeadless) Error_SetHeadless(true);
    }
    ~ScriptErrorRecording()
    {
        ScriptError_SetHandler(nullptr);
        Error_SetHeadless(m_wasHeadless);
        // The errors recorded meanwhile raised the process's error flag: it
        // goes back to what it was.
        Error_SetOccurred(m_hadError);
    }
    ScriptErrorRecording(const ScriptErrorRecording&) = delete;
    ScriptErrorRecording& operator=(const ScriptErrorRecording&) = delete;

private:
    bool m_wasHeadless;
    bool m_hadError;
};
