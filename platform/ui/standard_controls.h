#pragma once
// The window classes every template may use, mapped to Qt widgets:
//   Button           pushbutton/defpushbutton -> QPushButton; checkbox, autocheckbox,
//                    3state -> QCheckBox; radiobutton -> QRadioButton; groupbox ->
//                    QGroupBox; icon/bitmap -> QPushButton with an icon; split ->
//                    split button (QToolButton with a menu); ownerdraw -> an empty
//                    QPushButton whose face its dialog paints
//   Edit             QLineEdit (number: digits only; filename: file-name edit),
//                    multiline -> QPlainTextEdit
//   Static           QLabel; frame/etchedhorz/sunken -> QFrame; colour -> colour
//                    static; hyperlink -> hyperlink static; recordcount -> record counter
//   ComboBox, ComboBoxEx32   QComboBox (with icons)
//   ListBox          QListWidget (sort, extendedsel, multiplesel)
//   SysListView32    QTreeWidget without a root: report lists with columns and icons
//   SysTreeView32    QTreeWidget
//   msctls_progress32 QProgressBar; msctls_updown32 QSpinBox; msctls_trackbar32 QSlider
//   SysTabControl32  QTabBar; RichEdit20W QTextEdit; SysAnimate32, SysLink QLabel;
//   SysDateTimePick32 QDateEdit
// Registered by the registry on first use (control_registry.h).
#include <functional>
#include <string>

#include "platform/ui/control_registry.h"

namespace ui {

using control_adder = std::function<void(const std::string& window_class, control_factory factory)>;
void register_standard_controls(const control_adder& add);

// Text with Windows mnemonics ("&Name", "&&") as a label shows it.
std::wstring strip_mnemonic(const std::wstring& text);

}  // namespace ui
