// velkormap: the desktop map application.
//   velkormap [FILE.mxd | DATA...]
//   velkormap --screenshot PNG [--size WxH] [--overwrite] FILE.mxd|DATA...
//   velkormap --new-document OUT.mxd [--unique-values LAYER:FIELD] [--overwrite] DATA...
#include "host/velkormap_command.h"

int main(int argc, char** argv)
{
    return velkormap::command_main(argc, argv);
}
