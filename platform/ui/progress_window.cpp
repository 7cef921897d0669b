/*
 * Shows a modeless dialog for work that runs on the GUI thread and reports through the
 * progress_window interface. The message and position setters also run the event loop now and
 * then, which is when the window repaints and a press of Cancel gets through. Cancelling just
 * raises a flag: the work must poll cancelled() and stop by itself, and the window stays until its
 * owner deletes it.
 */
#include "platform/ui/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/gui_available.h"
#include "platform/ui/safe_owner_window.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

class progress_dialog final : public QDialog, public progress_window {
public:
    progress_dialog(bool two_level, QWidget* owner) : QDialog(owner)
    {
        setFont(dialog_font(L"MS Shell Dlg", 8));
        setModal(false);
        auto* layout = new QVBoxLayout(this);
        animation_ = add(new QLabel(this), progress_animation_id, layout);
        message_ = add(new QLabel(this), progress_message_id, layout);
        // Plain text, so that a message with angle brackets is shown as written and not read as
        // markup.
        message_->setTextFormat(Qt::PlainText);
        bar_ = add(new QProgressBar(this), progress_bar_id, layout);
        bar_->setTextVisible(false);
        // With one level the total label and bar stay null, and the set_total_ methods test for
        // that.
        if (two_level) {
            total_message_ = add(new QLabel(this), progress_total_message_id, layout);
            total_message_->setTextFormat(Qt::PlainText);
            total_bar_ = add(new QProgressBar(this), progress_total_bar_id, layout);
            total_bar_->setTextVisible(false);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        set_control_id(*cancel, IDCANCEL);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
        set_animation(0);
        setMinimumWidth(base_units_of(font()).cx * 60);
        show();
        // The timer must run before the first keep_responsive(), as elapsed() is undefined on a
        // timer never started. The events processed next give the window its first paint before
        // the work begins.
        pump.start();
        QCoreApplication::processEvents();
    }

    void set_title(const std::wstring& title) override { setWindowTitle(QString::fromStdWString(title)); }
    void set_message(const std::wstring& text) override
    {
        message_->setText(QString::fromStdWString(text));
        keep_responsive();
    }
    // A highest below lowest is raised to it: (10, 4) becomes 10 to 10. QProgressBar draws the
    // range 0 to 0 as a busy bar.
    void set_range(int lowest, int highest) override { bar_->setRange(lowest, std::max(lowest, highest)); }
    void set_position(int position) override
    {
        // QProgressBar ignores a value outside its range, so the range has to be set first.
        bar_->setValue(position);
        keep_responsive();
    }
    void set_animation(unsigned type) override
    {
        // One picture per kind of work; only the wording matters here.
        static const char* const kinds[] = {"Working...", "Searching...", "Copying...", "Deleting...",
                                            "Calculating..."};
        animation_->setText(QString::fromLatin1(kinds[type <= 4 ? type : 0]));
    }
    void set_total_message(const std::wstring& text) override
    {
        if (total_message_)
            total_message_->setText(QString::fromStdWString(text));
    }
    void set_total_range(int lowest, int highest) override
    {
        if (total_bar_)
            total_bar_->setRange(lowest, std::max(lowest, highest));
    }
    void set_total_position(int position) override
    {
        if (total_bar_)
            total_bar_->setValue(position);
        keep_responsive();
    }
    bool cancelled() const override { return cancelled_; }
    // Goes through QWidget* because the class has two bases: the caller must cast the void* back
    // to QWidget*, not to another type.
    void* native_widget() override { return static_cast<QWidget*>(this); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        cancelled_ = true;
        event->ignore();
    }
    // Escape arrives here, and QDialog's own reject() would hide the window while the work still
    // runs.
    void reject() override { cancelled_ = true; }

private:
    template <class W>
    W* add(W* widget, int id, QVBoxLayout* layout)
    {
        set_control_id(*widget, id);
        layout->addWidget(widget);
        return widget;
    }

    // The work runs on this thread: let the window draw and Cancel be
    // pressed, a few times a second rather than at every step.
    void keep_responsive()
    {
        if (pump.elapsed() < 40)
            return;
        // Restarted before the events run, so that a handler which calls a setter again returns at
        // once instead of nesting.
        pump.restart();
        QCoreApplication::processEvents();
    }

    QLabel* animation_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* total_message_ = nullptr;
    QProgressBar* total_bar_ = nullptr;
    bool cancelled_ = false;
    QElapsedTimer pump;
};

}  // namespace
}  // namespace ui

extern "C" ui::progress_window* velkor_ui_create_progress_window(bool two_level)
{
    if (!ui::gui_available())
        return nullptr;
    return new ui::progress_dialog(two_level, ui::safe_owner_window());
}
