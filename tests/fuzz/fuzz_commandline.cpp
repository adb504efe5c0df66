// Command lines come from whoever starts the program: any bytes must parse.
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/Runner_CommandLine.h"
#include "platform/Platform_Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Paths_SetGamePath("");
    Runner_ParseCommandLine(text.c_str());
    for (int i = 0; i < Runner_ParameterCount(); ++i) {
        const char* p = Runner_ParameterString(i);
        if (!p || strlen(p) > kCommandLineMaxToken) __builtin_trap();
    }
    (void)CommandLine_Error();
    Runner_FreeParameters();
    return 0;
}
