/*
 * Runs an in-place calculator over a small GeoPackage table and reads the written column back.
 * XWriter supplies the per-row calculator and asks for its output field while creating it; the
 * inherited run then goes through the rows and hands each row and its shape to calculate. Every
 * test starts from a new three-row point table whose middle row has no shape, so a null between
 * two numbers is the normal full result.
 */
#include <gtest/gtest.h>

#include "operations/inplace_calculator.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

// Writes the X of each point into its field.
class XWriter final : public InplaceCalculator {
public:
    XWriter(const ConverterInput& input, bool selected_only) : InplaceCalculator(input, selected_only) {}

protected:
    class Calculator final : public attribute_calculator {
    public:
        Calculator(ISpatialReferencePtr reference, long field) : attribute_calculator(reference), field_(field) {}
        void calculate(IRowBuffer* row, IGeometry* shape) override
        {
            row->put_Value(field_, VARIANT(IPointPtr(shape)->X()));
        }

    private:
        long field_;
    };

    std::unique_ptr<attribute_calculator> create_attribute_calculator() override
    {
        // X is not among the columns made in SetUp: asking for its index is what adds it. This
        // happens once, before the row loop, so calculate only needs the number.
        return std::make_unique<Calculator>(spatial_reference(), output_field_index(L"X", esriFieldTypeDouble));
    }
};

class Inplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        table_ = create_table(gdb::test::create_workspace(Kind::GeoPackage, dir_.path()), L"wells", esriGeometryPoint,
                              {{L"NAME", esriFieldTypeString, 10}});
        // The rows get ids 1 to 3 in this order; the selection test relies on id 3 being the point
        // with X = 3.
        add_rows(table_, {{"POINT (1 0)", {VARIANT(L"a")}}, {"", {VARIANT(L"b")}}, {"POINT (3 0)", {VARIANT(L"c")}}});
    }

    TempDir dir_;
    ITablePtr table_;
    HeadlessProgressTracker tracker_;
};

TEST_F(Inplace, FillsTheFieldItAddsForEveryFeatureWithAShape)
{
    XWriter calculator(table_, false);
    calculator.run(tracker_);
    // The row without a shape keeps its null, yet it is counted in the progress text, which says 3
    // and not 2.
    EXPECT_EQ(column_values(table_, L"X"), (std::vector<VARIANT>{VARIANT(1.0), VARIANT::make_null(), VARIANT(3.0)}));
    EXPECT_EQ(tracker_.texts().at(0).text, L"Calculating attributes for 3 features");
    // An existing field is found whatever the case of the name, and its own type stands: NAME is
    // text although a double is asked for. An empty name gives -1 and no field.
    EXPECT_EQ(calculator.output_field_index(L"name", esriFieldTypeDouble), table_->FindField(L"NAME"));
    EXPECT_EQ(calculator.output_field_index(L"", esriFieldTypeDouble), -1);
}

TEST_F(Inplace, SelectedOnlyTouchesTheSelectionAndNothingWhenItIsEmpty)
{
    ISelectionSetPtr selection = table_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    // With selected_only set, an empty selection means no rows, not the whole table.
    XWriter nothing(ConverterInput(table_, selection, L""), true);
    nothing.run(tracker_);
    EXPECT_EQ(column_values(table_, L"X"), std::vector<VARIANT>(3, VARIANT::make_null()));

    selection->Add(3);
    XWriter third(ConverterInput(table_, selection, L""), true);
    third.run(tracker_);
    EXPECT_EQ(column_values(table_, L"X"),
              (std::vector<VARIANT>{VARIANT::make_null(), VARIANT::make_null(), VARIANT(3.0)}));
}

TEST_F(Inplace, RowsOfATableAreRefused)
{
    ITablePtr plain = create_table(IDatasetPtr(table_)->Workspace(), L"plain", esriGeometryNull,
                                   {{L"NAME", esriFieldTypeString, 10}});
    add_rows(plain, {{"", {VARIANT(L"a")}}});
    // A table without shapes is accepted by the constructor; the refusal comes from run, as
    // E_POINTER.
    XWriter calculator(plain, false);
    try {
        calculator.run(tracker_);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    EXPECT_THROW(XWriter(ConverterInput(), false).feature_class(), _com_error);
}

}  // namespace
}  // namespace velkor::test
