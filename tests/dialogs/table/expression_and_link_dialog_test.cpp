// The Edit Expression and Add Hyperlink dialogs, typed into as a user
// would: parser messages at their place, insertions at the caret, the
// expression that OK hands back evaluated on a real table, and links.
#include <gtest/gtest.h>

#include <QTextEdit>

#include "dialogs/edit_expression_dlg.h"
#include "identify/add_hyperlink_dlg.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/row_buffer_expression_row.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"
#include "tests/operations/expression/expression_fixture.h"

namespace velkor::test {
namespace {

using expression_dialog =
    velkor::dialog_impl<velkor::dialog<CEditExpressionDlg, HtmlHelp_tag, HtmlHelp_tag>, CEditExpressionDlg::IDD>;
using hyperlink_dialog =
    velkor::dialog_impl<velkor::dialog<AddHyperlinkDlg, NoHelp_tag, HtmlHelp_tag>, AddHyperlinkDlg::IDD>;

// The position counts characters from 0, so 0 is before the first one and 4 is just after the
// bracket in "Mid(". The cast gives null for a control that is not a QTextEdit, and the result is
// used unchecked, so this helper works just for the expression box.
int caret(ui::window_probe& w)
{
    return qobject_cast<QTextEdit*>(w.control(res::edit_expression_dlg::expression))->textCursor().position();
}

// The table holds a single row, built anew for each test by the constructor. Its fields give the
// expressions a number, a text, a date and a name outside Latin script to work on.
class ExpressionDialog : public TableDialogFixture {
protected:
    ExpressionDialog()
    {
        IWorkspacePtr workspace{gpkg_};
        items_ = create_table(
            workspace.get(), L"items", esriGeometryNull,
            {{L"amount", esriFieldTypeDouble},
             {L"label", esriFieldTypeString, 40},
             {L"day", esriFieldTypeDate},
             {L"名前", esriFieldTypeString, 40}});
        // The empty first string is the geometry, which this table does not have. The date 45366
        // counts days from 30 December 1899 and falls on 15 March 2024, which the Year case below
        // depends on.
        add_rows(items_.get(),
                 {{"", {VARIANT(2.5), VARIANT(L"Bolt"), VARIANT::make_date(45366.0), VARIANT(L"ボルト")}}});
    }

    // The text OK accepted, evaluated on the table's row.
    std::wstring evaluated(const std::wstring& text)
    {
        // The text is parsed again against the same fields the dialog was given, so the check
        // covers what OK handed back and not a tree kept inside the dialog.
        const auto tree = parse_expression(text, items_->Fields().get());
        RowBufferExpressionRow row;
        ICursorPtr cursor = items_->Search(nullptr, true);
        // One call is enough, as the table has one row. The cursor stays in scope until the
        // evaluation is over.
        row.put_Row(cursor->NextRow());
        return describe(tree->evaluate(&row));
    }

    ITablePtr items_;
};

TEST_F(ExpressionDialog, ExpressionsTypedAndAcceptedGiveTheLanguagesResults)
{
    struct typed {
        std::wstring text;
        // The form that describe gives: the type of the result, a space, then its value. A right
        // value of the wrong type therefore fails too.
        std::wstring value;
    };
    // In the first case 2.5 * 2 gives 5 before & joins the texts, and [LABEL] finds the field
    // label in spite of its case. Year gives 2024 and the first OBJECTID is 1, hence 2025. Mid
    // counts its start from 0: position 2 of "Bolt" is the l, so two characters give "lt".
    const std::vector<typed> cases = {
        {L"[amount] * 2 & \" x \" & UCase([LABEL])", L"BSTR 5 x BOLT"},
        {L"Year([day]) + [OBJECTID]", L"R8 2025"},
        {L"Len(\"ab\")", L"UINT 2"},
        {L"Mid([label], 2, 2)", L"BSTR lt"},
        // Names and text outside any single code page reach the parser as typed.
        {L"[名前] & \" Όνομα\"", L"BSTR ボルト Όνομα"},
    };
    for (const typed& c : cases) {
        ui::dialog_driver driver;
        expression_dialog dialog(nullptr);
        dialog.fields = items_->Fields();
        dialog.field_name = L"TEXT";
        // The script has to be registered before DoModal, which does not return until the window
        // closes; the script runs inside that call.
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(res::edit_expression_dlg::expression, c.text);
            w.press(IDOK);
        });
        // If OK was refused there is no accepted text to evaluate, so the test stops here and
        // prints the messages the dialog showed.
        ASSERT_EQ(dialog.DoModal(), IDOK)
            << testing::PrintToString(c.text) << " " << testing::PrintToString(driver.messages());
        EXPECT_EQ(dialog.expression_text, c.text);
        EXPECT_EQ(evaluated(dialog.expression_text), c.value) << testing::PrintToString(c.text);
    }
}

TEST_F(ExpressionDialog, AWrongExpressionShowsTheParsersMessageAndPutsTheCaretThere)
{
    struct wrong {
        std::wstring text;
        int expected_type;
        std::wstring message;
        // The offset where the caret must stand after the message, counted as in caret().
        int caret;  // -1: not checked
    };
    // In the first text the stray * is at offset 11, after the 8 characters of [amount], a space,
    // the + and another space. The unclosed "[amount" has 7 characters and the caret goes to 6,
    // before its last letter. The last case parses well and fails on its type alone: a text where
    // expected_type 1 wants a number.
    const std::vector<wrong> cases = {
        {L"[amount] + * 2", 2, L"Syntax error", 11},
        {L"[amount", 2, L"Syntax error", 6},
        {L"", 2, L"Syntax error", 0},
        {L"[price] + 1", 2, L"Unknown field price", -1},
        {L"[label]", 1, L"Incompatible expression result: 'String' ('Numeric' is expected.)", -1},
    };
    for (const wrong& c : cases) {
        ui::dialog_driver driver;
        expression_dialog dialog(nullptr);
        dialog.fields = items_->Fields();
        dialog.expected_type = c.expected_type;
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(res::edit_expression_dlg::expression, c.text);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << testing::PrintToString(c.text);
            EXPECT_TRUE(w.is_open());
            if (c.caret >= 0) {
                EXPECT_EQ(caret(w), c.caret) << testing::PrintToString(c.text);
            }
            // The refused OK left the window open, so the script must close it or DoModal would
            // not return.
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // A refused text must not reach the caller, even though it was still in the box when the
        // dialog closed.
        EXPECT_EQ(dialog.expression_text, L"");
    }
}

TEST_F(ExpressionDialog, FunctionsAndFieldsAreInsertedAtTheCaret)
{
    ui::dialog_driver driver;
    expression_dialog dialog(nullptr);
    dialog.fields = items_->Fields();
    dialog.field_name = L"SHORT";
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(15505).text, L"SHORT =");
        EXPECT_EQ(w.state(res::edit_expression_dlg::fields).items,
                  (std::vector<std::wstring>{L"OBJECTID", L"amount", L"label", L"day", L"名前"}));
        w.tick(15514);
        const std::vector<std::wstring> functions = w.state(res::edit_expression_dlg::functions).items;
        EXPECT_EQ(functions.front(), L"Len");
        // The index is looked up by name, so the test does not depend on where Mid stands in the
        // list. Were it missing, the index would be one past the end.
        const int mid = static_cast<int>(std::find(functions.begin(), functions.end(), L"Mid") - functions.begin());
        w.double_click(res::edit_expression_dlg::functions, mid);
        EXPECT_EQ(w.state(res::edit_expression_dlg::expression).text, L"Mid(,,)");
        // Offset 4 is between the bracket and the first comma, ready for the first argument.
        EXPECT_EQ(caret(w), 4);
        // Item 2 is label, counted from 0 with OBJECTID first. Its 7 characters go in at 4 and end
        // at 11; the comma there is skipped, which makes 12.
        w.double_click(res::edit_expression_dlg::fields, 2);
        EXPECT_EQ(w.state(res::edit_expression_dlg::expression).text, L"Mid([label],,)");
        // Past the comma: the next argument comes next.
        EXPECT_EQ(caret(w), 12);
        // ")" goes back to just after the last "(" before it.
        w.press(15517);
        EXPECT_EQ(w.state(res::edit_expression_dlg::expression).text, L"Mid([label],),)");
        EXPECT_EQ(caret(w), 4);
        w.save_png(screenshot("dialog_15500.png"));
        // The text now has a bracket too many, so it is refused with the parser's message and the
        // window stays open for Cancel.
        w.press(15503);
        EXPECT_EQ(driver.last_message(), L"Syntax error");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

class AddHyperlinkDialog : public TableDialogFixture {};

TEST_F(AddHyperlinkDialog, OnlyTheChosenKindsTextIsHandedBackTrimmed)
{
    struct entry {
        bool url;
        std::wstring document;
        std::wstring address;
        std::wstring link;
    };
    // The first case never types its address, because that box is disabled while a document is
    // chosen. In the second the document is typed and must still be left out of the link. The
    // third shows that OK takes an empty link.
    const std::vector<entry> cases = {
        {false, L"  /data/report.pdf ", L"https://ignored", L"/data/report.pdf"},
        {true, L"/data/report.pdf", L" https://example.org/a ", L"https://example.org/a"},
        {false, L"", L"", L""},
    };
    for (const entry& c : cases) {
        ui::dialog_driver driver;
        hyperlink_dialog dialog(nullptr);
        // Replaces the file chooser, so the browse button returns a fixed path at once and the
        // filter text can be checked.
        dialog.choose_document = [](const std::wstring& filter) -> std::optional<std::wstring> {
            EXPECT_EQ(filter, L"All files(*.*)|*.*|");
            return L"/chosen/file.txt";
        };
        driver.on_next_window([&](ui::window_probe& w) {
            // The address box is disabled at first: the dialog opens with the document kind
            // chosen.
            EXPECT_FALSE(w.state(15855).enabled);
            w.press(15853);
            EXPECT_EQ(w.state(15852).text, L"/chosen/file.txt");
            // This replaces the path from the browse button. It has to come before the tick below,
            // which disables the document box.
            w.type(15852, c.document);
            if (c.url) {
                w.tick(15854);
                EXPECT_FALSE(w.state(15852).enabled);
                w.type(15855, c.address);
            }
            w.save_png(screenshot("dialog_15850.png"));
            w.press(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.link_type, c.url ? 1 : 0);
        EXPECT_EQ(dialog.link, c.link);
    }
}

}  // namespace
}  // namespace velkor::test
