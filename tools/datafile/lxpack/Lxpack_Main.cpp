// lxpack manifest.json out.win: builds a game data file from a JSON manifest.
#include "datafile/Manifest.h"
#include "oggenc/OggEncode.h"

#include <cstdio>

int main(int argc, char** argv)
{
    datafile::DataFile_SetOggEncoder(datafile::OggEncode_Wav);
    return Lxpack_Run(argc, argv, stdout, stderr);
}
