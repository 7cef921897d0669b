#pragma once
// Lists the places the catalog dialog shows on a worker, within a time
// limit, so that a slow folder or geodatabase leaves the dialog answering:
// a quick listing is handed over at once, a slow one by a queued call once
// it has ended.
#include <chrono>
#include <memory>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_dialog_model.h"
#include "platform/catalog/listing_workers.h"

class QObject;

namespace catalog {

class dialog_listing {
public:
    explicit dialog_listing(children_source source);
    dialog_listing(const dialog_listing&) = delete;
    dialog_listing& operator=(const dialog_listing&) = delete;
    ~dialog_listing();

    // A lister for the model; `arrived` is called on this thread, and never
    // after this object has gone.
    void list(const gx_entry& container, gx_dialog_model::listing_arrived arrived);

    // A listing still running after this long ends with what it found.
    static constexpr std::chrono::seconds time_limit{20};
    // The caller waits this long for a listing before it goes on.
    static constexpr std::chrono::milliseconds quick_listing{250};

private:
    children_source source_;
    // Receives the queued hand-overs; a call queued for it is dropped when it goes.
    std::unique_ptr<QObject> receiver_;
    // Last: its threads are stopped and joined before the receiver goes.
    listing_workers workers_;
};

}  // namespace catalog
