#pragma once
// The window of the spatial-reference dialog over its model. Control ids
// ("ctrlId"): name 1101, kind and code 1102, details 1103, code 1104, use
// code 1105, projection file 1106, browse 1107, import 1108, WKT 1109, use
// WKT 1110, clear 1111, OK 1, Cancel 2.
#include <QDialog>

#include "platform/catalog/spatial_reference_choice.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace catalog {

class spatial_reference_window : public QDialog {
public:
    spatial_reference_window(spatial_reference_choice& choice, bool read_only, QWidget* owner);

    static constexpr int name_id = 1101;
    static constexpr int kind_id = 1102;
    static constexpr int details_id = 1103;
    static constexpr int code_id = 1104;
    static constexpr int use_code_id = 1105;
    static constexpr int file_id = 1106;
    static constexpr int browse_id = 1107;
    static constexpr int import_id = 1108;
    static constexpr int wkt_id = 1109;
    static constexpr int use_wkt_id = 1110;
    static constexpr int clear_id = 1111;

private:
    void show_current();
    void report(const std::wstring& message);

    spatial_reference_choice& choice_;
    QLabel* name_ = nullptr;
    QLabel* kind_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPlainTextEdit* wkt_ = nullptr;
};

}  // namespace catalog
