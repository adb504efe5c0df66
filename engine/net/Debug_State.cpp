#include "net/Debug_State.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gamedata/Game_Header.h"
#include "net/Network_Server.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"

namespace {
DebugLinkState s_state;
}

DebugLinkState& Debug_State() { return s_state; }

void Debug_ResetState()
{
    const DebugLinkHooks hooks = s_state.hooks;
    s_state = DebugLinkState();
    s_state.hooks = hooks;
}

void Debug_SetHooks(const DebugLinkHooks& hooks) { s_state.hooks = hooks; }

void Debug_ForgetUnsentRecords()
{
    if (s_state.server) return;
    std::vector<DebugMessage>().swap(s_state.messages);
    s_state.messageOverflow = false;
    std::vector<float>().swap(s_state.fpsSamples);
    s_state.fpsSum = 0;
    s_state.fpsCount = 0;
}

void Debug_QueueMessage(uint16_t category, const char* format, ...)
{
    if (int32_t(s_state.messages.size()) >= kDebugMessageLimit) {
        s_state.messageOverflow = true;
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    s_state.messages.push_back({category, text});
}

void Debug_CaptureConsoleText(const char* text)
{
    if (!text) return;
    if (!s_state.consoleExists) {
        s_state.consoleExists = true;
        s_state.console.reserve(kDebugConsoleSize);
    }
    // The buffer keeps room for its terminating zero; a line that does not fit is dropped whole.
    const size_t length = std::strlen(text);
    if (s_state.console.size() + length < size_t(kDebugConsoleSize - 1)) s_state.console += text;
}

void Debug_SampleFrameRate(double fpsReal)
{
    if (Header_IsVersion2()) {
        if (int32_t(s_state.fpsSamples.size()) < kDebugFpsSampleLimit) s_state.fpsSamples.push_back(float(fpsReal));
        return;
    }
    s_state.fpsSum += fpsReal;
    ++s_state.fpsCount;
}

uint32_t Debug_MemoryInUse()
{
    // The memory manager keeps totals; the link's own buffers are left out so
    // that watching the game does not change the figure the debugger shows.
    int64_t used = MemoryManager::BytesInUse();
    if (s_state.consoleExists) used -= kDebugConsoleSize;
    if (s_state.reply) used -= s_state.reply->m_Size;
    if (s_state.server) used -= s_state.server->m_debuggerBufferSize;
    return used < 0 ? 0u : uint32_t(used);
}
