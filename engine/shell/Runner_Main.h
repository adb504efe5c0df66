#pragma once
// Process entry: the restart loop around start-up, frame loop and shutdown.
int Runner_Main(int argc, char** argv);
