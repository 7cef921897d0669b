#pragma once
// The window of the catalog dialog over its model. Controls carry their ids
// in the "ctrlId" property: location 1001, up 1002, contents 1003, name
// 1004, filter 1005, the line saying a listing is on its way or was cut
// 1006, the dialog's button 1 (IDOK) and Cancel 2.
#include <QDialog>

#include "platform/catalog/gx_dialog_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QPushButton;

namespace catalog {

class gx_dialog_window : public QDialog {
public:
    gx_dialog_window(gx_dialog_model& model, const QString& title, const QString& button_caption, QWidget* owner);
    ~gx_dialog_window() override;

    static constexpr int location_id = 1001;
    static constexpr int up_id = 1002;
    static constexpr int contents_id = 1003;
    static constexpr int name_id = 1004;
    static constexpr int filter_id = 1005;
    static constexpr int listing_state_id = 1006;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_location();
    void go_to_typed_location();
    void open_row(int row);
    void take_selection();
    void complain(const std::wstring& message);

    gx_dialog_model& model_;
    QLineEdit* location_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLabel* listing_state_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* filter_ = nullptr;
};

}  // namespace catalog
