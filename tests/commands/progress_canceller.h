/*
 * A zero-interval timer, started on construction, looks through the visible top-level windows and
 * cancels the first one with a progress bar. Create it before the blocking run, then call stop()
 * and ask pressed().
 */
#pragma once
// Presses Cancel in a run's progress window as soon as it shows, once.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "tests/support/dialog_driver.h"

namespace velkor::test {

class ProgressCanceller {
public:
    ProgressCanceller()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { press_cancel(); });
        timer_.start();
    }

    void stop() { timer_.stop(); }
    bool pressed() const { return pressed_; }

private:
    void press_cancel()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Testing the flag inside the loop spares further windows in the same pass.
            if (pressed_ || !top->isVisible())
                continue;
            ui::window_probe probe(*top);
            if (probe.control(ui::progress_bar_id)) {
                probe.press(IDCANCEL);
                pressed_ = true;
            }
        }
    }

    QTimer timer_;
    bool pressed_ = false;
};

}  // namespace velkor::test
