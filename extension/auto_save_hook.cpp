#include "extension/auto_save_hook.h"

#include "extension/auto_save_worker.h"
#include "platform/com/com_error.h"

namespace velkor {

namespace {

class AutoSaveWorkerHolder final : public auto_save_worker_base {
public:
    explicit AutoSaveWorkerHolder(IApplication* application) : worker_(application) {}

private:
    CAutoSaveWorker worker_;
};

}  // namespace

std::unique_ptr<auto_save_worker_base> create_auto_save_worker(IApplication* application)
{
    if (!application)
        return nullptr;
    try {
        return std::make_unique<AutoSaveWorkerHolder>(application);
    } catch (const _com_error&) {
        // A document without events cannot be watched: no auto-save for it.
        return nullptr;
    }
}

}  // namespace velkor
