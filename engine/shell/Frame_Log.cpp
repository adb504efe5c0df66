#include "shell/Frame_Log.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/Platform_Time.h"

namespace {

struct FrameLog {
    bool checked = false;
    std::FILE* file = nullptr;
    int unflushed = 0;
};
FrameLog s_log;

}  // namespace

void FrameLog_Presented()
{
    if (!s_log.checked) {
        s_log.checked = true;
        const char* path = std::getenv("LUDAXIS_FRAME_LOG");
        if (path && *path) s_log.file = std::fopen(path, "a");
    }
    if (!s_log.file) return;
    std::fprintf(s_log.file, "%" PRId64 " %" PRId64 "\n", Time_MonotonicMicroseconds(), Time_ThreadCpuMicroseconds());
    // A reader follows the file while the game runs: a write every quarter
    // second or so keeps it current without a system call per frame.
    if (++s_log.unflushed >= 16) {
        std::fflush(s_log.file);
        s_log.unflushed = 0;
    }
}
