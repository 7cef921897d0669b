// velkorgp: runs the geoprocessing tools from a command line.
//   velkorgp list
//   velkorgp help TOOL
//   velkorgp run TOOL [--overwrite] VALUE|keyword=VALUE ...
#include <malloc.h>

#include "host/velkorgp_command.h"

namespace {

// One run, then the process ends: memory freed during it is kept for the
// next allocation instead of being handed back and faulted in again. The
// drivers free and allocate large buffers over and over (a shapefile's
// whole index on every sync), and a fresh page costs far more than the
// copy into it.
void keep_freed_memory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

int main(int argc, char** argv)
{
    keep_freed_memory();
    return velkorgp::command_main(argc, argv);
}
