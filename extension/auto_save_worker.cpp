/*
 * Writes a backup copy of the open document when the minute count reaches the configured period,
 * and offers a newer backup when a document is opened. Ticks reach on_timer(), which calls save();
 * document events come in through DocumentEventsHandler. offer_restore() asks the user and queues
 * RestoreDoc or ReplaceDoc through pending_exec. The shared counter busy_ ties these paths
 * together: while a BusyHold lives, neither a save nor a second offer starts, so this worker does
 * not overwrite the backup being restored.
 */
#include "core_ui/message_box.h"
#include "extension/auto_save_worker.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "extension/auto_save_files.h"
#include "extension/auto_save_leftovers.h"
#include "config/auto_save_config.h"
#include "config/config.h"
#include "core/pending_exec.h"
#include "core/resource_text.h"
#include "dialogs/auto_save_restore_dlg.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/path_text.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/framework/iapplication.h"
#include "platform/win/file_operations.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace fs = std::filesystem;
using namespace velkor::auto_save;

namespace {

struct FileStatus {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
};

// Follows symbolic links, as stat(2) does. Any failure gives nullopt, not just a missing file;
// save() then reports a failed save, while offer_restore() makes no offer.
std::optional<FileStatus> file_status(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStatus{static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime)};
}

void warn_restore_failed()
{
    velkor::message_box(velkor::load_string(res::str::restore_failed_text), MB_ICONEXCLAMATION);
}

std::wstring failure_text(const std::exception& error)
{
    const std::string what = error.what();
    return std::wstring(what.begin(), what.end());
}

// A timer of the application's event loop.
class DesktopMinuteTimer final : public CAutoSaveWorker::MinuteTimer {
public:
    // The tick comes every 60000 ms, one minute. services_ must stay declared before timer_,
    // because members are initialised in declaration order and timer_ is started through
    // services_.
    explicit DesktopMinuteTimer(std::function<void()> tick)
        : services_(desktop::services()), timer_(services_.start_timer(60000, std::move(tick)))
    {
    }
    DesktopMinuteTimer(const DesktopMinuteTimer&) = delete;
    DesktopMinuteTimer& operator=(const DesktopMinuteTimer&) = delete;
    ~DesktopMinuteTimer() override { services_.stop_timer(timer_); }
    void restart() override { services_.restart_timer(timer_); }

private:
    const velkor_desktop_entries& services_;
    velkor_desktop_timer* timer_;
};

// Raises the worker's busy counter for as long as it lives; copies count.
class BusyHold {
public:
    explicit BusyHold(std::shared_ptr<unsigned> busy) : busy_(std::move(busy)) { ++*busy_; }
    // With no move constructor declared, moving a hold copies it: a count of 1 becomes 2, and
    // returns to 1 when the moved-from hold dies. Each increment thus has its own decrement.
    BusyHold(const BusyHold& other) : busy_(other.busy_) { ++*busy_; }
    BusyHold& operator=(const BusyHold&) = delete;
    ~BusyHold() { --*busy_; }

private:
    std::shared_ptr<unsigned> busy_;
};

}  // namespace

// The worker's view of the document's events.
class CAutoSaveWorker::DocumentEventsHandler final : public com::Object<IDocumentEvents> {
public:
    explicit DocumentEventsHandler(CAutoSaveWorker& worker) : worker_(worker) {}
    void ActiveViewChanged() override {}
    void MapsChanged() override {}
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override { worker_.restart_timer(); }
    // When a restore step's own OpenDocument() call fires this event, the step's hold makes
    // offer_restore() return after restarting the timer.
    void OpenDocument() override { worker_.offer_restore(); }
    bool BeforeCloseDocument() override { return false; }
    void CloseDocument() override { worker_.restart_timer(); }

private:
    CAutoSaveWorker& worker_;
};

namespace {

// What every restore step holds: the backup, the file to restore into, the
// application, and a hold on the worker's busy counter.
struct StepMembers {
    fs::path backup;
    fs::path target;
    IApplicationPtr application;
    BusyHold hold;
};

}  // namespace

// Moves the backup to a new file beside the document and opens it; the
// document's own file is untouched.
class CAutoSaveWorker::RestoreDoc {
public:
    explicit RestoreDoc(StepMembers members) : m_(std::move(members)) {}

    void operator()() const
    {
        std::error_code error;
        if (win::rename_no_replace(m_.backup, m_.target, error)) {
            try {
                m_.application->OpenDocument(com::path_text(m_.target));
                return;
            } catch (const _com_error&) {
                // Reported by warn_restore_failed below.
            } catch (const std::runtime_error&) {
                // Likewise.
            }
        }
        warn_restore_failed();
    }

private:
    StepMembers m_;
};

// Puts the backup in the document's place: first a new document, so that
// the old one is closed, then (later again) the swap of the files.
class CAutoSaveWorker::ReplaceDoc {
public:
    explicit ReplaceDoc(StepMembers members) : m_(std::move(members)) {}
    void operator()() const;

    class Step2;

private:
    StepMembers m_;
};

class CAutoSaveWorker::ReplaceDoc::Step2 {
public:
    explicit Step2(StepMembers members) : m_(std::move(members)) {}
    void operator()() const;

private:
    StepMembers m_;
};

void CAutoSaveWorker::ReplaceDoc::operator()() const
{
    try {
        ITemplatesPtr templates = m_.application->Templates();
        // The new document uses the first template, or an empty name when there is none. No file
        // has been touched yet, so a failure here needs only the warning.
        const std::wstring normal = templates && templates->Count() > 0 ? templates->Item(0) : std::wstring();
        if (m_.application->NewDocument(false, normal)) {
            // Copying m_ raises the counter for Step2 before this step's own hold is dropped, so
            // no save slips in between the two.
            velkor::pending_exec(Step2(m_));
            return;
        }
    } catch (const _com_error&) {
        // Reported by warn_restore_failed below.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
    warn_restore_failed();
}

// The document is parked under a temporary name, the backup takes the document's name, and the
// parked file is deleted only once opening has succeeded. On failure the renames already made are
// undone in reverse order.
void CAutoSaveWorker::ReplaceDoc::Step2::operator()() const
{
    fs::path parked;
    try {
        // The temporary file serves only to find an unused name in the document's folder; it is
        // removed because the renames here do not replace an existing file.
        parked = make_unique_temp_file(directory_of(m_.target), L"mxdtmp");
        fs::remove(parked);
    } catch (...) {
        warn_restore_failed();
        return;
    }
    std::error_code error;
    if (!win::rename_no_replace(m_.target, parked, error)) {
        warn_restore_failed();
        return;
    }
    if (win::rename_no_replace(m_.backup, m_.target, error)) {
        try {
            if (m_.application->OpenDocument(com::path_text(m_.target))) {
                fs::remove(parked, error);
                return;
            }
        } catch (const _com_error&) {
            // The backup is put back below and the failure reported.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
        // The backup goes back under its own name: nothing is deleted.
        win::rename_no_replace(m_.target, m_.backup, error);
    }
    // The document's name is free if the backup never took it or has just given it back. If it is
    // still taken, this rename does not overwrite it and the old document stays parked.
    win::rename_no_replace(parked, m_.target, error);
    warn_restore_failed();
}

// Subscribes last, once the timer exists, because an event may call restart_timer(), which uses
// timer_. If subscribing throws, the destructor does not run, but the members are still destroyed
// and the desktop timer is stopped with them.
CAutoSaveWorker::CAutoSaveWorker(IApplication* application, const timer_factory& make_timer) : application_(application)
{
    if (!application_)
        _com_issue_errorex(E_POINTER, L"The auto-save worker needs the application.");
    auto tick = [this] { on_timer(); };
    timer_ = make_timer ? make_timer(tick) : std::make_unique<DesktopMinuteTimer>(tick);
    IConnectionPointContainerPtr container(application_->Document());
    if (!container)
        _com_issue_errorex(E_NOINTERFACE, L"The document fires no events.");
    auto sink = com::make<DocumentEventsHandler>(*this);
    events_cookie_ = container->FindConnectionPoint(IID_IDocumentEvents)->Advise(IDocumentEventsPtr(sink));
    events_sink_ = IUnknownPtr(sink);
    events_source_ = IUnknownPtr(container);
}

// Unsubscribes from the object kept in events_source_, whatever document the application holds by
// now, since the sink has a plain reference to this worker. Queued restore steps use no member of
// the worker and share ownership of the counter.
CAutoSaveWorker::~CAutoSaveWorker()
{
    try {
        if (IConnectionPointContainerPtr container{events_source_})
            container->FindConnectionPoint(IID_IDocumentEvents)->Unadvise(events_cookie_);
    } catch (...) {
        // A destructor never throws; a source already gone has nothing to unsubscribe.
    }
    events_cookie_ = 0;
}

void CAutoSaveWorker::on_timer()
{
    // The minute is counted even while busy, so a save that falls due during a restore offer runs
    // at a later tick. With a period of 10, a save that fails at minute 10 is tried again at 11,
    // since only restart_timer() clears the count.
    ++minutes_;
    if (*busy_ > 0)
        return;
    velkor::config::Config<velkor::config::AutoSaveConfig, res::str::auto_save_name_text, 0> settings;
    settings.load();
    if (settings.AutoSaveEnabled->value() && minutes_ >= settings.Period->value())
        save();
}

void CAutoSaveWorker::restart_timer()
{
    minutes_ = 0;
    timer_->restart();
}

void CAutoSaveWorker::save()
{
    if (*busy_ > 0)
        return;
    // Declared outside the try block so that the handlers can remove a partly written buffer; the
    // path is still empty if one of the path calls threw.
    fs::path backup;
    fs::path buffer;
    std::error_code error;
    try {
        backup = backup_path(application_);
        buffer = temp_document_path(application_);
        application_->SaveAsDocument(com::path_text(buffer), true);
    } catch (const std::exception& failure) {
        if (!buffer.empty())
            fs::remove(buffer, error);
        report_save_failure(failure_text(failure));
        return;
    } catch (const _com_error& failure) {
        fs::remove(buffer, error);
        report_save_failure(failure.Description());
        return;
    }
    // A call that returned without error is not enough: a missing or empty buffer must not replace
    // a good backup.
    const auto written = file_status(buffer);
    if (!written || written->size <= 0) {
        fs::remove(buffer, error);
        report_save_failure(L"The copy written is empty.");
        return;
    }
    // rename(2) replaces the old backup in one step: one always exists.
    fs::rename(buffer, backup, error);
    if (error) {
        fs::remove(buffer, error);
        report_save_failure(com::path_text(backup) + L": " + failure_text(std::system_error(error)));
        return;
    }
    failure_reported_ = false;
    remove_stale_buffers(directory_of(backup));
    try {
        if (IDocumentDirtyPtr dirty{application_->Document()})
            dirty->SetDirty();
    } catch (const _com_error&) {
        // Only marks the document for the next save; one already gone has nothing to mark.
    }
    restart_timer();
}

// Gives one message per run of failures: the flag set here is cleared by the next successful save.
// The hold keeps ticks that arrive while the box is open from starting another save.
void CAutoSaveWorker::report_save_failure(const std::wstring& reason)
{
    if (failure_reported_)
        return;
    failure_reported_ = true;
    BusyHold hold(busy_);
    velkor::message_box(velkor::format_string_1(res::str::auto_save_could_not_write_the, reason), MB_ICONEXCLAMATION);
}

void CAutoSaveWorker::offer_restore()
{
    restart_timer();
    if (*busy_ > 0)
        return;
    fs::path backup;
    fs::path document;
    try {
        backup = backup_path(application_);
        document = document_path(application_);
    } catch (const std::exception&) {
        return;
    }
    remove_stale_buffers(directory_of(document));
    const auto backup_status = file_status(backup);
    if (!backup_status || backup_status->size <= 0)
        return;
    // Times are whole seconds and a tie makes no offer: backup 1000 against document 1000 returns
    // here, 1001 goes on. A document whose status cannot be read has no time to compare and gets
    // no offer either.
    const auto document_status = file_status(document);
    if (!document_status || backup_status->modified <= document_status->modified)
        return;

    // Held while the dialog is open, so that a tick does not overwrite the backup being offered. A
    // queued step takes its own hold before this one ends, so the counter does not touch 0 in
    // between.
    BusyHold hold(busy_);
    fs::path copy;
    try {
        copy = copy_file_path(document);
    } catch (const std::runtime_error&) {
        // An empty copy path is reported below.
    }
    if (copy.empty()) {
        warn_restore_failed();
        return;
    }
    int action = CAutoSaveRestoreDlg::keep_document;
    try {
        velkor::dialog_impl<velkor::dialog<CAutoSaveRestoreDlg, velkor::HtmlHelp_tag, velkor::NoHelp_tag>,
                            res::auto_save_restore_dlg::IDD>
            dialog(static_cast<CDialog*>(nullptr));
        dialog.set_files(com::path_text(file_name_of(document)), com::path_text(file_name_of(copy)),
                         document_status->modified, backup_status->modified);
        dialog.DoModal();
        action = dialog.action();
    } catch (...) {
        // No window can be shown: the document stays as it is.
        return;
    }
    try {
        if (action == CAutoSaveRestoreDlg::restore_as_new_file)
            velkor::pending_exec(RestoreDoc({backup, copy, application_, BusyHold(busy_)}));
        else if (action == CAutoSaveRestoreDlg::replace_document)
            velkor::pending_exec(ReplaceDoc({backup, document, application_, BusyHold(busy_)}));
    } catch (...) {
        warn_restore_failed();
    }
}
