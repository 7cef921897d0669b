#pragma once
// A cancel tracker whose user presses Cancel once the run asked a given
// number of times whether to go on.
#include "platform/com/track_cancel.h"
#include "platform/com/unknown.h"

namespace gp::test {

class CancelAfter final : public com::Object<ITrackCancel> {
public:
    explicit CancelAfter(int questions) : left_(questions) {}

    bool Continue() override { return !cancelled_ && --left_ >= 0; }
    void Cancel() override { cancelled_ = true; }
    IProgressorPtr Progressor() const override { return nullptr; }
    void put_Progressor(IProgressor*) override {}

private:
    int left_;
    bool cancelled_ = false;
};

}  // namespace gp::test
