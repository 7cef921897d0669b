#pragma once
// A cancel tracker over a flag: runs without a window cancel through it from
// any thread (a signal handler's thread included), windows through Cancel.
#include <atomic>

#include "platform/com/track_cancel.h"

class CancelTracker final : public com::Object<ITrackCancel> {
public:
    bool Continue() override;
    void Cancel() override;

    IProgressorPtr Progressor() const override;
    void put_Progressor(IProgressor* progressor) override;

private:
    std::atomic<bool> cancelled_{false};
    IProgressorPtr progressor_;
};
