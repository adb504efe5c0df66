#pragma once
// Installs the action built-ins' hooks: their drawing, sounds, particles and
// the shell's dialogs, window, web and CD services.
void ActionBridge_Install();
