/*
 * Lets the user assemble an expression and accepts it only once it parses and its result type
 * fits. The operator buttons and list double clicks end in insert_text, which also moves the caret
 * to where the next argument goes. The category decides which functions are listed, and the
 * selected function decides which help is shown. check_expression copies the edit's text into
 * expression_text and empties that member on failure, so the check button and OnOK both read an
 * empty string as a refusal. OnInitDialog reads fields, field_name and expression_text once, so
 * they have to be set before the dialog opens.
 */
#include "core_ui/message_box.h"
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
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// Used only in the message about a result of the wrong type; a value outside the five cases still
// gives readable text.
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
    // check_expression returns nothing: a text left in expression_text is the sign that the check
    // passed.
    on_command(res::edit_expression_dlg::check, BN_CLICKED, [this] {
        check_expression();
        if (!expression_text.empty())
            velkor::message_box(velkor::load_string(res::str::expression_is_valid), MB_ICONINFORMATION);
    });
    const std::pair<int, const wchar_t*> operators[] = {
        {res::edit_expression_dlg::plus_button, L"+"},         {res::edit_expression_dlg::minus_button, L"-"},
        {res::edit_expression_dlg::divide_button, L"/"},       {res::edit_expression_dlg::multiply_button, L"*"},
        {res::edit_expression_dlg::and_button, L"&"},          {res::edit_expression_dlg::open_bracket_button, L"("},
        {res::edit_expression_dlg::close_bracket_button, L")"}};
    // Each handler owns a copy of its text, so it does not depend on this local array after the
    // constructor returns.
    for (const auto& [id, text] : operators)
        on_command(id, BN_CLICKED, [this, text = std::wstring(text)] { insert_text(text); });
    // The four category buttons need consecutive ids in category order: category 3 answers to
    // first_category + 2.
    for (int c = 1; c <= 4; ++c) {
        on_command(res::edit_expression_dlg::first_category + c - 1, BN_CLICKED, [this, c] {
            category = c;
            fill_function_list();
        });
    }
    on_command(res::edit_expression_dlg::fields, LBN_DBLCLK, [this] { insert_field(); });
    on_command(res::edit_expression_dlg::functions, LBN_DBLCLK, [this] { insert_function(); });
    on_command(res::edit_expression_dlg::functions, LBN_SELCHANGE, [this] { show_function_help(); });
}

bool CEditExpressionDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    SetDlgItemText(res::edit_expression_dlg::expression, expression_text);
    SetDlgItemText(res::edit_expression_dlg::field_label, field_name + L" =");
    ui::dialog_window& w = *window();
    w.reset_items(res::edit_expression_dlg::fields);
    // Without fields the list just stays empty, and expressions can still be built from functions
    // and operators.
    if (fields) {
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            // A range test on the enumeration's order: types numbered after blob, such as raster,
            // GUID and XML, are not offered.
            if (field->Type() >= esriFieldTypeSmallInteger && field->Type() <= esriFieldTypeBlob)
                w.add_item(res::edit_expression_dlg::fields, field->Name());
        }
    }
    CheckDlgButton(res::edit_expression_dlg::first_category, BST_CHECKED);
    // Has to match the button checked above, since fill_function_list reads category and not the
    // buttons.
    category = 1;
    fill_function_list();
    return true;
}

void CEditExpressionDlg::fill_function_list()
{
    ui::dialog_window& w = *window();
    w.reset_items(res::edit_expression_dlg::functions);
    for (const expression_function_entry* entry : velkor::expression_functions_by_category(category)) {
        // Table entries with a null or empty name are left out, as the name is what later looks
        // the function up.
        if (entry->name && *entry->name)
            w.add_item(res::edit_expression_dlg::functions, entry->name);
    }
    w.set_current_index(res::edit_expression_dlg::functions, 0);
    // Selecting an item from code sends no LBN_SELCHANGE, so the help is refreshed by hand.
    show_function_help();
}

void CEditExpressionDlg::show_function_help()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::edit_expression_dlg::functions);
    if (item < 0)
        return;
    const std::wstring name = w.item_string(res::edit_expression_dlg::functions, item);
    const velkor::expression_function_help info = velkor::expression_function_info(name.c_str());
    // The help text becomes the body of an RTF document, so control words in it take effect and a
    // literal brace or backslash needs escaping. A null help text gives an empty body.
    w.set_rich_text(res::edit_expression_dlg::info,
                    L"{\\rtf1\\ansi\\deff0\n" + utils::from_utf8(info.help ? info.help : "") + L"\n}");
}

// Replaces the selection, then moves the caret for the next insertion. With F(,) just typed, the
// caret goes behind the bracket; inserting [A] there gives F([A],) with the caret at 5, and the
// comma found at 5 moves it on to 6, the second argument.
void CEditExpressionDlg::insert_text(const std::wstring& text)
{
    if (text.empty())
        return;
    ui::dialog_window& w = *window();
    w.replace_selection(res::edit_expression_dlg::expression, text);
    w.set_focus(res::edit_expression_dlg::expression);
    const std::wstring all = GetDlgItemText(res::edit_expression_dlg::expression);
    const int caret = w.caret_position(res::edit_expression_dlg::expression);
    // The search for the bracket runs backwards from the character before the caret: for F(,) with
    // the caret at 4 it starts at 3, finds the bracket at 1 and sets the caret to 2.
    if (text.back() == L')') {
        // Inside the parentheses of what was just typed.
        const std::size_t open = all.rfind(L'(', caret > 0 ? static_cast<std::size_t>(caret - 1) : 0);
        if (open != std::wstring::npos)
            w.set_caret_position(res::edit_expression_dlg::expression, static_cast<int>(open) + 1);
        return;
    }
    // With nothing behind the caret there is no comma to step over; this also keeps the length
    // computed below from wrapping around.
    if (caret >= static_cast<int>(all.size()) || all.empty())
        return;
    // Past the next argument's comma, so that the next insertion fills it.
    const std::wstring rest =
        all.substr(static_cast<std::size_t>(caret), all.size() - 1 - static_cast<std::size_t>(caret));
    // Blanks before the comma are allowed, but any other character first means the caret is not at
    // the end of an argument and stays put.
    const std::size_t first = rest.find_first_not_of(L" \t");
    if (first != std::wstring::npos && rest[first] == L',')
        w.set_caret_position(res::edit_expression_dlg::expression, caret + static_cast<int>(first) + 1);
}

void CEditExpressionDlg::insert_function()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::edit_expression_dlg::functions);
    if (item < 0)
        return;
    const std::wstring name = w.item_string(res::edit_expression_dlg::functions, item);
    const velkor::expression_function_help info = velkor::expression_function_info(name.c_str());
    // Builds an empty call with one comma fewer than arguments: three give F(,,), while one or
    // none gives F(). The closing bracket at the end is what makes insert_text put the caret
    // inside.
    std::wstring text = name + L"(";
    for (int i = 1; i < info.argument_count; ++i)
        text += L",";
    insert_text(text + L")");
}

void CEditExpressionDlg::insert_field()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::edit_expression_dlg::fields);
    if (w.item_count(res::edit_expression_dlg::fields) == 0 || item < 0)
        return;
    // Field names go into the expression in square brackets.
    insert_text(L"[" + w.item_string(res::edit_expression_dlg::fields, item) + L"]");
}

void CEditExpressionDlg::check_expression()
{
    // Only the member is emptied on failure below; the edit keeps what was typed, so the user can
    // correct it.
    expression_text = GetDlgItemText(res::edit_expression_dlg::expression);
    try {
        // The text exactly as typed: nothing is lost on the way to the parser.
        const std::unique_ptr<velkor::TrExpression> tree = parse_expression(expression_text, fields.get());
        // A text that parses can still be refused here, when its result does not fit
        // expected_type.
        if (!velkor::expression_types_compatible(tree->result_type(), expected_type)) {
            velkor::show_error_box(velkor::format_string_2(res::str::incompatible_expression_result_is_expected,
                                                           type_name(tree->result_type()), type_name(expected_type)));
            expression_text.clear();
        }
    } catch (const velkor::TrExpression::SyntaxErrorException& error) {
        velkor::show_error_box(error.what());
        // Done after the message box has closed, so that the user returns to the edit with the
        // caret at the position the parser reported.
        window()->set_focus(res::edit_expression_dlg::expression);
        window()->set_caret_position(res::edit_expression_dlg::expression, error.position());
        expression_text.clear();
    } catch (...) {
        velkor::show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
        expression_text.clear();
    }
}

void CEditExpressionDlg::OnOK()
{
    // Checks again even if the check button was used, because the text may have changed since. On
    // failure the dialog stays open.
    check_expression();
    if (!expression_text.empty())
        EndDialog(IDOK);
}
