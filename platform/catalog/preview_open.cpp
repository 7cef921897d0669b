#include "platform/catalog/preview_open.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include <QTimer>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/preview_workers.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/workspace_open.h"

namespace catalog {

// Shared by the window's thread and the worker; an open left behind keeps
// it alive until it ends.
struct PreviewOpen::Job {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    preview_result result;
};

namespace {

// Runs an opening, turning what it throws into the result's error: thrown
// on a thread of its own, it would end the program.
preview_result guarded(const PreviewOpen::opener& open, const gx_entry& entry)
{
    preview_result result;
    try {
        result = open(entry);
    } catch (const _com_error& failure) {
        result.error = failure.Description();
    } catch (const std::exception& failure) {
        result.error = com::wide_from_utf8(failure.what()).value_or(L"?");
    } catch (...) {
        result.error = L"Unknown error";
    }
    if (!result.content && !result.description && result.error.empty())
        result.error = L"Unknown error";
    return result;
}

// Whether the entry lies in a file geodatabase this process has open. Such
// a geodatabase is read on the window's thread through that workspace:
// every write to it is made there, and a dataset of the worker's own would
// read the files while they are being written. The workspace holds the
// geodatabase's lock already, so the open cannot wait on another run.
bool in_file_gdb_open_here(const gx_entry& entry)
{
    const auto gdb = entry.kind == gx_kind::file_gdb ? std::optional(entry) : geodatabase_holding(entry);
    return gdb && gdb->kind == gx_kind::file_gdb && gdb::is_shared_open(gdb->full_name);
}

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

void PreviewOpen::start(const gx_entry& entry, opener open, receiver done, std::function<void()> late)
{
    cancel();
    auto job = std::make_shared<Job>();
    job_ = job;
    done_ = std::move(done);
    late_ = std::move(late);
    told_late_ = false;
    deadline_ = std::chrono::steady_clock::now() + time_limit;
    if (in_file_gdb_open_here(entry)) {
        job->result = guarded(open, entry);
        job->done = true;
        poll();
        return;
    }
    const bool started = preview_workers::of_library().start([entry, open = std::move(open), job] {
        // The window's thread may use the workspace's shared dataset meanwhile.
        const gdb::OwnWorkspaceOpens own_workspaces;
        preview_result result = guarded(open, entry);
        {
            const std::lock_guard lock(job->mutex);
            job->result = std::move(result);
            job->done = true;
        }
        job->ended.notify_all();
    });
    if (!started) {
        const std::lock_guard lock(job->mutex);
        job->result.error = L"The catalog is closing.";
        job->done = true;
    }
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
    std::optional<preview_result> result;
    {
        const std::lock_guard lock(job_->mutex);
        if (job_->done)
            result = std::move(job_->result);
    }
    if (result) {
        const receiver done = std::move(done_);
        cancel();
        if (done)
            done(*result);
        return;
    }
    if (!told_late_ && std::chrono::steady_clock::now() >= deadline_) {
        told_late_ = true;
        if (late_)
            late_();
    }
}

preview_result PreviewOpen::open_content(const gx_entry& entry)
{
    return {map_content_of(entry), std::nullopt, {}};
}

preview_result PreviewOpen::open_description(const gx_entry& entry)
{
    return {std::nullopt, describe_object(entry), {}};
}

}  // namespace catalog
