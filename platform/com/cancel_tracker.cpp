/*
 * Holds a cancel flag that is never reset here, so Continue() stays false once Cancel() has run.
 */
#include "platform/com/cancel_tracker.h"

bool CancelTracker::Continue()
{
    return !cancelled_.load(std::memory_order_acquire);
}

void CancelTracker::Cancel()
{
    cancelled_.store(true, std::memory_order_release);
}

IProgressorPtr CancelTracker::Progressor() const
{
    return progressor_;
}

void CancelTracker::put_Progressor(IProgressor* progressor)
{
    progressor_ = progressor;
}
