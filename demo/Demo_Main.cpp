// ludaxis-demo: the player with the demo's compiled code. It runs the demo's
// data file (build/demo/demo.win, or the file after -game).
#include "Demo_Code.h"
#include "runtime/Code_Descriptor.h"
#include "shell/Runner_Main.h"

int main(int argc, char** argv)
{
    CompiledCode_SetFiller(Demo_FillCompiledCode);
    return Runner_Main(argc, argv);
}
