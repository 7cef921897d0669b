#pragma once
// The dialog driver of tests: works on any window whose controls carry the
// "ctrlId" property (template dialogs and hand-written ones alike).
//
//   ui::dialog_driver driver;                  // becomes the scripted-answer hook
//   driver.on_next_window([&](ui::window_probe& w) {
//       w.choose(13201, L"roads");
//       w.press(IDOK);                         // the handlers run now
//       EXPECT_EQ(driver.last_message(), L"Please specify output storage!");
//       EXPECT_TRUE(w.is_open());
//       w.save_png(screenshot_dir / "13400.png");
//       w.press(IDCANCEL);
//   });
//   driver.answer_next_message_box(IDYES);     // queued after the window's turn
//   const int result = dialog.DoModal();       // runs the step above, never blocks
//
// A modal window takes the next queued turn: a step runs on the live window
// (modal loops are driven by the step), an answer closes it unseen; with
// nothing queued it closes at once with its unattended answer. Actions throw
// std::logic_error for a control that is missing, hidden or disabled, since
// a user could not do them either.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font_dialog.h"
#include "platform/ui/scripted_answers.h"

class QWidget;

namespace ui {

struct control_state {
    int id = 0;
    std::string kind;  // the Qt class, e.g. "QLineEdit"
    std::wstring text;
    int checked = 0;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    bool enabled = false;
    bool visible = false;
    bool read_only = false;  // an edit that refuses typing
    bool drawn_read_only = false;  // an edit drawn on the dialog's face, not as a box to type in
    bool cut = false;  // a label, check box or one-column tree shows less than its whole text
    bool takes_focus = false;  // Tab gives it the focus
    std::vector<std::wstring> items;  // lists, combos, list views (column 0), tabs
    int current = -1;  // the current item or tab; the position of bars and sliders
    std::vector<int> selected;
    std::vector<int> images;  // image index of each item, -1 for none
};

// A box that only shows what a button put there: it refuses typing, is
// drawn on the dialog's face and is not in the Tab order.
inline bool shows_only(const control_state& box)
{
    return box.read_only && box.drawn_read_only && !box.takes_focus;
}

class window_probe {
public:
    explicit window_probe(QWidget& window);

    QWidget& widget() const { return *window_; }
    // The control with that id, or null.
    QWidget* control(int id) const;

    // The user's actions; each one sends the notifications a user's would.
    void type(int id, const std::wstring& text);  // replaces the text, then leaves the control
    void tick(int id, bool on = true);  // clicks when the state differs
    void choose(int id, int index);
    void choose(int id, const std::wstring& item_text);  // in trees: any item of that text
    void double_click(int id, int index);
    // In a list with extended or multiple selection: exactly these items
    // selected (the last one current), as ctrl-clicks would leave it; one
    // selection change. An empty list clears the selection.
    void select(int id, const std::vector<int>& indexes);
    // A click on the link with that target in a rich-text label.
    void click_link(int id, const std::wstring& target);
    void press(int id);
    // A right click on the row of a list or tree: the row becomes current,
    // then its context menu is asked for as the mouse asks.
    void right_click(int id, int index);
    // The same on the first item of that text in a tree, at any level.
    void right_click(int id, const std::wstring& item_text);
    void focus(int id);  // as Tab or a click would give it
    void leave(int id);  // focus loss
    void key(int key_code);  // a key (Qt::Key) to the focused control, e.g. Qt::Key_F1
    // In a popup menu, or the menu bar or tool bar of a window: triggers the
    // item with that id.
    void choose_menu_item(int id);

    control_state state(int id) const;
    std::vector<control_state> controls() const;  // every control with an id, in creation order
    std::wstring caption() const;
    bool is_open() const;
    // A PNG of the window as it is drawn now (folders are created).
    void save_png(const std::filesystem::path& file) const;
    // A PNG of this window with `above` (a message box it opened) drawn over
    // its middle, as the user sees the two.
    void save_png_with(const window_probe& above, const std::filesystem::path& file) const;

private:
    QWidget& usable(int id) const;

    QWidget* window_;
};

class dialog_driver {
public:
    dialog_driver();
    ~dialog_driver();
    dialog_driver(const dialog_driver&) = delete;
    dialog_driver& operator=(const dialog_driver&) = delete;

    void on_next_window(std::function<void(window_probe&)> step);
    void answer_next_message_box(int answer);
    // A dialog's turn answered without showing it.
    void answer_next_window(int answer) { answer_next_message_box(answer); }
    // The next chooser is shown and the user chooses there, then presses OK.
    void answer_next_folder(const std::filesystem::path& folder);
    void answer_next_open_file(const std::filesystem::path& file);
    void answer_next_font(const font_choice& font);
    void answer_next_colour(unsigned rgb);
    // The desktop has no program for any address it is asked to open.
    void open_no_address() { script_->open_no_address(); }

    std::vector<modal_record> shown() const;
    // The texts of the message boxes shown so far, in order.
    std::vector<std::wstring> messages() const;
    std::wstring last_message() const;
    std::size_t pending() const;

private:
    std::unique_ptr<scripted_answers> script_;
};

// Saves a picture of `window` (shown offscreen first when hidden).
void save_window_png(QWidget& window, const std::filesystem::path& file);

}  // namespace ui
