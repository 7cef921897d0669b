// Expressions over a real table: parsed against its field collection and
// evaluated on the rows a cursor hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/expression/parse_expression.h"
#include "operations/expression/row_buffer_expression_row.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/operations/expression/expression_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace {

using gdb::test::make_field;

// Builds a small file geodatabase table for each test, with one filled row and one whose three
// value fields are null, so that an expression is seen with and without data.
class ExpressionOverTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        IFeatureWorkspacePtr workspace = gdb::test::create_workspace(gdb::test::Kind::FileGdb, dir_.path());
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"amount", esriFieldTypeDouble));
        fields->AddField(make_field(L"label", esriFieldTypeString, 40));
        fields->AddField(make_field(L"day", esriFieldTypeDate));
        table_ = workspace->CreateTable(L"items", fields, gdb::CLSID_Object, GUID_NULL, L"");
        ICursorPtr insert = table_->Insert(false);
        IRowBufferPtr buffer = table_->CreateRowBuffer();
        buffer->put_Value(table_->FindField(L"amount"), VARIANT(2.5));
        buffer->put_Value(table_->FindField(L"label"), VARIANT(L"Bolt"));
        buffer->put_Value(table_->FindField(L"day"), VARIANT::make_date(45366.0));  // 2024-03-15
        insert->InsertRow(buffer);
        // The buffer still holds the values of the first row. Without this loop the second insert
        // would repeat them.
        for (const wchar_t* name : {L"amount", L"label", L"day"})
            buffer->put_Value(table_->FindField(name), VARIANT::make_null());
        insert->InsertRow(buffer);
    }

    // The expression's value on every row, in cursor order.
    std::vector<std::wstring> values(const std::wstring& text)
    {
        // The text is parsed once, and the same tree then serves each row.
        const auto tree = parse_expression(text, table_->Fields().get());
        std::vector<std::wstring> result;
        velkor::RowBufferExpressionRow row;
        ICursorPtr cursor = table_->Search(nullptr, true);
        for (IRowPtr next = cursor->NextRow(); next; next = cursor->NextRow()) {
            // The adapter has to be moved to the new row before evaluate, as the tree reads its
            // fields through it. The value is turned into text at once, so no result depends on a
            // row the cursor has passed.
            row.put_Row(next);
            result.push_back(velkor::test::describe(tree->evaluate(&row)));
        }
        return result;
    }

    // Declared before the table and so destroyed after it: the table is released while the
    // directory object still exists.
    velkor::test::TempDir dir_;
    ITablePtr table_;
};

TEST_F(ExpressionOverTable, EvaluatesEachRowOfACursor)
{
    using list = std::vector<std::wstring>;
    // Field names match without regard to case, as [LABEL] finds label. In the second row a null
    // operand makes the whole result null, even though " x " is not null.
    EXPECT_EQ(values(L"[amount] * 2 & \" x \" & UCase([LABEL])"), (list{L"BSTR 5 x BOLT", L"NULL"}));
    // The year 2024 plus the first row's OBJECTID of 1. In the second row the null day carries
    // through Year and the sum.
    EXPECT_EQ(values(L"Year([day]) + [OBJECTID]"), (list{L"R8 2025", L"NULL"}));
    // No field is named, so the null row gives the same value as the filled one.
    EXPECT_EQ(values(L"Len(\"ab\")"), (list{L"UINT 2", L"UINT 2"}));
}

TEST_F(ExpressionOverTable, NamesAndTypesComeFromTheFieldCollection)
{
    IFieldsPtr fields = table_->Fields();
    try {
        // The error names the field that was not found, not the one before it.
        parse_expression(L"[amount] + [price]", fields.get());
        ADD_FAILURE() << "an unknown field was accepted";
    } catch (const velkor::TrExpression::Exception& e) {
        EXPECT_EQ(e.what(), L"Unknown field price");
    }
    // A field may also be written with its table's name in front.
    EXPECT_EQ(parse_expression(L"[items.amount]", fields.get())->result_type(), 1);
    EXPECT_EQ(parse_expression(L"[day]", fields.get())->result_type(), 3);
    // A missing field collection fails during parsing, once the text names a field.
    EXPECT_THROW(parse_expression(L"[day]", static_cast<IFields*>(nullptr)), _com_error);

    // A field collection of its own, as dialogs build them.
    IFieldsEditPtr built = gdb::new_fields();
    // Parsing needs only a field collection, not a table. The GUID field exists, but it has no
    // type an expression can use, so naming it is already an error.
    built->AddField(make_field(L"amount", esriFieldTypeDouble));
    built->AddField(make_field(L"uid", esriFieldTypeGUID));
    try {
        parse_expression(L"[amount] & [uid]", built.get());
        ADD_FAILURE() << "a GUID field was accepted";
    } catch (const velkor::TrExpression::Exception& e) {
        EXPECT_EQ(e.what(), L"Unsupported field type");
    }

    // The adapter has been given no row: parsing succeeds, and the failure comes only when
    // evaluate asks for the field.
    velkor::RowBufferExpressionRow no_row;
    EXPECT_THROW(parse_expression(L"[day]", fields.get())->evaluate(&no_row), _com_error);
}

}  // namespace
