#pragma once
// Answers for modal windows given in advance, so that tests never wait on a
// window. While a scripted_answers object is alive, every modal window (a
// message box, a dialog) takes the next answer in order instead of the
// user's, and is recorded. A window that finds no answer left is not shown
// either: it closes at once with its unattended answer, so nothing blocks.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class QWidget;

namespace ui {

// What one modal window asked and how it was answered.
struct modal_record {
    std::string window;  // "message_box", or the dialog's name
    std::wstring caption;
    std::wstring text;
    unsigned style = 0;
    int answer = 0;
};

// Acts on the real window once it is open; it should close the window (one
// still open afterwards is closed with its unattended answer).
using live_step = std::function<void(QWidget& window)>;

// The script's part in showing one modal window.
struct scripted_turn {
    enum class kind {
        unscripted,  // no script is active: show the window as usual
        answer,  // do not show; answer `answer`
        live,  // show the window and run `step` on it
        exhausted,  // a script is active but has no answer left: do not show
    };
    kind what = kind::unscripted;
    int answer = 0;
    live_step step;
};

// For modal window implementations: take the next turn before showing, and
// record the outcome afterwards (recording does nothing without a script).
scripted_turn next_scripted_turn();
void record_modal(modal_record record);
// Whether a script is active now.
bool script_active();
// Whether the active script stands for a desktop that has no program for
// the addresses it is asked to open.
bool script_opens_no_address();

// Told when a script ends with answers that no window took, so that a test
// whose windows never opened fails (test mains make it a failure of the
// running test). Without a report the leftovers go to stderr.
using unused_answers_report = void (*)(const char* what);
extern "C" void velkor_ui_report_unused_answers(unused_answers_report report);

class scripted_answers {
public:
    // Becomes the active script; throws std::logic_error while another one is.
    scripted_answers();
    ~scripted_answers();
    scripted_answers(const scripted_answers&) = delete;
    scripted_answers& operator=(const scripted_answers&) = delete;

    // The next window is not shown and answers `answer`.
    void push(int answer);
    // The next window is really shown (when there is a GUI) and `step` runs on it.
    void push_live(live_step step);
    // From now on, addresses given to the desktop to open are refused, as on
    // a desktop with no program set up for them.
    void open_no_address() { opens_no_address_ = true; }

    // Every window that met this script, in order.
    std::vector<modal_record> shown() const;
    // Answers not taken yet.
    std::size_t pending() const;

private:
    friend scripted_turn next_scripted_turn();
    friend bool script_opens_no_address();
    friend void record_modal(modal_record record);

    std::deque<std::variant<int, live_step>> steps_;
    std::vector<modal_record> shown_;
    bool opens_no_address_ = false;
};

}  // namespace ui
