#pragma once
// Built-ins of other platforms (Windows Store, Windows Phone, push
// notifications, consoles): registered so their code runs, answering fixed
// values. Their rows are registered by the platform registrars
// (shell/Platform_Builtins.h).

// The family's shutdown step.
void Win8_Shutdown();
