#pragma once
// Opens what a preview shows on a worker of the catalog library, so that a
// slow or hanging open (a network path, a FIFO swapped in after the
// listing, another run's lock) never holds the window's thread. A quick
// open is shown at once; a slow one arrives later, and one still running
// after the time limit is reported late and left behind. A file
// geodatabase this process has open is read on the window's thread,
// through the workspace that writes it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "platform/catalog/gx_entry.h"
#include "platform/catalog/gx_object_actions.h"

class QTimer;

namespace catalog {

// What an open gives a preview: its map content or its description, else
// the reason it failed.
struct preview_result {
    std::optional<map_content> content;
    std::optional<std::wstring> description;
    std::wstring error;
};

class PreviewOpen final : public QObject {
public:
    // Runs on the worker.
    using opener = std::function<preview_result(const gx_entry& entry)>;
    // Runs on the window's thread.
    using receiver = std::function<void(const preview_result& result)>;

    explicit PreviewOpen(QObject* parent);
    ~PreviewOpen() override;

    // Starts opening the entry; an earlier open is dropped. `late` is called
    // once when the open has not ended within the time limit; a result that
    // comes after it still goes to `done`.
    void start(const gx_entry& entry, opener open, receiver done, std::function<void()> late);
    // Drops the running open, if any: nothing more is called.
    void cancel();
    // An open was started and neither ended nor ran past the time limit.
    bool opening() const;
    // An open was started whose result has not been handed over yet.
    bool awaiting_result() const { return job_ != nullptr; }

    // The openings of the previews: map content, description. A failure
    // becomes the result's error.
    static preview_result open_content(const gx_entry& entry);
    static preview_result open_description(const gx_entry& entry);

    // The window's thread waits this long for an open before it goes on.
    static constexpr std::chrono::milliseconds quick_open{250};
    // An open still running after this long is reported late.
    static constexpr std::chrono::seconds time_limit{5};

private:
    struct Job;
    void poll();

    std::shared_ptr<Job> job_;
    receiver done_;
    std::function<void()> late_;
    std::chrono::steady_clock::time_point deadline_;
    bool told_late_ = false;
    QTimer* poll_timer_;
};

}  // namespace catalog
