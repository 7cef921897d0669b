#pragma once
// A dialog window built from a template, seen without Qt: what dialog
// classes do with their controls (by id) and what the window tells them
// (dialog_events). The windows library implements both sides' window; the
// dialog classes of the core library reach it only through these virtual
// calls, so that a program that never opens a window never loads Qt's GUI.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr int BST_UNCHECKED_STATE = 0;

struct pixel_rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// A help request (F1, the caption's help button) for one control.
struct help_request {
    int control_id = 0;
    unsigned context_id = 0;  // the control's help context; 0 = none
    int x = 0, y = 0;  // the mouse, in screen pixels
};

// What the window reports to the dialog class, like the window messages of
// a message map. Every call is made on the GUI thread.
class dialog_window;
class dialog_events {
public:
    virtual ~dialog_events() = default;
    // The window exists (controls too) and is about to be initialised.
    virtual void on_create(dialog_window& window) = 0;
    // Returns whether the focus was left to the window.
    virtual bool on_init_dialog() = 0;
    // A control's notification: (control id, code). Clicks on OK (1),
    // Cancel (2) and Help (9), Escape and closing the window arrive here as
    // BN_CLICKED of their ids. Returns whether it was handled.
    virtual bool on_command(int id, int code) = 0;
    // A notification with a payload: (control id, code, parameter).
    virtual bool on_notify(int id, int code, std::intptr_t parameter) = 0;
    // F1 or the caption's help button; returns whether it was consumed.
    virtual bool on_help(const help_request& request) = 0;
    virtual void on_size(int width, int height) = 0;
    // The window is going away; no call on it after this one.
    virtual void on_destroy() = 0;
};

// An image strip for combo boxes and lists: 16 x 16 images side by side,
// from a bitmap resource, magenta keyed out.
struct image_strip {
    std::vector<unsigned> bitmap_ids;  // appended in order
};

inline constexpr int button_face_margin = 4;

class dialog_window {
public:
    virtual ~dialog_window() = default;

    virtual int template_id() const = 0;
    virtual std::wstring caption() const = 0;
    virtual void set_caption(const std::wstring& caption) = 0;

    // Controls by id. Operations on an id the window does not have do
    // nothing and read as empty.
    virtual bool has_item(int id) const = 0;
    virtual std::wstring item_text(int id) const = 0;
    // Leaves the control alone when it already shows the text, so that a
    // state update never drops the user's typing position.
    virtual void set_item_text(int id, const std::wstring& text) = 0;
    virtual bool item_enabled(int id) const = 0;
    virtual void enable_item(int id, bool enable) = 0;
    virtual bool item_visible(int id) const = 0;
    virtual void show_item(int id, bool show) = 0;
    virtual int checked(int id) const = 0;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    virtual void set_checked(int id, int state) = 0;
    virtual void set_focus(int id) = 0;
    virtual pixel_rect item_rect(int id) const = 0;  // in the window's client pixels
    virtual void move_item(int id, const pixel_rect& rect) = 0;
    virtual void set_read_only(int id, bool read_only) = 0;
    virtual void set_text_limit(int id, int characters) = 0;
    // Rich edits: the text as the RTF subset of help texts (rtf_subset.h).
    virtual void set_rich_text(int id, const std::wstring& rtf) = 0;
    // Edits: the caret as a character position, and typing over the
    // selection (one undoable step).
    virtual int caret_position(int id) const = 0;
    virtual void set_caret_position(int id, int position) = 0;
    virtual void replace_selection(int id, const std::wstring& text) = 0;
    // Edits' undo: whether there is a step to undo, undoing it, and
    // forgetting every step (the text stays).
    virtual bool can_undo(int /*id*/) const { return false; }
    virtual void undo(int /*id*/) {}
    virtual void empty_undo_buffer(int /*id*/) {}
    // Colour statics: the text colour, 0x00BBGGRR as the host platform gives it.
    virtual void set_text_colour(int id, unsigned rgb) = 0;
    // Icon buttons and picture statics: an icon or bitmap resource (resource_images.h).
    virtual void set_item_icon(int id, unsigned resource_id) = 0;
    // Picture statics: an SVG picture filling the control, cut to its shape.
    // Buttons (owner-drawn faces): the picture fills the button's inside,
    // the button less button_face_margin pixels on each side.
    virtual void set_item_picture(int id, std::string_view svg) = 0;
    // Resizable dialogs: the edges (anchor_* flags) the control keeps its
    // distance to when the window changes size.
    virtual void anchor_item(int id, unsigned edges) = 0;

    // Lists and combo boxes (and list views: row texts of column 0).
    virtual void reset_items(int id) = 0;
    // Appends (or inserts sorted, in sorted lists); returns the index, -1 on failure.
    virtual int add_item(int id, const std::wstring& text, std::intptr_t data = 0, int image = -1) = 0;
    virtual int insert_item(int id, int index, const std::wstring& text, std::intptr_t data = 0, int image = -1) = 0;
    virtual void delete_item(int id, int index) = 0;
    virtual int item_count(int id) const = 0;
    virtual std::wstring item_string(int id, int index) const = 0;
    virtual std::intptr_t item_data(int id, int index) const = 0;
    virtual void set_item_data(int id, int index, std::intptr_t data) = 0;
    virtual int item_image(int id, int index) const = 0;
    // The current item; -1 for none.
    virtual int current_index(int id) const = 0;
    // Selects the item (-1 clears); returns the index, or -1 when out of range.
    virtual int set_current_index(int id, int index) = 0;
    // Exact, case-insensitive, from after `start`, wrapping round; -1 when absent.
    virtual int find_string_exact(int id, int start, const std::wstring& text) const = 0;
    // Multi-selection lists.
    virtual std::vector<int> selected_indexes(int id) const = 0;
    virtual void set_item_selected(int id, int index, bool selected) = 0;
    virtual void set_image_strip(int id, const image_strip& strip) = 0;
    // List views in report mode.
    virtual void insert_column(int id, int column, const std::wstring& heading, int width_pixels) = 0;
    virtual void set_subitem_text(int id, int row, int column, const std::wstring& text) = 0;
    virtual std::wstring subitem_text(int id, int row, int column) const = 0;
    // A picture of the control's image strip before a row's text in a column
    // other than the first; -1 for none.
    virtual void set_subitem_image(int /*id*/, int /*row*/, int /*column*/, int /*image*/) {}
    // Check boxes of list-view rows (templates with "checkboxes"); setting
    // one sends no notification, a user's click sends LVN_ITEMCHANGED.
    virtual int item_check(int /*id*/, int /*row*/) const { return BST_UNCHECKED_STATE; }
    virtual void set_item_check(int /*id*/, int /*row*/, int /*state*/) {}

    // Progress bars, spin controls, sliders.
    virtual void set_range(int id, int lowest, int highest) = 0;
    virtual void set_position(int id, int position) = 0;
    virtual int position(int id) const = 0;

    // The window itself.
    virtual void end_dialog(int result) = 0;
    virtual bool is_open() const = 0;
    virtual void show_window(bool show) = 0;
    // A child dialog inside another window (the parent deletes it).
    virtual bool is_child() const = 0;
    virtual pixel_rect client_rect() const = 0;
    // Dialog units to pixels with this window's font.
    virtual pixel_rect map_dialog_rect(const pixel_rect& units) const = 0;
    // Embeds a child dialog window at (x, y) client pixels, keeping its size.
    virtual void place_child(dialog_window& child, int x, int y) = 0;
    // The QWidget behind this window, for code that uses Qt itself.
    virtual void* native_widget() = 0;
    // Closes and deletes a modeless window; the object is gone afterwards.
    virtual void destroy() = 0;
};

}  // namespace ui

// Entries of the windows library, found by name when it is loaded at run
// time (gui_entry.h). Exceptions thrown by a dialog's handlers end its modal
// run and come out of velkor_ui_do_modal.
//
// Runs a modal dialog from its template's script text and returns its
// result. A scripted answer (scripted_answers.h) stands in for the user;
// with no display and no script it throws std::runtime_error at once.
extern "C" int velkor_ui_do_modal(const char* script, std::size_t length, ui::dialog_events* events,
                                  ui::dialog_window* parent);
// Creates a modeless dialog, or a child dialog inside `parent` when the
// template has the "child" style. Owned by the caller (destroy()) for a
// top-level window, by the parent for a child window.
extern "C" ui::dialog_window* velkor_ui_create_dialog(const char* script, std::size_t length, ui::dialog_events* events,
                                                      ui::dialog_window* parent);

namespace ui {
using do_modal_entry = int (*)(const char*, std::size_t, dialog_events*, dialog_window*);
using create_dialog_entry = dialog_window* (*)(const char*, std::size_t, dialog_events*, dialog_window*);
inline constexpr const char* do_modal_entry_name = "velkor_ui_do_modal";
inline constexpr const char* create_dialog_entry_name = "velkor_ui_create_dialog";
}  // namespace ui
