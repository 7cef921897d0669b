#pragma once
// The auto-save engine: once a minute it reads the auto-save settings and,
// when saving is on and the period has passed, writes a backup copy of the
// open document beside the document's file (never over the document: a new
// buffer file is written and renamed onto the backup). When a document is
// opened whose backup is newer, it offers to restore the backup. Stale
// buffers of a killed save are removed when a document opens and after a save.
//
// The owner (the extension) makes one worker with the application while it
// is enabled and deletes it when it is disabled or shut down.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/com/com_ptr.h"

VK_INTERFACE(IApplication);

class CAutoSaveWorker {
public:
    // Calls its tick once a minute on the application's thread, counting
    // from the last restart.
    class MinuteTimer {
    public:
        virtual ~MinuteTimer() = default;
        virtual void restart() = 0;
    };
    using timer_factory = std::function<std::unique_ptr<MinuteTimer>(std::function<void()> tick)>;

    // Without a factory the timer is a real one-minute timer (tests pass
    // their own clock). Raises the connection failure to the document.
    explicit CAutoSaveWorker(IApplication* application, const timer_factory& make_timer = {});
    ~CAutoSaveWorker();
    CAutoSaveWorker(const CAutoSaveWorker&) = delete;
    CAutoSaveWorker& operator=(const CAutoSaveWorker&) = delete;

    // One minute has passed.
    void on_timer();
    // Writes the backup now (nothing while a restore is being offered or is
    // pending). A failure leaves the document and the old backup as they
    // were, removes what it wrote, is told once until a save succeeds again,
    // and the save is retried at the next minute.
    void save();
    void restart_timer();
    // A document was opened: offers its newer backup for restore.
    void offer_restore();

    int minutes() const { return minutes_; }
    bool busy() const { return *busy_ > 0; }

    class DocumentEventsHandler;
    class RestoreDoc;
    class ReplaceDoc;

private:
    void report_save_failure(const std::wstring& reason);

    IApplicationPtr application_;
    std::unique_ptr<MinuteTimer> timer_;
    int minutes_ = 0;
    IUnknownPtr events_sink_;
    std::uint32_t events_cookie_ = 0;
    IUnknownPtr events_source_;
    // Shared with the pending restore steps, which may outlive the worker.
    std::shared_ptr<unsigned> busy_ = std::make_shared<unsigned>(0);
    bool failure_reported_ = false;
};
