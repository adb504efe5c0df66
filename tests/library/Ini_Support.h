#pragma once
// Shared by the ini tests: the run-time error reports the ini module makes
// when it is used with no ini open.
#include <string>

#include "runtime/Error_Report.h"
#include "support/FileTestTree.h"

namespace ini_test {

// Run-time error reports on the main console, shown headless; the error
// state is put back afterwards.
struct RuntimeReports {
    CaptureConsole main;
    tagIConsole* oldMain = g_MainConsole;
    bool wasHeadless = Error_IsHeadless();
    RuntimeReports()
    {
        g_MainConsole = &main;
        Error_SetHeadless(true);
    }
    ~RuntimeReports()
    {
        g_MainConsole = oldMain;
        Error_SetHeadless(wasHeadless);
        Error_SetOccurred(false);
        g_ExitCode = 0;
    }
    // How many reports of `text` were made since the last call (forgotten now).
    int Take(const std::string& text)
    {
        int n = 0;
        const std::string wanted = "ERROR!!! :: ";
        for (size_t at = main.text.find(wanted); at != std::string::npos; at = main.text.find(wanted, at + 1)) {
            const size_t end = main.text.find(wanted, at + 1);
            if (main.text.substr(at, end == std::string::npos ? end : end - at).find(text) != std::string::npos) ++n;
        }
        main.text.clear();
        return n;
    }
};

}  // namespace ini_test
