// velkorgp: runs the geoprocessing tools from a command line.
//   velkorgp list
//   velkorgp help TOOL
//   velkorgp run TOOL [--overwrite] VALUE|keyword=VALUE ...
#include "host/velkorgp_command.h"

int main(int argc, char** argv)
{
    return velkorgp::command_main(argc, argv);
}
