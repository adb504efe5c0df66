#pragma once
// The routines that lower folders call upward without including the folders
// above them: every folder above hands its hooks down here, bottom to top.
// Called once at the start of the process (the player, test, benchmark and
// fuzz programs alike); calling it again installs the same hooks.
void Engine_InstallHooks();
