#pragma once
// Opens what a preview shows on a thread of its own, so that a slow or
// hanging open (a network path, a FIFO swapped in after the listing,
// another run's lock) never holds the window's thread. A quick open is
// shown at once; a slow one arrives later, and one still running after the
// time limit is reported late and left behind.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "platform/catalog/gx_entry.h"
#include "platform/catalog/gx_object_actions.h"

class QTimer;

namespace catalog {

class PreviewOpen final : public QObject {
public:
    // On the window's thread: the content, or null and the reason it failed.
    using receiver = std::function<void(const map_content* content, const std::wstring& error)>;

    explicit PreviewOpen(QObject* parent);
    ~PreviewOpen() override;

    // Starts opening the entry; an earlier open is dropped. `late` is called
    // once when the open has not ended within the time limit; a result that
    // comes after it still goes to `done`.
    void start(const gx_entry& entry, receiver done, std::function<void()> late);
    // Drops the running open, if any: nothing more is called.
    void cancel();
    // An open was started and neither ended nor ran past the time limit.
    bool opening() const;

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
