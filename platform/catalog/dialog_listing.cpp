#include "platform/catalog/dialog_listing.h"

#include <condition_variable>
#include <mutex>

#include <QObject>

#include "platform/catalog/catalog_listing.h"

namespace catalog {

// What the worker found, handed over once: to the caller waiting for it,
// or else by a queued call.
struct dialog_listing::handover {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool taken = false;
    std::vector<gx_entry> entries;
    bool cut = false;

    bool take(std::vector<gx_entry>& entries_out, bool& cut_out)
    {
        const std::lock_guard lock(mutex);
        if (!done || taken)
            return false;
        taken = true;
        entries_out = std::move(entries);
        cut_out = cut;
        return true;
    }
};

dialog_listing::dialog_listing() : receiver_(std::make_unique<QObject>()) {}

dialog_listing::~dialog_listing()
{
    workers_.stop_all();
}

void dialog_listing::list(const gx_entry& container, gx_dialog_model::listing_arrived arrived)
{
    auto shared = std::make_shared<handover>();
    QObject* receiver = receiver_.get();
    workers_.start([container, shared, receiver, arrived](std::stop_token stop) {
        const auto give_up = std::chrono::steady_clock::now() + time_limit;
        bool cut = false;
        std::vector<gx_entry> entries = list_children(container, [&] {
            cut = cut || std::chrono::steady_clock::now() > give_up;
            return cut || stop.stop_requested();
        });
        if (stop.stop_requested())
            return;
        {
            const std::lock_guard lock(shared->mutex);
            shared->entries = std::move(entries);
            shared->cut = cut;
            shared->done = true;
        }
        shared->ready.notify_all();
        // The receiver outlives this thread: its owner joins it first.
        QMetaObject::invokeMethod(
            receiver,
            [shared, arrived] {
                std::vector<gx_entry> found;
                bool stopped = false;
                if (shared->take(found, stopped))
                    arrived(std::move(found), stopped);
            },
            Qt::QueuedConnection);
    });
    {
        std::unique_lock lock(shared->mutex);
        shared->ready.wait_for(lock, quick_listing, [&] { return shared->done; });
    }
    std::vector<gx_entry> found;
    bool stopped = false;
    if (shared->take(found, stopped))
        arrived(std::move(found), stopped);
    workers_.reap();
}

}  // namespace catalog
