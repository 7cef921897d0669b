/*
 * Builds a dialog template into a QDialog, gives access to its controls by id, and sends user
 * actions to a dialog_events object as command and notification codes. build_controls() creates
 * the widgets and connect_control() routes their signals to deliver_command() and
 * deliver_notify(); these, EN_CHANGE aside, drop reports while quiet_ is above zero and run the
 * handlers inside guarded(). Construction comes first, then initialise(), then run_modal() for a
 * modal dialog. A modal handler's exception ends the loop and is rethrown to the caller; a
 * modeless window shows it in a message box.
 */
#include "platform/ui/template_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>

#include "platform/com/com_error.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/read_only_look.h"
#include "platform/ui/gui_available.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/rtf_subset.h"
#include "platform/ui/safe_owner_window.h"
#include "platform/ui/scoped_value.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/standard_controls.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

constexpr int data_role = Qt::UserRole;
// The image number is stored beside the caller's data, so that set_image_strip() can make icons
// for items added before the strip.
constexpr int image_role = Qt::UserRole + 1;

QString q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Counts programmatic changes, during which controls do not notify: a
// program's own selection changes are not the user's.
class quiet_scope {
public:
    // A counter rather than a flag: when add_item() and insert_item() nest, the end of the inner
    // scope does not switch reports on again for the outer one. The destructor restores the count
    // on early returns and exceptions too.
    explicit quiet_scope(int& depth) : depth_(depth) { ++depth_; }
    ~quiet_scope() { --depth_; }

private:
    int& depth_;
};

// One object in three roles: the Qt window, the dialog_window that callers use, and the sink that
// receives reports from controls. The controls are its Qt children and are deleted with it. The
// events object is not owned and must outlive the window, since the destructor may still call
// on_destroy().
class template_window final : public QDialog, public dialog_window, public notification_sink {
public:
    // A "child" template without a parent becomes an ordinary window. child_ reads the moved-in
    // template_, which works because template_ is declared, and so initialised, before it.
    template_window(dialog_template dialog, dialog_events* events, QWidget* parent)
        : QDialog(parent), template_(std::move(dialog)), events_(events), child_(template_.has_style("child") && parent)
    {
        setProperty("dialogId", template_.id);
        if (child_)
            setWindowFlags(Qt::Widget);
        else if (template_.has_style("contexthelp"))
            setWindowFlag(Qt::WindowContextHelpButtonHint, true);
        setWindowTitle(q(template_.caption));
        // The order matters: dialog units are measured from the font, and build_controls()
        // converts every rectangle with base_. Setting the font later would leave the controls at
        // the wrong size.
        setFont(dialog_font(template_.font_face, template_.font_points));
        base_ = base_units_of(font());
        build_controls();
        const QSize size(dlu_to_x(template_.cx, base_), dlu_to_y(template_.cy, base_));
        if (template_.has_style("resizable")) {
            resize(size);
            setSizeGripEnabled(!child_);
            // The template's size is the smallest one, so a resizable dialog can only grow from
            // its design.
            setMinimumSize(size);
        } else {
            setFixedSize(size);
        }
        initial_size_ = size;
    }

    // Runs while the members and child widgets still exist, so on_destroy() can still read the
    // controls.
    ~template_window() override { notify_destroy(); }

    // Runs on_create and on_init_dialog.
    void initialise()
    {
        // Set before the handlers run, so that an end_dialog() from on_init_dialog() holds and
        // run_modal() returns at once. The handlers are not wrapped in guarded() here, so an
        // exception goes straight to whoever is creating the dialog.
        open_ = true;
        if (events_) {
            events_->on_create(*this);
            events_->on_init_dialog();
        }
    }

    int run_modal(const live_step& step)
    {
        // While modal_ is set, guarded() stores exceptions instead of showing them and
        // end_dialog() leaves the loop. The scoped value puts it back on every way out.
        const ui::scoped_value modal(modal_, true);
        if (!open_)
            return result_;
        if (step) {
            // The zero timer fires once exec() runs the event loop, so the step sees a dialog that
            // is really running. The step is captured by reference, which holds because
            // run_modal() does not return before the loop ends. A dialog the step leaves open is
            // cancelled, so a scripted run cannot wait for a user.
            QTimer::singleShot(0, this, [this, &step] {
                guarded([&] { step(*this); });
                if (open_)
                    end_dialog(IDCANCEL);
            });
        }
        exec();
        // The answer is the one end_dialog() recorded, or IDCANCEL if it was never called.
        return result_;
    }

    // Hands the stored exception over and clears it, so it can be rethrown only once.
    std::exception_ptr take_error() { return std::exchange(error_, nullptr); }

    // dialog_window
    int template_id() const override { return template_.id; }
    std::wstring caption() const override { return windowTitle().toStdWString(); }
    void set_caption(const std::wstring& caption) override { setWindowTitle(q(caption)); }

    bool has_item(int id) const override { return control(id) != nullptr; }

    std::wstring item_text(int id) const override
    {
        QWidget* w = control(id);
        if (!w)
            return {};
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text().toStdWString();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            return edit->toPlainText().toStdWString();
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            return edit->toPlainText().toStdWString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Returns the text with its & marks: a label that shows "Name" may answer "&Name".
            // Labels without the property, such as pictures, answer with what they show.
            const QVariant raw = label->property("winText");
            return (raw.isValid() ? raw.toString() : label->text()).toStdWString();
        }
        if (auto* box = qobject_cast<QGroupBox*>(w))
            return box->title().toStdWString();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return (button->text().isEmpty() ? button->accessibleName() : button->text()).toStdWString();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->currentText().toStdWString();
        if (auto* list = qobject_cast<QListWidget*>(w))
            return list->currentItem() ? list->currentItem()->text().toStdWString() : std::wstring();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return spin->text().toStdWString();
        // Widgets of other kinds keep their text in the window title, where set_item_text() puts
        // it.
        return w->windowTitle().toStdWString();
    }

    void set_item_text(int id, const std::wstring& text) override
    {
        QWidget* w = control(id);
        if (!w)
            return;
        const QString value = q(text);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Setting an equal text again would still move the caret and drop the undo history, so
            // it is skipped here and in the two multi-line edits below.
            if (edit->text() != value)
                edit->setText(value);
            // A read-only box may be too narrow for its text, so the tooltip shows it in full; an
            // editable box has its tooltip cleared.
            edit->setToolTip(edit->isReadOnly() ? value : QString());
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            if (edit->toPlainText() != value)
                edit->setPlainText(value);
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            if (edit->toPlainText() != value)
                edit->setPlainText(value);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // The raw text is stored for item_text(), and the label shows it without the marks.
            label->setProperty("winText", value);
            label->setText(q(strip_mnemonic(text)));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            box->setTitle(value);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A button with a picture and no text stays that way: its new text becomes the
            // accessible name, which item_text() reads back.
            if (button->icon().isNull() || !button->text().isEmpty())
                button->setText(value);
            else
                button->setAccessibleName(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // In a list-only combo the text must match an entry, ignoring case. If none matches,
            // findText() gives -1 and the selection is cleared.
            const quiet_scope quiet(quiet_);
            if (combo->isEditable())
                combo->setEditText(value);
            else
                combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            // A text that is not a number becomes 0, and the spin box then clamps the value to its
            // range.
            spin->setValue(value.toInt());
        } else {
            w->setWindowTitle(value);
        }
    }

    bool item_enabled(int id) const override
    {
        QWidget* w = control(id);
        return w && w->isEnabled();
    }
    void enable_item(int id, bool enable) override
    {
        if (QWidget* w = control(id))
            w->setEnabled(enable);
    }
    bool item_visible(int id) const override
    {
        // isHidden() asks about the control's own setting. isVisible() would be false for every
        // control while the dialog itself is not yet shown, as during on_init_dialog().
        QWidget* w = control(id);
        return w && !w->isHidden();
    }
    void show_item(int id, bool show) override
    {
        if (QWidget* w = control(id))
            w->setVisible(show);
    }

    int checked(int id) const override
    {
        // Check boxes come first because they can have a third state, which the general button
        // case cannot express. An unknown id gives a null widget, fails each cast and counts as
        // unchecked.
        if (auto* box = qobject_cast<QCheckBox*>(control(id)))
            return box->checkState() == Qt::Checked         ? BST_CHECKED
                : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                            : BST_UNCHECKED;
        if (auto* button = qobject_cast<QAbstractButton*>(control(id)))
            return button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        if (auto* box = qobject_cast<QGroupBox*>(control(id)))
            return box->isCheckable() && box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    // No quiet_scope is needed, because BN_CLICKED hangs on the clicked signal, which
    // setCheckState() and setChecked() do not emit.
    void set_checked(int id, int state) override
    {
        if (auto* box = qobject_cast<QCheckBox*>(control(id))) {
            // The third state is honoured only on a box made for it; passing it to a two-state box
            // would make Qt turn that box into a three-state one. There it becomes unchecked.
            box->setCheckState(state == BST_CHECKED                                  ? Qt::Checked
                                   : state == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                                     : Qt::Unchecked);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
            if (!button->isCheckable())
                return;
            // An exclusive radio button cannot be cleared directly.
            const bool exclusive = button->autoExclusive();
            // A radio button can be exclusive by itself and through the QButtonGroup from
            // build_controls(), so both are switched off for the change and put back afterwards.
            // The call changes just this button and leaves the rest of its group as it was.
            QButtonGroup* group = button->group();
            const bool group_exclusive = group && group->exclusive();
            button->setAutoExclusive(false);
            if (group_exclusive)
                group->setExclusive(false);
            button->setChecked(state == BST_CHECKED);
            if (group_exclusive)
                group->setExclusive(true);
            button->setAutoExclusive(exclusive);
        }
    }

    void set_focus(int id) override
    {
        if (QWidget* w = control(id))
            w->setFocus(Qt::OtherFocusReason);
    }

    pixel_rect item_rect(int id) const override
    {
        QWidget* w = control(id);
        if (!w)
            return {};
        // Measured from the dialog's own corner, as move_item() expects for controls placed
        // directly in the dialog.
        const QPoint at = w->mapTo(this, QPoint(0, 0));
        return {at.x(), at.y(), w->width(), w->height()};
    }

    void move_item(int id, const pixel_rect& rect) override
    {
        if (QWidget* w = control(id))
            w->setGeometry(rect.left, rect.top, rect.width, rect.height);
    }

    void set_read_only(int id, bool read_only) override
    {
        if (QWidget* edit = control(id)) {
            set_read_only_look(edit, read_only);
            // A box made for showing only joins the Tab order once it takes typing.
            if (!read_only && edit->focusPolicy() == Qt::ClickFocus)
                edit->setFocusPolicy(Qt::StrongFocus);
        }
    }

    void set_text_limit(int id, int characters) override
    {
        // Zero or less lifts the limit back to 32767, the default of QLineEdit.
        if (auto* edit = qobject_cast<QLineEdit*>(control(id)))
            edit->setMaxLength(characters > 0 ? characters : 32767);
    }

    void set_rich_text(int id, const std::wstring& rtf) override
    {
        if (auto* edit = qobject_cast<QTextEdit*>(control(id)))
            edit->setHtml(q(rtf_subset_to_html(rtf)));
    }

    // Positions count characters (code points), as the system's wide texts do.
    static int code_units_before(const QString& text, int characters)
    {
        // Qt counts UTF-16 units, where a character outside the basic plane takes two. For "a",
        // such a character and "b", position 2 gives 1 + 2 = 3 units. A position past the end
        // stops at the text's length, and a negative one gives 0.
        int units = 0;
        for (int n = 0; n < characters && units < text.size(); ++n)
            units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        return units;
    }

    static int characters_before(const QString& text, int units)
    {
        // The reverse of code_units_before(): where wchar_t has 32 bits, each element of the wide
        // text is a whole character, so the 3 units of the example there come back as 2.
        return static_cast<int>(text.left(units).toStdWString().size());
    }

    int caret_position(int id) const override
    {
        QWidget* w = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return characters_before(edit->text(), edit->cursorPosition());
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            return characters_before(edit->toPlainText(), edit->textCursor().position());
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            return characters_before(edit->toPlainText(), edit->textCursor().position());
        return 0;
    }

    void set_caret_position(int id, int position) override
    {
        QWidget* w = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setCursorPosition(code_units_before(edit->text(), position));
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            // textCursor() returns a copy, so the moved cursor has to be handed back to the edit
            // to take effect. The same holds for the plain text edit below.
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(code_units_before(edit->toPlainText(), position));
            edit->setTextCursor(cursor);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(code_units_before(edit->toPlainText(), position));
            edit->setTextCursor(cursor);
        }
    }

    void replace_selection(int id, const std::wstring& text) override
    {
        QWidget* w = control(id);
        // In each case the selected text is replaced, and without a selection the text goes in at
        // the caret.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->insert(q(text));
        else if (auto* edit = qobject_cast<QTextEdit*>(w))
            insert_as_one_step(edit->textCursor(), text);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            insert_as_one_step(edit->textCursor(), text);
    }

    // An edit block of its own, so that undo never merges it with the previous insertion.
    static void insert_as_one_step(QTextCursor cursor, const std::wstring& text)
    {
        // The cursor is a copy, but it works on the same document, so the edit shows the change
        // without being given the cursor back.
        cursor.beginEditBlock();
        cursor.insertText(q(text));
        cursor.endEditBlock();
    }

    bool can_undo(int id) const override
    {
        QWidget* w = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->isUndoAvailable();
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            return edit->document()->isUndoAvailable();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            return edit->document()->isUndoAvailable();
        return false;
    }

    void undo(int id) override
    {
        QWidget* w = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->undo();
        else if (auto* edit = qobject_cast<QTextEdit*>(w))
            edit->undo();
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            edit->undo();
    }

    void empty_undo_buffer(int id) override
    {
        QWidget* w = control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Setting the text is what forgets a line edit's steps; caret and selection stay.
            const int start = edit->selectionStart();
            // Read before setText(), which clears the selection and moves the caret.
            const int length = edit->selectionLength();
            const int caret = edit->cursorPosition();
            // The text stays equal, so no textChanged signal and no EN_CHANGE follow.
            edit->setText(edit->text());
            // A caret at the start of the selection means it was made backwards. With start 2,
            // length 3 and caret 2, selecting from 5 by -3 marks the same text and leaves the
            // caret at 2.
            if (length > 0 && caret == start)
                edit->setSelection(start + length, -length);
            else if (length > 0)
                edit->setSelection(start, length);
            else
                edit->setCursorPosition(caret);
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            edit->document()->clearUndoRedoStacks();
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            edit->document()->clearUndoRedoStacks();
        }
    }

    void set_text_colour(int id, unsigned rgb) override
    {
        if (QWidget* w = control(id)) {
            QPalette palette = w->palette();
            // The lowest byte is red, then green, then blue: 0x0000FF is pure red and 0xFF0000
            // pure blue.
            palette.setColor(QPalette::WindowText, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
            // Labels draw with WindowText and edits with Text, so both get the colour.
            palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
            w->setPalette(palette);
        }
    }

    void set_item_icon(int id, unsigned resource_id) override
    {
        if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
            // With its first picture a button's text moves to the accessible name and tooltip, so
            // item_text() still finds it. A later picture meets an empty text and leaves the name
            // alone.
            if (!button->text().isEmpty() && button->accessibleName().isEmpty()) {
                button->setAccessibleName(button->text());
                button->setToolTip(button->text());
                button->setText(QString());
            }
            button->setIcon(resource_icon(resource_id));
        } else if (auto* label = qobject_cast<QLabel*>(control(id))) {
            label->setPixmap(resource_bitmap(resource_id));
        }
    }

    void set_item_picture(int id, std::string_view svg) override
    {
        if (auto* label = qobject_cast<QLabel*>(control(id))) {
            // The picture is drawn for the control's size at this moment. After a move_item() that
            // changes the size it has to be set again to fill the control.
            label->setPixmap(render_picture_filling(svg, label->size()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
            const QSize inside = button->size() - QSize(2 * button_face_margin, 2 * button_face_margin);
            button->setIconSize(inside);
            button->setIcon(QIcon(render_picture_filling(svg, inside)));
        }
    }

    void anchor_item(int id, unsigned edges) override
    {
        // Records where the control and the window stand now; resizeEvent() works from this start.
        // Call it once the control is in its intended place. A second call for the same id
        // replaces the start.
        if (QWidget* w = control(id))
            anchors_[id] = {edges, w->geometry(), size()};
    }

    void reset_items(int id) override
    {
        // Clearing a control can emit selection and text signals, which must not reach the
        // handlers as the user's doing.
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->clear();
        else if (auto* list = qobject_cast<QListWidget*>(w))
            list->clear();
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            tree->clear();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            while (tabs->count() > 0)
                tabs->removeTab(0);
    }

    int add_item(int id, const std::wstring& text, std::intptr_t data, int image) override
    {
        QWidget* w = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            int index = combo->count();
            if (combo->property("sorted").toBool()) {
                // Passes every entry that sorts before the new text or equals it, ignoring case.
                // Adding "b" to "a", "B", "c" gives index 2, behind its equal. This relies on the
                // entries being in order already.
                index = 0;
                while (index < combo->count() &&
                       QString::compare(combo->itemText(index), q(text), Qt::CaseInsensitive) <= 0)
                    ++index;
            }
            return insert_item(id, index, text, data, image);
        }
        if (auto* list = qobject_cast<QListWidget*>(w))
            return insert_item(id, list->count(), text, data, image);
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return insert_item(id, tree->topLevelItemCount(), text, data, image);
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // The first tab added becomes current and emits a signal, so reports are held back.
            // Tabs store neither data nor image: item_data() answers 0 for them and item_image()
            // -1.
            const quiet_scope quiet(quiet_);
            return tabs->addTab(q(strip_mnemonic(text)));
        }
        return -1;
    }

    int insert_item(int id, int index, const std::wstring& text, std::intptr_t data, int image) override
    {
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        // Empty when the image is negative or the control has no strip yet; the number is stored
        // below all the same, and set_image_strip() makes up for it.
        const QIcon icon = icon_of(id, image);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // An index outside the list, such as -1, means the end; the list and tree branches
            // below do the same.
            if (index < 0 || index > combo->count())
                index = combo->count();
            combo->insertItem(index, icon, q(text));
            combo->setItemData(index, QVariant::fromValue<qlonglong>(data), data_role);
            combo->setItemData(index, image, image_role);
            return index;
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            if (index < 0 || index > list->count())
                index = list->count();
            auto* item = new QListWidgetItem(icon, q(text));
            item->setData(data_role, QVariant::fromValue<qlonglong>(data));
            item->setData(image_role, image);
            list->insertItem(index, item);
            // A sorting list places the item by its text, so the row is looked up instead of taken
            // from the request. Callers should use the returned index.
            return list->row(item);
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            if (index < 0 || index > tree->topLevelItemCount())
                index = tree->topLevelItemCount();
            auto* item = new QTreeWidgetItem(QStringList{q(text)});
            item->setIcon(0, icon);
            item->setData(0, data_role, QVariant::fromValue<qlonglong>(data));
            item->setData(0, image_role, image);
            // An item shows a check box only once it has a check state, so it is set even though
            // it is "unchecked".
            if (tree->property("checkboxes").toBool())
                item->setCheckState(0, Qt::Unchecked);
            // Tree items are not editable by default; the edit triggers set in make_list_view()
            // work only on items with this flag.
            if (tree->property("editlabels").toBool())
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            tree->insertTopLevelItem(index, item);
            return tree->indexOfTopLevelItem(item);
        }
        return -1;
    }

    void delete_item(int id, int index) override
    {
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        // The list and tree give up an item when it is taken, so it is deleted here. A bad index
        // takes nothing, and deleting null does nothing.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->removeItem(index);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            delete list->takeItem(index);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            delete tree->takeTopLevelItem(index);
    }

    int item_count(int id) const override
    {
        QWidget* w = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->count();
        if (auto* list = qobject_cast<QListWidget*>(w))
            return list->count();
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return tree->topLevelItemCount();
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            return tabs->count();
        return 0;
    }

    std::wstring item_string(int id, int index) const override
    {
        QWidget* w = control(id);
        // An unknown id has a count of 0, so any index is refused here and the item pointers used
        // below are never null.
        if (index < 0 || index >= item_count(id))
            return {};
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->itemText(index).toStdWString();
        if (auto* list = qobject_cast<QListWidget*>(w))
            return list->item(index)->text().toStdWString();
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return tree->topLevelItem(index)->text(0).toStdWString();
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            return tabs->tabText(index).toStdWString();
        return {};
    }

    // Shared reader for the data and the image number. An index out of range or a control without
    // item data gives an invalid QVariant, which item_data() turns into 0 and item_image() into
    // -1.
    QVariant role_value(int id, int index, int role) const
    {
        QWidget* w = control(id);
        if (index < 0 || index >= item_count(id))
            return {};
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->itemData(index, role);
        if (auto* list = qobject_cast<QListWidget*>(w))
            return list->item(index)->data(role);
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return tree->topLevelItem(index)->data(0, role);
        return {};
    }

    std::intptr_t item_data(int id, int index) const override
    {
        return static_cast<std::intptr_t>(role_value(id, index, data_role).toLongLong());
    }

    void set_item_data(int id, int index, std::intptr_t data) override
    {
        QWidget* w = control(id);
        if (index < 0 || index >= item_count(id))
            return;
        const QVariant value = QVariant::fromValue<qlonglong>(data);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setItemData(index, value, data_role);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            list->item(index)->setData(data_role, value);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            tree->topLevelItem(index)->setData(0, data_role, value);
    }

    int item_image(int id, int index) const override
    {
        const QVariant image = role_value(id, index, image_role);
        return image.isValid() ? image.toInt() : -1;
    }

    int current_index(int id) const override
    {
        QWidget* w = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->currentIndex();
        // A list can have a current row that is not selected, for instance after its selection was
        // cleared; that counts as no current index.
        if (auto* list = qobject_cast<QListWidget*>(w))
            return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
        // Only top-level rows have an index, so a current item deeper in a tree also gives -1.
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            return tabs->currentIndex();
        return -1;
    }

    int set_current_index(int id, int index) override
    {
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        const bool valid = index >= 0 && index < item_count(id);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(valid ? index : -1);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // With several rows selectable, the row is made the only selected one. Clearing the
            // selection leaves Qt's current row in place, but current_index() then still answers
            // -1.
            if (list->selectionMode() == QAbstractItemView::SingleSelection)
                list->setCurrentRow(valid ? index : -1);
            else if (valid)
                list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            else
                list->clearSelection();
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            tree->setCurrentItem(valid ? tree->topLevelItem(index) : nullptr);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // One tab always stays current, so an invalid index changes nothing here, though the
            // method returns -1.
            if (valid)
                tabs->setCurrentIndex(index);
        }
        return valid ? index : -1;
    }

    int find_string_exact(int id, int start, const std::wstring& text) const override
    {
        const int count = item_count(id);
        // The search starts after the given row and wraps, testing that row last: with 3 items,
        // start 1 visits 2, 0, 1, and start -1 visits 0, 1, 2. An empty list skips the loop, so
        // there is no division by zero.
        for (int k = 1; k <= count; ++k) {
            const int i = (start + k) % count;
            if (QString::compare(q(item_string(id, i)), q(text), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    std::vector<int> selected_indexes(int id) const override
    {
        std::vector<int> rows;
        QWidget* w = control(id);
        // Lists and list views may have many selected rows, returned in ascending order. For
        // combos and tabs the result holds the current index, or nothing.
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->isSelected())
                    rows.push_back(i);
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                if (tree->topLevelItem(i)->isSelected())
                    rows.push_back(i);
            }
        } else if (const int current = current_index(id); current >= 0) {
            rows.push_back(current);
        }
        return rows;
    }

    void set_item_selected(int id, int index, bool selected) override
    {
        const quiet_scope quiet(quiet_);
        if (index < 0 || index >= item_count(id))
            return;
        QWidget* w = control(id);
        if (auto* list = qobject_cast<QListWidget*>(w))
            list->item(index)->setSelected(selected);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            tree->topLevelItem(index)->setSelected(selected);
    }

    void set_image_strip(int id, const image_strip& strip) override
    {
        // Joins the bitmaps side by side into one strip 16 pixels high: parts 16 and 32 wide give
        // a strip 48 wide, with the second part starting at x 16. Higher bitmaps are cut off at
        // the bottom.
        std::vector<QPixmap> parts;
        int width = 0;
        for (const unsigned bitmap : strip.bitmap_ids) {
            parts.push_back(resource_bitmap(bitmap));
            width += parts.back().width();
        }
        // At least one pixel wide, because a pixmap of zero width is null and cannot be painted
        // on.
        QPixmap joined(std::max(width, 1), 16);
        joined.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into strips_.
            QPainter painter(&joined);
            int x = 0;
            for (const QPixmap& part : parts) {
                painter.drawPixmap(x, 0, part);
                x += part.width();
            }
        }
        strips_[id] = joined;
        // Items added before the strip get their pictures now.
        for (int i = 0; i < item_count(id); ++i)
            apply_icon(id, i, icon_of(id, item_image(id, i)));
    }

    void insert_column(int id, int column, const std::wstring& heading, int width_pixels) override
    {
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree)
            return;
        QStringList headings;
        QTreeWidgetItem* header = tree->headerItem();
        // A fresh view already reports one column without a heading, so the number of real
        // headings is kept in a property. The first insertion finds 0 there and takes over that
        // column.
        const int existing = tree->property("columns").toInt();
        for (int i = 0; i < existing; ++i)
            headings << header->text(i);
        // A column past the end is appended: asking for 5 when 2 headings exist gives 2.
        column = std::clamp(column, 0, static_cast<int>(headings.size()));
        headings.insert(column, q(heading));
        tree->setColumnCount(headings.size());
        tree->setHeaderLabels(headings);
        tree->setProperty("columns", static_cast<int>(headings.size()));
        // Comes last because the section must exist before it can be given a width.
        tree->header()->resizeSection(column, width_pixels);
    }

    void set_subitem_text(int id, int row, int column, const std::wstring& text) override
    {
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree || row < 0 || row >= tree->topLevelItemCount())
            return;
        // A text for a column that does not exist yet adds it; set_subitem_image() ignores such a
        // column instead.
        if (column >= tree->columnCount())
            tree->setColumnCount(column + 1);
        tree->topLevelItem(row)->setText(column, q(text));
    }

    void set_subitem_image(int id, int row, int column, int image) override
    {
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree || row < 0 || row >= tree->topLevelItemCount() || column < 0 || column >= tree->columnCount())
            return;
        tree->topLevelItem(row)->setIcon(column, icon_of(id, image));
    }

    std::wstring subitem_text(int id, int row, int column) const override
    {
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree || row < 0 || row >= tree->topLevelItemCount())
            return {};
        return tree->topLevelItem(row)->text(column).toStdWString();
    }

    int item_check(int id, int row) const override
    {
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree || row < 0 || row >= tree->topLevelItemCount())
            return BST_UNCHECKED;
        return tree->topLevelItem(row)->checkState(0) == Qt::Checked ? BST_CHECKED : BST_UNCHECKED;
    }

    void set_item_check(int id, int row, int state) override
    {
        // A changed check state emits itemChanged, which would otherwise arrive as LVN_ITEMCHANGED
        // as if the user had ticked the box.
        const quiet_scope quiet(quiet_);
        auto* tree = qobject_cast<QTreeWidget*>(control(id));
        if (!tree || row < 0 || row >= tree->topLevelItemCount())
            return;
        tree->topLevelItem(row)->setCheckState(0, state == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
    }

    void set_range(int id, int lowest, int highest) override
    {
        // A new range can clamp the current value and so emit a change signal. For spin boxes the
        // ends may come in either order.
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        if (auto* bar = qobject_cast<QProgressBar*>(w))
            bar->setRange(lowest, highest);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setRange(std::min(lowest, highest), std::max(lowest, highest));
        else if (auto* slider = qobject_cast<QSlider*>(w))
            slider->setRange(lowest, highest);
    }

    void set_position(int id, int position) override
    {
        // Only the notification is held back. A buddy edit linked in connect_control() still
        // receives a spin box's new number, and its EN_CHANGE goes through.
        const quiet_scope quiet(quiet_);
        QWidget* w = control(id);
        if (auto* bar = qobject_cast<QProgressBar*>(w))
            bar->setValue(position);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(position);
        else if (auto* slider = qobject_cast<QSlider*>(w))
            slider->setValue(position);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            tabs->setCurrentIndex(position);
    }

    int position(int id) const override
    {
        QWidget* w = control(id);
        if (auto* bar = qobject_cast<QProgressBar*>(w))
            return bar->value();
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            return spin->value();
        if (auto* slider = qobject_cast<QSlider*>(w))
            return slider->value();
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            return tabs->currentIndex();
        return 0;
    }

    void end_dialog(int result) override
    {
        // Stores the result and the closed state before anything is hidden, since closeEvent() and
        // run_modal() look at open_. QDialog::done() is called directly; reject() and accept() are
        // overridden to go through the handlers. A modeless window is only hidden and not deleted,
        // and a child page stays visible.
        result_ = result;
        open_ = false;
        if (modal_)
            QDialog::done(result);
        else if (!child_)
            hide();
    }

    bool is_open() const override { return open_; }
    void show_window(bool show) override { setVisible(show); }
    bool is_child() const override { return child_; }

    pixel_rect client_rect() const override { return {0, 0, width(), height()}; }

    pixel_rect map_dialog_rect(const pixel_rect& units) const override
    {
        // Uses the same base units as the controls, so converted rectangles line up with the
        // template's layout.
        return {dlu_to_x(units.left, base_), dlu_to_y(units.top, base_), dlu_to_x(units.width, base_),
                dlu_to_y(units.height, base_)};
    }

    void place_child(dialog_window& child, int x, int y) override
    {
        // Relies on native_widget() having converted to QWidget* before void*.
        auto* widget = static_cast<QWidget*>(child.native_widget());
        // Qt hides a widget when it is given a parent, so this is done only when needed, and
        // show() must come after it. raise() puts the page above the dialog's own controls.
        if (widget->parentWidget() != this)
            widget->setParent(this);
        widget->move(x, y);
        widget->show();
        widget->raise();
    }

    // The class has several bases, so the conversion to QWidget* must come first; a void* made
    // from another base could hold a different address.
    void* native_widget() override { return static_cast<QWidget*>(this); }

    void destroy() override
    {
        // The handler hears of the end while the window is still usable. deleteLater() waits for
        // the event loop, so a window may destroy itself from inside one of its own handlers.
        notify_destroy();
        open_ = false;
        hide();
        deleteLater();
    }

    // notification_sink
    void deliver_command(int id, int code) override
    {
        // EN_CHANGE is let through even during the program's own changes, so a handler that sets
        // an edit's text from its EN_CHANGE is called again if the text differs.
        if (quiet_ > 0 && code != EN_CHANGE)
            return;
        guarded([&] {
            const bool handled = events_ && events_->on_command(id, code);
            // A dialog without an events object closes itself on OK and Cancel. With one, an
            // unhandled command does nothing, and the handler has to call end_dialog() itself.
            if (!handled && !events_ && code == BN_CLICKED && (id == IDOK || id == IDCANCEL))
                end_dialog(id);
        });
    }

    void deliver_notify(int id, int code, std::intptr_t parameter) override
    {
        if (quiet_ > 0)
            return;
        guarded([&] {
            if (events_)
                events_->on_notify(id, code, parameter);
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F1) {
            // A page inside a wizard or a dialog is helped by the window
            // that holds it, and so is a page put into a window after it
            // was made (a page of the map window): the key goes on to the parent.
            if (child_ || !isWindow()) {
                event->ignore();
                return;
            }
            request_help();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    bool event(QEvent* event) override
    {
        // Qt sends this when the user picks the question mark in the title bar; answering it here
        // opens the help at once.
        if (event->type() == QEvent::EnterWhatsThisMode) {
            request_help();
            return true;
        }
        return QDialog::event(event);
    }

    // Escape and the title bar close as Cancel does, through the handlers.
    void reject() override { deliver_command(IDCANCEL, BN_CLICKED); }
    // Neither calls the QDialog version, so the window stays open until end_dialog() runs and a
    // handler can refuse to close it.
    void accept() override { deliver_command(IDOK, BN_CLICKED); }
    void closeEvent(QCloseEvent* event) override
    {
        // While the dialog is open, closing only asks for Cancel. Once end_dialog() or destroy()
        // has cleared open_, the close goes through.
        if (open_ && !child_) {
            event->ignore();
            deliver_command(IDCANCEL, BN_CLICKED);
            return;
        }
        QDialog::closeEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        // Each anchored control is placed from its recorded start and not from its last position,
        // so repeated resizing does not add up errors.
        for (const auto& [id, anchor] : anchors_) {
            if (QWidget* w = control(id))
                w->setGeometry(anchored(anchor, size()));
        }
        // Sizes set before initialise() are not reported, since on_create() has not run yet.
        if (events_ && open_)
            guarded([&] { events_->on_size(width(), height()); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // Qt also sends FocusOut when the whole window loses activation or a popup opens, so these
        // codes can come without the focus moving to another control.
        if (w && event->type() == QEvent::FocusOut) {
            const int id = control_id(*w);
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
                deliver_command(id, EN_KILLFOCUS);
            else if (qobject_cast<QComboBox*>(w))
                deliver_command(id, CBN_KILLFOCUS);
            else if (qobject_cast<QListWidget*>(w))
                deliver_command(id, LBN_KILLFOCUS);
            else if (qobject_cast<QTreeWidget*>(w))
                deliver_notify(id, NM_KILLFOCUS, 0);
        } else if (w && event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(w)) {
            // A label emits no click signal of its own. Only labels with the "notify" or
            // "hyperlink" style have this filter installed, so the others stay silent.
            deliver_command(control_id(*w), STN_CLICKED);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w); tree && is_context_menu_key(event)) {
            // The menu key and Shift+F10 ask for the current row's menu, as a
            // right click does; the context menu event Qt may make of the key
            // is then dropped so that one menu opens.
            deliver_notify(control_id(*tree), NM_RCLICK, tree->indexOfTopLevelItem(tree->currentItem()));
            return true;
        } else if (tree && event->type() == QEvent::ContextMenu &&
                   static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            return true;
        }
        // Focus and mouse events are only observed and go on to the control; the menu key cases
        // above are the ones swallowed.
        return QDialog::eventFilter(watched, event);
    }

private:
    static bool is_context_menu_key(QEvent* event)
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // F10 must come with Shift and nothing else, while the menu key counts with any modifiers.
        return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    }

    // The control's rectangle and the window's size at the moment of anchor_item(), the fixed
    // start for anchored().
    struct anchor_state {
        unsigned edges = 0;
        QRect start;
        QSize window;
    };

    static QRect anchored(const anchor_state& a, const QSize& now)
    {
        // With a window that grew from 300 to 360 wide, dx is 60: a control anchored right moves
        // by 60, one anchored left and right becomes 60 wider, and one without the right edge
        // stays. Top and bottom work alike. A smaller window gives negative values and undoes
        // this.
        const int dx = now.width() - a.window.width();
        const int dy = now.height() - a.window.height();
        QRect r = a.start;
        if (a.edges & ANCHOR_RIGHT) {
            if (a.edges & ANCHOR_LEFT)
                r.setRight(r.right() + dx);
            else
                r.translate(dx, 0);
        }
        if (a.edges & ANCHOR_BOTTOM) {
            if (a.edges & ANCHOR_TOP)
                r.setBottom(r.bottom() + dy);
            else
                r.translate(0, dy);
        }
        return r;
    }

    QWidget* control(int id) const
    {
        // Gives null for an unknown id. Callers pass that on to qobject_cast or test it, which is
        // why a wrong id does nothing instead of failing.
        const auto found = controls_.find(id);
        return found == controls_.end() ? nullptr : found->second;
    }

    QIcon icon_of(int id, int image) const
    {
        const auto strip = strips_.find(id);
        // -1 is how item_image() says "no image", so it can be passed straight in.
        if (image < 0 || strip == strips_.end())
            return {};
        const QPixmap picture = strip_image(strip->second, image);
        return picture.isNull() ? QIcon() : QIcon(picture);
    }

    void apply_icon(int id, int index, const QIcon& icon)
    {
        QWidget* w = control(id);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setItemIcon(index, icon);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            list->item(index)->setIcon(icon);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            tree->topLevelItem(index)->setIcon(0, icon);
    }

    template <typename F>
    void guarded(F&& handler)
    {
        try {
            handler();
        } catch (...) {
            // Qt's event loop cannot carry an exception: it ends the run and
            // comes out of DoModal.
            if (modal_) {
                // Only the first exception is kept; one thrown while the dialog is already ending
                // must not hide the cause.
                if (!error_)
                    error_ = std::current_exception();
                end_dialog(IDABORT);
                return;
            }
            // A modeless window goes on; the user is told why the action
            // did nothing, in the window's own message box.
            std::wstring reason;
            try {
                // Throws the same exception again, only to sort it by type and find its text.
                throw;
            } catch (const _com_error& error) {
                reason = com::reason_of(error);
            } catch (const std::exception& error) {
                reason = QString::fromUtf8(error.what()).toStdWString();
            } catch (...) {
                reason = L"The action could not be completed.";
            }
            message_box(this, reason, caption(), MB_OK | MB_ICONHAND);
        }
    }

    void notify_destroy()
    {
        // Both destroy() and the destructor come here. The flag is set before the call, so the
        // handler runs once even if it destroys the window itself.
        if (events_ && !destroyed_) {
            destroyed_ = true;
            events_->on_destroy();
        }
    }

    void request_help()
    {
        help_request request;
        // Climbs from the focused widget to the first one with an id, since the focus may sit in
        // an inner part such as the line edit of a combo box. If none is found before the dialog
        // itself, the request keeps its default ids.
        for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
            if (const int id = control_id(*w); id != 0) {
                request.control_id = id;
                request.context_id = w->property("helpContextId").toUInt();
                break;
            }
        }
        const QPoint at = QCursor::pos();
        request.x = at.x();
        request.y = at.y();
        guarded([&] {
            if (events_)
                events_->on_help(request);
        });
    }

    QRect layout_rect(const control_template& c, QWidget* w) const
    {
        // For a combo box with template height 200, a size hint of 24 and 12 units equal to 20
        // pixels, the height is min(200, max(24, 20)) = 24. A "simple" combo keeps the full
        // height, because its list is always open.
        QRect rect(dlu_to_x(c.x, base_), dlu_to_y(c.y, base_), dlu_to_x(c.cx, base_), dlu_to_y(c.cy, base_));
        // A combo box's template height is its dropped-down height.
        if (qobject_cast<QComboBox*>(w) && !c.has_style("simple"))
            rect.setHeight(std::min(rect.height(), std::max(w->sizeHint().height(), dlu_to_y(12, base_))));
        return rect;
    }

    void build_controls()
    {
        QWidget* previous = nullptr;
        // Collected first and lowered at the end in reverse order. Each lower() goes to the very
        // bottom, so the box listed first ends lowest, and an outer box listed before an inner one
        // stays behind it.
        std::vector<QWidget*> backdrops;
        // Radio buttons are exclusive within a group: from a control with
        // the "group" style up to the next one.
        QButtonGroup* radios = nullptr;
        for (const control_template& c : template_.controls) {
            QWidget* w = create_control(c, this);
            // Any control with the style ends the running group, not only a radio button; the next
            // radio button then starts a new one.
            if (c.has_style("group"))
                radios = nullptr;
            if (auto* radio = qobject_cast<QRadioButton*>(w)) {
                if (!radios) {
                    radios = new QButtonGroup(this);
                    radios->setExclusive(true);
                }
                radios->addButton(radio);
            }
            w->setGeometry(layout_rect(c, w));
            if (c.has_style("disabled"))
                w->setEnabled(false);
            if (c.has_style("hidden"))
                w->setVisible(false);
            // Controls with id -1 cannot be addressed and are left out. When an id occurs twice,
            // emplace() keeps the first control; the second still works but cannot be reached by
            // id.
            if (c.id != -1)
                controls_.emplace(c.id, w);
            // Connected only after the text and state are set, so building the dialog sends no
            // reports.
            connect_control(c, w, previous);
            // Labels, edits and lists derive from QFrame as well, so the exact class is compared
            // to catch plain frames only.
            if (qobject_cast<QGroupBox*>(w) ||
                (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w) && w->metaObject() == &QFrame::staticMetaObject))
                backdrops.push_back(w);
            previous = w;
        }
        // Group boxes and frames lie under the controls they surround,
        // wherever the template lists them.
        for (auto it = backdrops.rbegin(); it != backdrops.rend(); ++it)
            (*it)->lower();
    }

    void connect_control(const control_template& c, QWidget* w, QWidget* previous)
    {
        QWidget* self = w;
        // The id is asked for when the signal arrives. With the window as context of the
        // connections, Qt drops them when the window goes.
        auto command = [this, self](int code) { deliver_command(control_id(*self), code); };
        auto notify = [this, self](int code, std::intptr_t parameter) {
            deliver_notify(control_id(*self), code, parameter);
        };
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(button, &QAbstractButton::clicked, this, [command] { command(BN_CLICKED); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QObject::connect(edit, &QLineEdit::textChanged, this, [command] { command(EN_CHANGE); });
            edit->installEventFilter(this);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(edit, &QPlainTextEdit::textChanged, this, [command] { command(EN_CHANGE); });
            edit->installEventFilter(this);
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            QObject::connect(edit, &QTextEdit::textChanged, this, [command] { command(EN_CHANGE); });
            edit->installEventFilter(this);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // activated comes only from the user's choice, while editTextChanged also follows
            // program changes and depends on quiet_ to be held back.
            QObject::connect(combo, qOverload<int>(&QComboBox::activated), this, [command] { command(CBN_SELCHANGE); });
            QObject::connect(combo, &QComboBox::editTextChanged, this, [command] { command(CBN_EDITCHANGE); });
            combo->installEventFilter(this);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [command] { command(LBN_SELCHANGE); });
            QObject::connect(list, &QListWidget::itemDoubleClicked, this, [command] { command(LBN_DBLCLK); });
            list->installEventFilter(this);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // List views and trees are both QTreeWidgets here, so the window class decides which
            // codes they send.
            const bool list_view = c.window_class == "SysListView32";
            QObject::connect(
                tree, &QTreeWidget::currentItemChanged, this, [notify, tree, list_view](QTreeWidgetItem* item) {
                    // A list view reports the row, or -1 when no item is current. A tree reports
                    // the item's address, since nested items have no row number of their own.
                    notify(list_view ? LVN_ITEMCHANGED : TVN_SELCHANGED,
                           list_view ? tree->indexOfTopLevelItem(item) : reinterpret_cast<std::intptr_t>(item));
                });
            // Comes with ticked boxes and edited labels, under the same code as a change of the
            // current row.
            QObject::connect(tree, &QTreeWidget::itemChanged, this, [notify, tree, list_view](QTreeWidgetItem* item) {
                if (list_view)
                    notify(LVN_ITEMCHANGED, tree->indexOfTopLevelItem(item));
            });
            QObject::connect(tree, &QTreeWidget::itemClicked, this, [notify, tree](QTreeWidgetItem* item) {
                notify(NM_CLICK, tree->indexOfTopLevelItem(item));
            });
            QObject::connect(tree, &QTreeWidget::itemDoubleClicked, this, [notify, tree](QTreeWidgetItem* item) {
                notify(NM_DBLCLK, tree->indexOfTopLevelItem(item));
            });
            // A right click reports the row under the pointer (-1 for none).
            tree->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(tree, &QTreeWidget::customContextMenuRequested, this, [notify, tree](const QPoint& at) {
                notify(NM_RCLICK, tree->indexOfTopLevelItem(tree->itemAt(at)));
            });
            tree->installEventFilter(this);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            // The parameter is the new value, not the step. This connection is made before the
            // buddy's, so the handler runs while the buddy edit still shows the old number.
            QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                             [notify](int value) { notify(UDN_DELTAPOS, value); });
            // An up-down control with a buddy edit writes its value there.
            if (auto* buddy = qobject_cast<QLineEdit*>(previous);
                buddy && (c.has_style("autobuddy") || c.has_style("setbuddyint"))) {
                // The buddy is the control listed directly before the spin box and must be a
                // single-line edit. It is the context of this connection, which ends when the edit
                // is deleted.
                QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), buddy,
                                 [buddy](int value) { buddy->setText(QString::number(value)); });
                spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            QObject::connect(tabs, &QTabBar::currentChanged, this,
                             [notify](int index) { notify(TCN_SELCHANGE, index); });
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (c.has_style("notify") || c.has_style("hyperlink"))
                label->installEventFilter(this);
        }
    }

    dialog_template template_;
    // Not owned and may be null, hence the test before each use.
    dialog_events* events_;
    bool child_;
    base_units base_;
    QSize initial_size_;
    // Finds the controls by id; the pointers are not owned, since the widgets are children of the
    // dialog.
    std::map<int, QWidget*> controls_;
    std::map<int, QPixmap> strips_;
    std::map<int, anchor_state> anchors_;
    int quiet_ = 0;
    bool open_ = false;
    bool modal_ = false;
    bool destroyed_ = false;
    // Counts as Cancel until end_dialog() says otherwise.
    int result_ = IDCANCEL;
    std::exception_ptr error_;
};

std::string window_name(const dialog_template& dialog)
{
    return "dialog " + std::to_string(dialog.id);
}

}  // namespace

// Returns quietly when windows can be shown; otherwise it throws with the most exact reason it can
// give. An application object without a GUI is a program meant to run without windows. Without
// one, the environment tells whether a display is missing or the program has simply not started
// its windows.
void require_display(const std::wstring& what)
{
    if (gui_available())
        return;
    const std::string name = QString::fromStdWString(what).toStdString();
    if (QCoreApplication::instance())
        throw std::runtime_error(name + " cannot be shown: this program runs without windows.");
    const bool display = std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display)
        throw std::runtime_error(
            name + " cannot be shown: there is no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset).");
    throw std::runtime_error(name + " cannot be shown: the program has not started its windows.");
}

dialog_window* build_dialog_window(const dialog_template& dialog, dialog_events* events, QWidget* parent)
{
    // If a creation handler throws, the unique_ptr deletes the window, and its destructor still
    // calls on_destroy(). On success the caller gets the window and ends it with destroy().
    auto window = std::make_unique<template_window>(dialog, events, parent);
    // A child page is visible before its handlers run. A top-level window stays hidden until
    // show_window().
    if (window->is_child())
        window->show();
    window->initialise();
    return window.release();
}

}  // namespace ui

extern "C" int velkor_ui_do_modal(const char* script, std::size_t length, ui::dialog_events* events,
                                  ui::dialog_window* parent)
{
    const ui::dialog_template dialog = ui::parse_dialog(std::string_view(script, length));
    // Taken before the display check, so scripted answers work on a machine without a display.
    const ui::scripted_turn turn = ui::next_scripted_turn();
    const std::string name = ui::window_name(dialog);
    // The answer is given without creating a window, so the events object is not called at all. A
    // script that has run out of answers counts as Cancel.
    if (turn.what == ui::scripted_turn::kind::answer || turn.what == ui::scripted_turn::kind::exhausted) {
        const int answer = turn.what == ui::scripted_turn::kind::answer ? turn.answer : IDCANCEL;
        ui::record_modal({name, dialog.caption, L"", 0, answer});
        return answer;
    }
    ui::require_display(L"The dialog \"" + (dialog.caption.empty() ? std::to_wstring(dialog.id) : dialog.caption) +
                        L"\"");

    QWidget* owner = parent ? static_cast<QWidget*>(parent->native_widget()) : ui::safe_owner_window();
    ui::dialog_template top = dialog;
    // A modal dialog must be a window of its own. With this style and an owner it would be built
    // as a page inside that owner.
    std::erase(top.styles, "child");
    auto window = std::make_unique<ui::template_window>(std::move(top), events, owner);
    window->initialise();
    const int result = window->run_modal(turn.step);
    // Read after the run because handlers may have changed it, and before the window is deleted.
    const std::wstring caption = window->caption();
    const std::exception_ptr error = window->take_error();
    // The window goes before the exception is thrown on, so on_destroy() has run by the time the
    // caller sees the error. A failed run is not recorded.
    window.reset();
    if (error)
        std::rethrow_exception(error);
    ui::record_modal({name, caption, L"", 0, result});
    return result;
}

extern "C" ui::dialog_window* velkor_ui_create_dialog(const char* script, std::size_t length, ui::dialog_events* events,
                                                      ui::dialog_window* parent)
{
    const ui::dialog_template dialog = ui::parse_dialog(std::string_view(script, length));
    ui::require_display(L"The dialog \"" + (dialog.caption.empty() ? std::to_wstring(dialog.id) : dialog.caption) +
                        L"\"");
    // Unlike the modal case, no other owner is looked for, and no scripted answer is taken.
    QWidget* owner = parent ? static_cast<QWidget*>(parent->native_widget()) : nullptr;
    return ui::build_dialog_window(dialog, events, owner);
}
