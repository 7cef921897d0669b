#pragma once
// The progress tracker of geoprocessing runs: cancellation through the
// geoprocessor's cancel tracker, texts and warnings into its messages.
// Positions are kept in the progressors and shown nowhere.
#include <memory>
#include <string>

#include "core/progress_tracker.h"
#include "core/progressor_simple_impl.h"
#include "platform/geoprocessing/gp_message.h"

namespace gputils {

class CancelChecker {
public:
    virtual ~CancelChecker() = default;
    virtual bool cancelled() const = 0;
};

class Messages {
public:
    virtual ~Messages() = default;
    virtual void error(const std::wstring& text) = 0;
    virtual void warning(const std::wstring& text) = 0;
    virtual void message(const std::wstring& text) = 0;
};

// Never cancelled without a cancel tracker.
class AoCancelChecker : public CancelChecker {
public:
    explicit AoCancelChecker(ITrackCancel* track_cancel) : track_cancel_(track_cancel) {}
    bool cancelled() const override;

protected:
    ITrackCancelPtr track_cancel_;
};

// Drops everything without a message list; errors carry E_FAIL.
class AoMessages : public Messages {
public:
    explicit AoMessages(IGPMessages* messages) : messages_(messages) {}
    void error(const std::wstring& text) override;
    void warning(const std::wstring& text) override;
    void message(const std::wstring& text) override;

protected:
    IGPMessagesPtr messages_;
};

// Progressors hold their own references to the cancel tracker and the
// message list; messages become informational messages.
template <class Base>
class GpProgressorImpl : public Base {
public:
    GpProgressorImpl(ITrackCancel* track_cancel, IGPMessages* messages)
        : track_cancel_(track_cancel), messages_(messages)
    {
    }

    bool cancelled() const override { return AoCancelChecker(track_cancel_).cancelled(); }
    void message(const std::wstring& text) override
    {
        if (messages_)
            messages_->AddMessage(text);
    }
    void animation_type(unsigned int) override {}

protected:
    ITrackCancelPtr track_cancel_;
    IGPMessagesPtr messages_;
};

template <class Base>
class GpMultiProgressorImpl final : public GpProgressorImpl<Base> {
public:
    using GpProgressorImpl<Base>::GpProgressorImpl;

    void total_message(const std::wstring& text) override { this->message(text); }
};

class GpProgressTracker final : public velkor::ProgressTracker, public AoCancelChecker, public AoMessages {
public:
    GpProgressTracker(ITrackCancel* track_cancel, IGPMessages* messages)
        : AoCancelChecker(track_cancel), AoMessages(messages)
    {
    }

    std::unique_ptr<velkor::Progressor> create_progressor() override;
    std::unique_ptr<velkor::MultiProgressor> create_multi_progressor() override;
    ITrackCancelPtr track_cancel(const std::wstring& description, int maximum_range, int animation_type) override;
    // Empty texts are dropped.
    void report_text(const std::wstring& text) override;
    void report_warning(const std::wstring& text) override;
};

// Ends a run with a failure: the text as an error of the run, followed by
// the reason when there is one (a tracker without messages gets the text
// only).
[[noreturn]] void fail(velkor::ProgressTracker& tracker, const std::wstring& text, const std::wstring& reason);

}  // namespace gputils
