// The auto-save worker as the extension owns it while it is enabled.
#include "commands/auto_save_worker.h"
#include "extension/auto_save_hook.h"

namespace velkor {
namespace {

class auto_save_worker final : public auto_save_worker_base {
public:
    explicit auto_save_worker(IApplication* application) : worker_(application) {}

private:
    CAutoSaveWorker worker_;
};

}  // namespace

std::unique_ptr<auto_save_worker_base> create_auto_save_worker(IApplication* application)
{
    // Without an application there is no document to save.
    if (!application)
        return nullptr;
    return std::make_unique<auto_save_worker>(application);
}

}  // namespace velkor
