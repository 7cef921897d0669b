/*
 * Connects a conversion run to the geoprocessor: cancellation is polled from the cancel tracker,
 * and texts go to the message list. GpProgressTracker passes its own two pointers to the
 * progressors it creates, so these see the same cancel state and write to the same list. A run
 * that cannot go on leaves through fail, which throws.
 */
#include "geoprocessing/gp_progress_tracker.h"

#include "core/exception.h"

namespace gputils {

bool AoCancelChecker::cancelled() const
{
    return track_cancel_ && !track_cancel_->Continue();
}

void AoMessages::error(const std::wstring& text)
{
    if (messages_)
        messages_->AddError(E_FAIL, text);
}

void AoMessages::warning(const std::wstring& text)
{
    if (messages_)
        messages_->AddWarning(text);
}

void AoMessages::message(const std::wstring& text)
{
    if (messages_)
        messages_->AddMessage(text);
}

std::unique_ptr<velkor::Progressor> GpProgressTracker::create_progressor()
{
    return std::make_unique<GpProgressorImpl<velkor::ProgressorSimpleImpl<velkor::Progressor>>>(track_cancel_,
                                                                                                messages_);
}

std::unique_ptr<velkor::MultiProgressor> GpProgressTracker::create_multi_progressor()
{
    return std::make_unique<GpMultiProgressorImpl<velkor::MultiProgressorSimpleImpl<velkor::MultiProgressor>>>(
        track_cancel_, messages_);
}

ITrackCancelPtr GpProgressTracker::track_cancel(const std::wstring&, int, int)
{
    return track_cancel_;
}

void GpProgressTracker::report_text(const std::wstring& text)
{
    if (!text.empty())
        message(text);
}

void GpProgressTracker::report_warning(const std::wstring& text)
{
    if (!text.empty())
        warning(text);
}

void fail(velkor::ProgressTracker& tracker, const std::wstring& text, const std::wstring& reason)
{
    // The cross-cast finds the message side of a tracker that has one. With a reason, the text is
    // logged and the reason is thrown, so the text has to be written first.
    auto* messages = dynamic_cast<Messages*>(&tracker);
    if (!messages || reason.empty())
        throw velkor::exception(text);
    messages->error(text);
    throw velkor::exception(reason);
}

}  // namespace gputils
