#pragma once
// A cancel tracker whose user presses Cancel a given time after it was made.
#include <chrono>

#include "platform/com/track_cancel.h"
#include "platform/com/unknown.h"

namespace gp::test {

class CancelAtTime final : public com::Object<ITrackCancel> {
public:
    explicit CancelAtTime(std::chrono::milliseconds delay) : deadline_(std::chrono::steady_clock::now() + delay) {}

    bool Continue() override { return !cancelled_ && std::chrono::steady_clock::now() < deadline_; }
    void Cancel() override { cancelled_ = true; }
    IProgressorPtr Progressor() const override { return nullptr; }
    void put_Progressor(IProgressor*) override {}

private:
    std::chrono::steady_clock::time_point deadline_;
    bool cancelled_ = false;
};

}  // namespace gp::test
