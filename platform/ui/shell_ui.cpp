/*
 * Implements popup menus, the file-open dialog, the wait cursor and link opening on top of Qt,
 * behind plain C entry points. The menu takes a scripted turn first, shows a real window only if
 * that turn and the GUI allow it, and then records the outcome. The file dialog leaves its running
 * to run_chooser and supplies two callbacks, one that builds the dialog and one that reads the
 * selection.
 */
#include "platform/ui/shell_ui.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include "platform/ui/chooser_run.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/gui_available.h"
#include "platform/ui/scripted_answers.h"

namespace ui {
namespace {

void fill_menu(QMenu& menu, const std::vector<menu_item>& items)
{
    QActionGroup* choices = nullptr;
    for (const menu_item& item : items) {
        // All three must be empty: an item with id 0 but a text is still an ordinary entry, though
        // choosing it returns the same 0 as choosing nothing.
        if (item.id == 0 && item.text.empty() && item.submenu.empty()) {
            menu.addSeparator();
            continue;
        }
        if (item.column_break)
            menu.addSeparator();
        if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(QString::fromStdWString(item.text));
            // Recursion fills the submenu, which gets its own group of choices; the parent menu
            // owns it.
            fill_menu(*sub, item.submenu);
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdWString(item.text));
        action->setData(item.id);
        action->setProperty(control_id_property, item.id);
        // A radio item is checkable even while unchecked, since it belongs to a set of choices.
        action->setCheckable(item.checked || item.radio);
        action->setChecked(item.checked);
        if (item.radio) {
            // The group is made at the first radio item and owned by the menu. All radio items of
            // one menu level share it, even across separators.
            if (!choices) {
                choices = new QActionGroup(&menu);
                choices->setExclusive(true);
            }
            choices->addAction(action);
        }
        action->setEnabled(!item.grayed);
    }
}

bool showing_nothing()
{
    return script_active() || !gui_available() || QGuiApplication::platformName() == QStringLiteral("offscreen");
}

}  // namespace
}  // namespace ui

extern "C" int velkor_ui_track_popup_menu(const std::vector<ui::menu_item>& items, int x, int y)
{
    // Taken before the GUI check, so a scripted answer is used up and returned even without a GUI.
    const ui::scripted_turn turn = ui::next_scripted_turn();
    int chosen = 0;
    if (turn.what == ui::scripted_turn::kind::answer) {
        chosen = turn.answer;
    } else if (ui::gui_available() && turn.what != ui::scripted_turn::kind::exhausted) {
        QMenu menu;
        ui::fill_menu(menu, items);
        // Only a live turn carries a step. The timer must be set before exec, which blocks: the
        // step then runs inside the menu's own event loop, while the captured references are still
        // valid. A menu the step leaves open is closed, so exec returns.
        if (turn.step) {
            QTimer::singleShot(0, &menu, [&menu, &turn] {
                turn.step(menu);
                if (menu.isVisible())
                    menu.close();
            });
        }
        // (-1, -1): where the pointer is.
        if (QAction* action = menu.exec(x < 0 && y < 0 ? QCursor::pos() : QPoint(x, y)))
            chosen = action->data().toInt();
    }
    ui::record_modal({"popup_menu", L"", L"", 0, chosen});
    return chosen;
}

extern "C" bool velkor_ui_get_open_file_name(const std::wstring& filter, std::wstring& path)
{
    // Without a GUI and without a script there is nothing to ask: no file.
    if (!ui::script_active() && !ui::gui_available())
        return false;
    // "All files(*.*)|*.*|" becomes "All files(*.*) (*)".
    QStringList filters;
    const QStringList parts = QString::fromStdWString(filter).split(QLatin1Char('|'));
    // Parts come in pairs of description and pattern. "All files(*.*)|*.*|" splits into three, the
    // last one empty, and the bound drops that odd part. A pattern list such as "*.a;*.b" becomes
    // "*.a *.b", the separator Qt expects.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << parts[i] + QStringLiteral(" (") + pattern.replace(QLatin1Char(';'), QLatin1Char(' ')) +
                QLatin1Char(')');
    }
    std::wstring chosen;
    const bool accepted = ui::run_chooser(
        L"The file dialog",
        [&](QWidget* owner) {
            // Qt's own dialog, so that the driver reaches its controls.
            auto dialog = std::make_unique<QFileDialog>(owner);
            dialog->setOption(QFileDialog::DontUseNativeDialog, true);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setNameFilters(filters);
            // A folder is opened as it is. Anything else, including a path that does not exist,
            // counts as a file: its folder is opened and its name preselected.
            if (!path.empty()) {
                const QFileInfo start(QString::fromStdWString(path));
                dialog->setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
                if (!start.isDir())
                    dialog->selectFile(start.fileName());
            }
            ui::name_file_dialog_controls(*dialog);
            return std::unique_ptr<QDialog>(std::move(dialog));
        },
        [&](QDialog& dialog) {
            // The cast holds because the callback above built this dialog as a QFileDialog.
            const QStringList files = static_cast<QFileDialog&>(dialog).selectedFiles();
            if (!files.isEmpty())
                chosen = files.front().toStdWString();
        });
    // Acceptance without a selected file counts as cancelled, and `path` then keeps its old value.
    const bool ok = accepted && !chosen.empty();
    if (ok)
        path = chosen;
    ui::record_modal({"open_file", L"", chosen, 0, ok ? 1 : 0});
    return ok;
}

extern "C" void velkor_ui_wait_cursor(bool busy)
{
    if (!ui::gui_available())
        return;
    // Qt keeps override cursors on a stack, so each true needs its own false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

extern "C" bool velkor_ui_open_url(const std::wstring& address)
{
    const QUrl url(QString::fromStdWString(address));
    const QString scheme = url.scheme().toLower();
    // Checked before the script is looked at, so a refused address is not recorded. An address
    // without a scheme is refused too.
    if (!url.isValid() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") && scheme != QStringLiteral("file")))
        return false;
    // The address counts as opened unless the active script refuses addresses; without a script
    // the result is true and nothing is recorded.
    if (ui::showing_nothing()) {
        const bool opened = !ui::script_opens_no_address();
        ui::record_modal({"url", L"", address, 0, opened ? 1 : 0});
        return opened;
    }
    return QDesktopServices::openUrl(url);
}
