#pragma once
// One listener connected to one outgoing interface of a source, for as long
// as this object holds it: the connection drops when it goes or is replaced.
#include <cstdint>
#include <utility>

#include "platform/com/connection_point.h"

namespace com {

class subscription {
public:
    subscription() = default;
    // Connects `listener` to the `events` of `source`; stays empty when the
    // source has no connection points. Throws as FindConnectionPoint and
    // Advise do.
    subscription(IUnknown* source, const IID& events, IUnknown* listener)
    {
        if (const IConnectionPointContainerPtr container(source); container) {
            point_ = container->FindConnectionPoint(events);
            if (point_)
                cookie_ = point_->Advise(listener);
        }
    }
    ~subscription() { drop(); }
    subscription(const subscription&) = delete;
    subscription& operator=(const subscription&) = delete;
    subscription(subscription&& other) noexcept
        : point_(std::exchange(other.point_, nullptr)), cookie_(std::exchange(other.cookie_, 0))
    {
    }
    subscription& operator=(subscription&& other) noexcept
    {
        if (this != &other) {
            drop();
            point_ = std::exchange(other.point_, nullptr);
            cookie_ = std::exchange(other.cookie_, 0);
        }
        return *this;
    }

    bool is_connected() const { return cookie_ != 0; }

private:
    void drop() noexcept
    {
        try {
            if (point_ && cookie_)
                point_->Unadvise(cookie_);
        } catch (...) {
            // A source that is gone has no listeners left to drop.
        }
        point_ = nullptr;
        cookie_ = 0;
    }

    IConnectionPointPtr point_;
    std::uint32_t cookie_ = 0;
};

}  // namespace com
