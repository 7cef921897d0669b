/*
 * Runs each listing on a worker thread and passes its result to the caller's callback by one of
 * two routes that share a handover object. The calling thread waits briefly and tries to take the
 * result; failing that, the worker's queued call takes it later, in the receiver's event loop.
 */
#include "platform/catalog/dialog_listing.h"

#include <QObject>

#include "platform/catalog/listing_handover.h"

namespace catalog {

dialog_listing::dialog_listing(children_source source)
    : source_(std::move(source)), receiver_(std::make_unique<QObject>())
{
}

dialog_listing::~dialog_listing()
{
    workers_.stop_all();
}

void dialog_listing::list(const gx_entry& container, gx_dialog_model::listing_arrived arrived)
{
    auto shared = std::make_shared<listing_handover>();
    QObject* receiver = receiver_.get();
    // The worker holds its own copies of container, arrived and source and a share of the
    // handover, because it may still be running after list has returned.
    workers_.start([container, shared, receiver, arrived, source = source_](std::stop_token stop) {
        if (!shared->fill(container, time_limit, stop, source))
            return;
        // The receiver outlives this thread: its owner joins it first.
        QMetaObject::invokeMethod(
            receiver,
            [shared, arrived] {
                std::vector<gx_entry> found;
                bool stopped = false;
                std::wstring problem;
                if (shared->take(found, stopped, problem))
                    arrived(std::move(found), stopped, std::move(problem));
            },
            Qt::QueuedConnection);
    });
    shared->wait(quick_listing);
    std::vector<gx_entry> found;
    bool stopped = false;
    std::wstring problem;
    // False here means the listing is not ready yet, and arrived is left to the queued call.
    if (shared->take(found, stopped, problem))
        arrived(std::move(found), stopped, std::move(problem));
    workers_.reap();
}

}  // namespace catalog
