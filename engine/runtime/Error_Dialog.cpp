#include "runtime/Error_Dialog.h"

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"

ErrorFormRecord g_ErrorForm = {nullptr, false};

namespace {
enum ErrorChoice { kAbort = 1, kIgnore = 0 };
constexpr const char* kCaption = "Code Error";
}  // namespace

int Error_RunDialog(ErrorFormRecord* form)
{
    const char* shown = form->text ? form->text : "";
    for (;;) {
        const char* buttons[4];
        int ids[4];
        int count = 0;
        buttons[count] = "Abort";
        ids[count++] = 0;
        if (form->offerIgnore) {
            buttons[count] = "Ignore";
            ids[count++] = 1;
        }
        buttons[count] = "Copy";
        ids[count++] = 2;
        buttons[count] = "Clear";
        ids[count++] = 3;
        const int pressed = Platform_AskButtons(kCaption, shown, buttons, count, 0);
        // A box that could not be shown or was closed lets the game go on.
        if (pressed < 0) return kIgnore;
        switch (ids[pressed]) {
        case 0: return kAbort;
        case 1: return kIgnore;
        case 2:
            // The report goes to the clipboard until Clear forgets it.
            if (form->text) Platform_SetClipboardText(form->text);
            break;
        default:
            form->text = nullptr;
            shown = " ";
            break;
        }
    }
}
