// Linked into the test programs and the program of a sanitizer build only. The graphics
// driver that SDL loads for the GL context is unloaded at shutdown, and the
// leak checker then finds the driver's own process-lifetime blocks with no
// module left to name or suppress. Keeping every library loaded until exit
// leaves those blocks reachable, so the leak report shows only ours.
extern "C" int dlclose(void*) { return 0; }
