#pragma once
#include <functional>
#include <vector>

#include "platform/carto/imap.h"

namespace carto {

// The maps of a document, in order. Every change is reported to the
// document through the listener.
class Maps final : public com::Object<IMaps> {
public:
    long Count() override { return static_cast<long>(maps_.size()); }
    IMapPtr Item(long index) override;
    void Add(IMap* map) override;
    void Remove(IMap* map) override;
    void RemoveAt(long index) override;
    void Reset() override { next_ = 0; }
    IMapPtr Next() override { return next_ < maps_.size() ? maps_[next_++] : nullptr; }
    IMapPtr Create() override;

    const std::vector<IMapPtr>& items() const { return maps_; }
    // Replaces all maps at once (opening a document).
    void assign(std::vector<IMapPtr> maps);
    void set_change_listener(std::function<void()> listener) { on_changed_ = std::move(listener); }
    // Called with each map that joins, so that it reports its own changes.
    void set_join_listener(std::function<void(IMap*)> listener) { on_join_ = std::move(listener); }
    // Called with each map that leaves.
    void set_leave_listener(std::function<void(IMap*)> listener) { on_leave_ = std::move(listener); }

private:
    std::vector<IMapPtr> maps_;
    std::size_t next_ = 0;
    std::function<void()> on_changed_;
    std::function<void(IMap*)> on_join_;
    std::function<void(IMap*)> on_leave_;
};

}  // namespace carto
