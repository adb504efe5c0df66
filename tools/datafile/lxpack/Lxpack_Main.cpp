// lxpack manifest.json out.win: builds a game data file from a JSON manifest.
#include "datafile/Manifest.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return Lxpack_Run(argc, argv, stdout, stderr);
}
