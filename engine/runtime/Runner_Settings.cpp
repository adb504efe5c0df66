#include "runtime/Runner_Settings.h"

#include <cstring>
#include <string>

#include "runtime/MemoryManager.h"

CommandLineSettings g_CommandLine;
bool g_SubGame = false;

namespace {
char* s_params[kCommandLineMaxParameters];
int s_paramCount = 0;
std::string s_exitGame;

char* CopyText(const char* t)
{
    size_t n = strlen(t);
    char* p = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
    if (p) memcpy(p, t, n + 1);
    return p;
}
}  // namespace

void Runner_AddParameter(const char* token)
{
    if (s_paramCount >= kCommandLineMaxParameters) return;
    char* copy = CopyText(token);
    if (copy) s_params[s_paramCount++] = copy;
}

void Runner_FreeParameters()
{
    for (int i = 0; i < s_paramCount; ++i) MemoryManager::Free(s_params[i]);
    s_paramCount = 0;
}

int Runner_ParameterCount() { return s_paramCount; }

const char* Runner_ParameterString(int index)
{
    if (index < 0 || index >= s_paramCount) return nullptr;
    return s_params[index];
}

const char* CommandLine_ExitGame() { return s_exitGame.c_str(); }
void CommandLine_SetExitGame(const char* path) { s_exitGame = path ? path : ""; }
void CommandLine_ClearExitGame() { s_exitGame.clear(); }

int32_t CommandLine_ReadInt(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = (*p == '-');
        ++p;
    }
    int64_t v = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9') {
        any = true;
        // Saturate rather than overflow on absurd values.
        if (v < 0x80000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (!any) return 0;
    if (neg) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    return (int32_t)v;
}
