// ludaxis: the engine with the game's compiled code. It runs the game's data
// file (data.win beside the program, or the file after -game).
#include "bridge/Bridge_Table.h"
#include "runtime/Code_Descriptor.h"
#include "shell/Runner_Main.h"

int main(int argc, char** argv)
{
    CompiledCode_SetFiller(Bridge_FillCompiledCode);
    return Runner_Main(argc, argv);
}
