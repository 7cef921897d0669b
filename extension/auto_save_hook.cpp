#include "extension/auto_save_hook.h"

namespace velkor {

// The auto-save worker replaces this definition when it is built.
std::unique_ptr<auto_save_worker_base> create_auto_save_worker(IApplication*)
{
    return nullptr;
}

}  // namespace velkor
