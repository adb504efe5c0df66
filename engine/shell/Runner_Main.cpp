#include "shell/Runner_Main.h"

#include <cstdio>

int Runner_Main(int, char**)
{
    std::fprintf(stderr, "ludaxis: no game data file found\n");
    return 1;
}
