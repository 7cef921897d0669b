#pragma once
// The Edit Expression dialog: builds the expression of one calculated
// output field from the input's fields, the built-in functions and the
// operators, checks it with the parser and its result type against the
// field's, and hands back the text that passed.
#include <string>

#include "core_ui/dialog_framework.h"
#include "platform/geodatabase/field.h"
#include "res/dialog_ids.h"

class CEditExpressionDlg : public velkor::dialog_base {
public:
    static constexpr unsigned IDD = res::edit_expression_dlg::IDD;

    CEditExpressionDlg(unsigned resource_id, CDialog* parent);

    IFieldsPtr fields;
    std::wstring field_name;
    // In: the expression to edit; out: the text that passed the check ("" after a failed one).
    std::wstring expression_text;
    // velkor::ExpressionType the result must fit.
    int expected_type = 2;
    // 1 Number, 2 String, 3 Date, 4 Geometry.
    int category = 1;

    // Types the text at the caret, as the buttons and double clicks do.
    void insert_text(const std::wstring& text);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void fill_function_list();
    void show_function_help();
    void insert_function();
    void insert_field();
    void check_expression();
};
