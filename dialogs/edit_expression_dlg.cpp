#include "dialogs/edit_expression_dlg.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "dialogs/handler_failure.h"
#include "operations/expression/expression_function_table.h"
#include "operations/expression/expression_type.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"

namespace {

constexpr int info_id = 15501;
constexpr int expression_id = 15502;
constexpr int check_id = 15503;
constexpr int fields_id = 15504;
constexpr int field_label_id = 15505;
constexpr int functions_id = 15512;
constexpr int first_category_id = 15513;

std::wstring type_name(int type)
{
    switch (type) {
    case velkor::ExpressionNumeric: return L"Numeric";
    case velkor::ExpressionString: return L"String";
    case velkor::ExpressionDate: return L"Date";
    case velkor::ExpressionGeometry: return L"Geometry";
    case velkor::ExpressionBlob: return L"Blob";
    default: return L"Unknown type";
    }
}

}  // namespace

CEditExpressionDlg::CEditExpressionDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent)
{
    help_id = IDD;
    on_command(check_id, BN_CLICKED, [this] {
        check_expression();
        if (!expression_text.empty())
            velkor::message_box(velkor::load_string(15477), MB_ICONINFORMATION);
    });
    const std::pair<int, const wchar_t*> operators[] = {{15506, L"+"}, {15507, L"-"}, {15508, L"/"}, {15509, L"*"},
                                                        {15511, L"&"}, {15510, L"("}, {15517, L")"}};
    for (const auto& [id, text] : operators)
        on_command(id, BN_CLICKED, [this, text = std::wstring(text)] { insert_text(text); });
    for (int c = 1; c <= 4; ++c) {
        on_command(first_category_id + c - 1, BN_CLICKED, [this, c] {
            category = c;
            fill_function_list();
        });
    }
    on_command(fields_id, LBN_DBLCLK, [this] { insert_field(); });
    on_command(functions_id, LBN_DBLCLK, [this] { insert_function(); });
    on_command(functions_id, LBN_SELCHANGE, [this] { show_function_help(); });
}

bool CEditExpressionDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    SetDlgItemText(expression_id, expression_text);
    SetDlgItemText(field_label_id, field_name + L" =");
    ui::dialog_window& w = *window();
    w.reset_items(fields_id);
    if (fields) {
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            if (field->Type() >= esriFieldTypeSmallInteger && field->Type() <= esriFieldTypeBlob)
                w.add_item(fields_id, field->Name());
        }
    }
    CheckDlgButton(first_category_id, BST_CHECKED);
    category = 1;
    fill_function_list();
    return true;
}

void CEditExpressionDlg::fill_function_list()
{
    ui::dialog_window& w = *window();
    w.reset_items(functions_id);
    for (const expression_function_entry* entry : velkor::expression_functions_by_category(category)) {
        if (entry->name && *entry->name)
            w.add_item(functions_id, entry->name);
    }
    w.set_current_index(functions_id, 0);
    show_function_help();
}

void CEditExpressionDlg::show_function_help()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(functions_id);
    if (item < 0)
        return;
    const std::wstring name = w.item_string(functions_id, item);
    const velkor::expression_function_help info = velkor::expression_function_info(name.c_str());
    w.set_rich_text(info_id, L"{\\rtf1\\ansi\\deff0\n" + utils::from_utf8(info.help ? info.help : "") + L"\n}");
}

void CEditExpressionDlg::insert_text(const std::wstring& text)
{
    if (text.empty())
        return;
    ui::dialog_window& w = *window();
    w.replace_selection(expression_id, text);
    w.set_focus(expression_id);
    const std::wstring all = GetDlgItemText(expression_id);
    const int caret = w.caret_position(expression_id);
    if (text.back() == L')') {
        // Inside the parentheses of what was just typed.
        const std::size_t open = all.rfind(L'(', caret > 0 ? static_cast<std::size_t>(caret - 1) : 0);
        if (open != std::wstring::npos)
            w.set_caret_position(expression_id, static_cast<int>(open) + 1);
        return;
    }
    if (caret >= static_cast<int>(all.size()) || all.empty())
        return;
    // Past the next argument's comma, so that the next insertion fills it.
    const std::wstring rest = all.substr(static_cast<std::size_t>(caret), all.size() - 1 - static_cast<std::size_t>(caret));
    const std::size_t first = rest.find_first_not_of(L" \t");
    if (first != std::wstring::npos && rest[first] == L',')
        w.set_caret_position(expression_id, caret + static_cast<int>(first) + 1);
}

void CEditExpressionDlg::insert_function()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(functions_id);
    if (item < 0)
        return;
    const std::wstring name = w.item_string(functions_id, item);
    const velkor::expression_function_help info = velkor::expression_function_info(name.c_str());
    std::wstring text = name + L"(";
    for (int i = 1; i < info.argument_count; ++i)
        text += L",";
    insert_text(text + L")");
}

void CEditExpressionDlg::insert_field()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(fields_id);
    if (w.item_count(fields_id) == 0 || item < 0)
        return;
    insert_text(L"[" + w.item_string(fields_id, item) + L"]");
}

void CEditExpressionDlg::check_expression()
{
    expression_text = GetDlgItemText(expression_id);
    try {
        // The text exactly as typed: nothing is lost on the way to the parser.
        const std::unique_ptr<velkor::TrExpression> tree = parse_expression(expression_text, fields.get());
        if (!velkor::expression_types_compatible(tree->result_type(), expected_type)) {
            velkor::show_error_box(velkor::format_string_2(15475, type_name(tree->result_type()), type_name(expected_type)));
            expression_text.clear();
        }
    } catch (const velkor::TrExpression::SyntaxErrorException& error) {
        velkor::show_error_box(error.what());
        window()->set_focus(expression_id);
        window()->set_caret_position(expression_id, error.position());
        expression_text.clear();
    } catch (...) {
        velkor::show_handler_failure(15556, L"\n", 15557);
        expression_text.clear();
    }
}

void CEditExpressionDlg::OnOK()
{
    check_expression();
    if (!expression_text.empty())
        EndDialog(IDOK);
}
