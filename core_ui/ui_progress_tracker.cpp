/*
 * Puts progress windows behind the progress interfaces used by long-running work. Plain and
 * multi-level progressors forward their calls to a dialog they own, while platform calls get a
 * cancel tracker whose step progressor drives a window of its own. Range and position are kept in
 * the dialog and read back from it, so there is no second copy to keep in step. Cancelling is
 * polled: the running work has to ask for it.
 */
#include "core_ui/ui_progress_tracker.h"

#include "core/product.h"
#include "core/resource_text.h"
#include "platform/com/step_progressor.h"
#include "platform/com/track_cancel.h"
#include "platform/ui/classes/progress_dlg.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Values 1 to 4 pass through and the rest become 0. A negative int from track_cancel turns into a
// huge unsigned number, so it ends as 0 too.
unsigned dialog_animation(unsigned type)
{
    return type >= 1 && type <= 4 ? type : 0;
}

// Base is the interface to implement and Dialog the window class behind it. The dialog is held by
// value, so it is destroyed with the progressor.
template <class Base, class Dialog>
class UiProgressorImpl : public Base {
public:
    UiProgressorImpl() { dialog_.title(product_name()); }

    bool cancelled() const override { return dialog_.cancelled(); }
    void range(int minimum, int maximum) override { dialog_.range(minimum, maximum); }
    void position(int value) override { dialog_.position(value); }
    int position() const override { return dialog_.position(); }
    int min_position() const override { return dialog_.min_position(); }
    int max_position() const override { return dialog_.max_position(); }
    void message(const std::wstring& text) override { dialog_.message(text); }
    void animation_type(unsigned int type) override { dialog_.animation_type(dialog_animation(type)); }

protected:
    Dialog dialog_;
};

// Adds the second, overall bar; the per-step calls come from the template, whose protected dialog_
// is shared here so both bars sit in one window.
class UiMultiProgressorImpl final : public UiProgressorImpl<MultiProgressor, mfc_utils::MultiProgressDlg> {
public:
    void total_range(int minimum, int maximum) override { dialog_.total_range(minimum, maximum); }
    void total_position(int value) override { dialog_.total_position(value); }
    int total_position() const override { return dialog_.total_position(); }
    int total_min_position() const override { return dialog_.total_min_position(); }
    int total_max_position() const override { return dialog_.total_max_position(); }
    void total_message(const std::wstring& text) override { dialog_.total_message(text); }
};

// The bar of a cancel tracker's window, given to platform calls as the
// tracker's step progressor.
class WindowStepProgressor final : public com::Object<IStepProgressor> {
public:
    std::wstring Message() const override { return message_; }
    void put_Message(const std::wstring& text) override
    {
        // The bare text is stored for Message(), while the window also shows the description. With
        // description "Copying" and text "Layer 1" the window gets "Copying", a line break and
        // "Layer 1", but Message() returns "Layer 1".
        message_ = text;
        dialog_.message(description_.empty() ? text : description_ + L"\n" + text);
    }
    // Counts from the dialog's current position, so steps and put_Position can be mixed: at 40
    // with a step of 5 the next position is 45.
    void Step() override { dialog_.position(dialog_.position() + step_); }
    long MinRange() const override { return dialog_.min_position(); }
    // The dialog takes both ends at once, so the end that is not being changed is read back and
    // passed again.
    void put_MinRange(long minimum) override { dialog_.range(minimum, dialog_.max_position()); }
    long MaxRange() const override { return dialog_.max_position(); }
    void put_MaxRange(long maximum) override { dialog_.range(dialog_.min_position(), maximum); }
    long StepValue() const override { return step_; }
    void put_StepValue(long step) override { step_ = step; }
    long Position() const override { return dialog_.position(); }
    void put_Position(long value) override { dialog_.position(value); }

    mfc_utils::ProgressDlg& dialog() { return dialog_; }
    // Shown above the bar's message.
    void set_description(const std::wstring& text) { description_ = text; }

private:
    std::wstring description_;
    mfc_utils::ProgressDlg dialog_;
    std::wstring message_;
    long step_ = 1;
};

// Shares ownership of the window's progressor, so the window lasts at least as long as the
// tracker.
class WindowCancelTracker final : public com::Object<ITrackCancel> {
public:
    explicit WindowCancelTracker(com::ptr<WindowStepProgressor> window) : window_(std::move(window)) {}

    // Stops on either source: Cancel() called by code or the button in the window. Nothing resets
    // cancelled_, so after Cancel() the answer stays false.
    bool Continue() override { return !cancelled_ && !window_->dialog().cancelled(); }
    void Cancel() override { cancelled_ = true; }
    IProgressorPtr Progressor() const override { return IProgressorPtr(window_.get()); }
    // The window stays bound to this tracker.
    void put_Progressor(IProgressor*) override {}

private:
    com::ptr<WindowStepProgressor> window_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Progressor> UiProgressTracker::create_progressor()
{
    return std::make_unique<UiProgressorImpl<Progressor, mfc_utils::ProgressDlg>>();
}

std::unique_ptr<MultiProgressor> UiProgressTracker::create_multi_progressor()
{
    return std::make_unique<UiMultiProgressorImpl>();
}

// Empty texts are dropped, so the stored list has no blank entries.
void UiProgressTracker::report_warning(const std::wstring& text)
{
    if (!text.empty())
        warnings_.push_back(text);
}

ITrackCancelPtr UiProgressTracker::track_cancel(const std::wstring& description, int maximum_range, int animation_type)
{
    auto window = com::make<WindowStepProgressor>();
    window->dialog().title(product_name());
    window->dialog().animation_type(dialog_animation(static_cast<unsigned>(animation_type)));
    // Must come before put_Message, which joins the description to the text at the moment it is
    // called; a later change would not show until the next message.
    window->set_description(description);
    window->put_MinRange(0);
    window->put_MaxRange(maximum_range);
    window->put_StepValue(1);
    window->put_Message(load_string(res::str::processing_please_wait));
    // The returned pointer takes its own reference while the temporary from make still holds the
    // object, so the tracker survives the end of this statement.
    return ITrackCancelPtr(com::make<WindowCancelTracker>(window).get());
}

}  // namespace velkor
