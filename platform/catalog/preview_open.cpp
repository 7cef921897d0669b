#include "platform/catalog/preview_open.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <QTimer>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace catalog {

// Shared by the window's thread and the opening thread; an open left
// behind keeps it alive until it ends.
struct PreviewOpen::Job {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<map_content> content;
    std::wstring error;
};

namespace {

struct Outcome {
    std::optional<map_content> content;
    std::wstring error;
};

Outcome open_entry(const gx_entry& entry);

}  // namespace

PreviewOpen::PreviewOpen(QObject* parent) : QObject(parent), poll_timer_(new QTimer(this))
{
    poll_timer_->setInterval(50);
    connect(poll_timer_, &QTimer::timeout, this, [this] { poll(); });
}

PreviewOpen::~PreviewOpen()
{
    cancel();
}

void PreviewOpen::start(const gx_entry& entry, receiver done, std::function<void()> late)
{
    cancel();
    auto job = std::make_shared<Job>();
    job_ = job;
    done_ = std::move(done);
    late_ = std::move(late);
    told_late_ = false;
    deadline_ = std::chrono::steady_clock::now() + time_limit;
    // Detached: a hanging open cannot be stopped, and must not hold the
    // window when it closes.
    std::thread([entry, job] {
        Outcome outcome = open_entry(entry);
        {
            const std::lock_guard lock(job->mutex);
            job->content = std::move(outcome.content);
            job->error = std::move(outcome.error);
            job->done = true;
        }
        job->ended.notify_all();
    }).detach();
    {
        std::unique_lock lock(job->mutex);
        job->ended.wait_for(lock, quick_open, [&] { return job->done; });
    }
    poll();
    if (job_)
        poll_timer_->start();
}

void PreviewOpen::cancel()
{
    poll_timer_->stop();
    job_.reset();
    done_ = nullptr;
    late_ = nullptr;
}

bool PreviewOpen::opening() const
{
    return job_ && !told_late_;
}

void PreviewOpen::poll()
{
    if (!job_)
        return;
    std::optional<map_content> content;
    std::wstring error;
    {
        const std::lock_guard lock(job_->mutex);
        if (job_->done) {
            content = std::move(job_->content);
            error = std::move(job_->error);
        }
    }
    if (content || !error.empty()) {
        const receiver done = std::move(done_);
        cancel();
        if (done)
            done(content ? &*content : nullptr, error);
        return;
    }
    if (!told_late_ && std::chrono::steady_clock::now() >= deadline_) {
        told_late_ = true;
        if (late_)
            late_();
    }
}

namespace {

Outcome open_entry(const gx_entry& entry)
{
    std::optional<map_content> content;
    std::wstring error;
    try {
        content = map_content_of(entry);
    } catch (const _com_error& failure) {
        error = failure.Description();
    } catch (const std::exception& failure) {
        error = com::wide_from_utf8(failure.what()).value_or(L"?");
    } catch (...) {
        // Thrown on a thread of its own, it would end the program.
        error = L"Unknown error";
    }
    if (!content && error.empty())
        error = L"Unknown error";
    return {std::move(content), std::move(error)};
}

}  // namespace

}  // namespace catalog
