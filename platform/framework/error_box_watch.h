#pragma once
// Notices, while it lives, whether any error message box was shown: a
// command's dialog reports its failures in a box and returns normally, and
// the status line must not then say the command simply ended.
#include <QObject>

namespace framework {

class ErrorBoxWatch : public QObject {
public:
    ErrorBoxWatch();
    ~ErrorBoxWatch() override;
    ErrorBoxWatch(const ErrorBoxWatch&) = delete;
    ErrorBoxWatch& operator=(const ErrorBoxWatch&) = delete;

    bool error_shown() const { return error_shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool error_shown_ = false;
};

}  // namespace framework
