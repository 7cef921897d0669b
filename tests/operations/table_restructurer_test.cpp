/*
 * Sends tables through TableRestructurer and checks the stored values, the shapes and the problems
 * it counts. Each run keeps the same order: create input and output, set the output, assign the
 * rules, run with the tracker, then read the output back by column. Rules belong to the output
 * fields by position, so rule i fills field i and the error counts come back in the same order;
 * copy_of, constant and calculated build the three sorts of rule. The last test calls the text
 * case function directly, without a table.
 */
#include <gtest/gtest.h>

#include "operations/expression/parse_expression.h"
#include "operations/table_restructurer.h"
#include "operations/text_case.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {
namespace {

using Rule = TableRestructurer::FieldRule;

// The rule's source is the index of the input field, so the input must already have its final
// fields. Its value is left unset here; a test that wants a fallback for failed conversions sets
// it afterwards.
Rule copy_of(ITable* input, const wchar_t* field, int text_case = 0)
{
    Rule rule(input->FindField(field));
    rule.text_case = text_case;
    return rule;
}

// The source index -2 marks a constant: value is then written to each row, whereas in the other
// rules it is the substitute for a row that fails.
Rule constant(VARIANT value)
{
    Rule rule(-2);
    rule.value = std::move(value);
    return rule;
}

// The source index -1 means that no input field is copied; the value comes from the parsed
// expression instead. Field names in the text are resolved against the input's fields, not the
// output's.
Rule calculated(ITable* input, const wchar_t* text, VARIANT on_error)
{
    Rule rule(-1);
    rule.value_source = parse_expression(text, input->Fields());
    rule.value = std::move(on_error);
    return rule;
}

class Restructure : public ::testing::Test {
protected:
    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
};

TEST_F(Restructure, CopiesTenThousandFeaturesWithEveryKindOfRule)
{
    // Enough rows to make a long run, while the shapes and values all follow from the row number
    // and need no stored expectations.
    constexpr int row_count = 10000;
    ITablePtr input = create_table(
        files_.input, L"parcels", esriGeometryPoint,
        {{L"NAME", esriFieldTypeString, 30}, {L"POP", esriFieldTypeInteger}, {L"AREA", esriFieldTypeDouble}});
    std::vector<RowSpec> rows;
    for (int i = 0; i < row_count; ++i)
        rows.push_back(
            {"POINT (" + std::to_string(i) + " " + std::to_string(i % 100) + ")",
             {VARIANT(L"lot nUMBER " + std::to_wstring(i)), VARIANT(static_cast<std::int32_t>(i)), VARIANT(2.0)}});
    add_rows(input, rows);
    ITablePtr output = create_table(files_.output, L"copy", esriGeometryPoint,
                                    {{L"UPPER", esriFieldTypeString, 30},
                                     {L"WORDS", esriFieldTypeString, 30},
                                     {L"POP", esriFieldTypeInteger},
                                     {L"SOURCE", esriFieldTypeString, 10},
                                     {L"DENSITY", esriFieldTypeDouble}});

    TableRestructurer restructurer(input, false, nullptr);
    restructurer.set_output(output);
    // Seven rules for the seven output fields: OBJECTID and SHAPE come first, then the columns as
    // listed above. NAME is used twice, as one input field may feed several output fields.
    restructurer.rules = {copy_of(input, L"OBJECTID"),  // not editable: written by the output itself
                          copy_of(input, L"SHAPE"),
                          copy_of(input, L"NAME", utils::text_case_upper),
                          copy_of(input, L"NAME", utils::text_case_words),
                          copy_of(input, L"POP"),
                          constant(VARIANT(L"census")),
                          calculated(input, L"[POP] / [AREA]", VARIANT(-1.0))};
    restructurer.run(tracker_);

    ASSERT_EQ(output->RowCount(nullptr), row_count);
    const auto upper = column_values(output, L"UPPER");
    const auto words = column_values(output, L"WORDS");
    const auto pop = column_values(output, L"POP");
    const auto source = column_values(output, L"SOURCE");
    const auto density = column_values(output, L"DENSITY");
    const auto shapes = shape_texts(output);
    // Checks eleven rows, 0 to 9970, and relies on the output keeping the input order. Row 997,
    // for example, must have the point (997 97), the name LOT NUMBER 997 and the density 997 / 2 =
    // 498.5.
    for (int i = 0; i < row_count; i += 997) {
        SCOPED_TRACE(i);
        const auto n = static_cast<std::size_t>(i);
        EXPECT_EQ(upper[n], VARIANT(L"LOT NUMBER " + std::to_wstring(i)));
        EXPECT_EQ(words[n], VARIANT(L"Lot Number " + std::to_wstring(i)));
        EXPECT_EQ(pop[n], VARIANT(static_cast<std::int32_t>(i)));
        EXPECT_EQ(source[n], VARIANT(L"census"));
        EXPECT_EQ(density[n], VARIANT(i / 2.0));
        EXPECT_EQ(shapes[n], "POINT (" + std::to_string(i) + " " + std::to_string(i % 100) + ")");
    }
    // One count per rule, zero for each of the seven, including those for OBJECTID and SHAPE.
    EXPECT_EQ(restructurer.on_error_counts(), std::vector<long>(7, 0));
    EXPECT_TRUE(warnings(tracker_).empty());
    EXPECT_EQ(tracker_.texts().at(0).text, L"Converting 10000 rows");
}

TEST_F(Restructure, FailedValuesGetTheOnErrorValueOfTheirRowOnlyAndAreReported)
{
    ITablePtr input = create_table(files_.input, L"names", esriGeometryNull,
                                   {{L"NAME", esriFieldTypeString, 20}, {L"N", esriFieldTypeInteger}});
    add_rows(input,
             {{"", {VARIANT(L"alpha"), VARIANT(2)}},
              {"", {VARIANT(L"beta"), VARIANT(-1)}},
              {"", {VARIANT(L"12"), VARIANT(3)}},
              {"", {VARIANT::make_null(), VARIANT(1)}}});
    ITablePtr output = create_table(files_.output, L"cut", esriGeometryNull,
                                    {{L"HEAD", esriFieldTypeString, 20},
                                     {L"NUMBER", esriFieldTypeInteger},
                                     {L"NONUMBER", esriFieldTypeInteger},
                                     {L"CASED", esriFieldTypeString, 20}});

    TableRestructurer restructurer(input, false, nullptr);
    restructurer.set_output(output);
    // This rule and the one after it copy the same text into number fields and differ only in the
    // fallback: "alpha" and "beta" become -9 here and null there, while "12" is converted to 12 by
    // both.
    Rule number = copy_of(input, L"NAME");
    number.value = VARIANT(-9);
    // A rule without a source stands in for OBJECTID. It must be there, because leaving it out
    // would shift the later rules by one field.
    restructurer.rules = {Rule(-1),
                          // A negative count is no count: that row fails.
                          calculated(input, L"Left([NAME], [N])", VARIANT(L"?")),
                          // Text into a number field: only "12" fits.
                          number, copy_of(input, L"NAME"),  // no on-error value: an empty value
                          copy_of(input, L"NAME", utils::text_case_string)};
    restructurer.run(tracker_);

    // The first two characters of "alpha" are "al". A count of 3 is more than "12" has, so the
    // whole text is taken, and a null name gives null without counting as a failure.
    EXPECT_EQ(column_values(output, L"HEAD"),
              (std::vector<VARIANT>{VARIANT(L"al"), VARIANT(L"?"), VARIANT(L"12"), VARIANT::make_null()}));
    EXPECT_EQ(column_values(output, L"NUMBER"),
              (std::vector<VARIANT>{VARIANT(-9), VARIANT(-9), VARIANT(12), VARIANT::make_null()}));
    EXPECT_EQ(column_values(output, L"NONUMBER"),
              (std::vector<VARIANT>{VARIANT::make_null(), VARIANT::make_null(), VARIANT(12), VARIANT::make_null()}));
    // A NULL keeps its NULL under a case change.
    EXPECT_EQ(column_values(output, L"CASED"),
              (std::vector<VARIANT>{VARIANT(L"Alpha"), VARIANT(L"Beta"), VARIANT(L"12"), VARIANT::make_null()}));
    // One failure for HEAD, from the count -1, and two each for NUMBER and NONUMBER, from "alpha"
    // and "beta". The null name adds to none of them.
    EXPECT_EQ(restructurer.on_error_counts(), (std::vector<long>{0, 1, 2, 2, 0}));
    const auto reported = warnings(tracker_);
    // Warnings are given per field with failures, not per row: five failed values in three fields
    // make three warnings.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NE(reported[0].find(L"HEAD"), std::wstring::npos);
    EXPECT_NE(reported[0].find(L"1 row"), std::wstring::npos);
}

TEST_F(Restructure, ShapesTheOutputRefusesAreStoredEmptyAndReported)
{
    ITablePtr input = create_table(files_.input, L"areas", esriGeometryPolygon, {{L"NAME", esriFieldTypeString, 10}});
    add_rows(input, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", {VARIANT(L"a")}}, {"", {VARIANT(L"b")}}});
    ITablePtr output = create_table(files_.output, L"spots", esriGeometryPoint, {{L"NAME", esriFieldTypeString, 10}});

    TableRestructurer restructurer(input, false, nullptr);
    restructurer.set_output(output);
    restructurer.rules = copy_rules(input, output);
    restructurer.run(tracker_);

    // The empty point reads back as no shape.
    EXPECT_EQ(shape_texts(output), (std::vector<std::string>{"NULL", "NULL"}));
    // Only the polygon counts. The second row had no shape to begin with, so nothing was refused
    // there, although both rows read back as "NULL".
    EXPECT_EQ(restructurer.shapes_stored_empty(), 1);
    EXPECT_EQ(warnings(tracker_).size(), 1u);
}

TEST_F(Restructure, ShapesWithoutZIntoAZAwareOutputGetZ)
{
    ITablePtr input = create_table(files_.input, L"flat", esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}});
    add_rows(input, {{"LINESTRING (0 0,1 1)", {VARIANT(L"a")}}});
    // The last argument makes the output's shape field Z-aware, while the input above is created
    // without it.
    ITablePtr output =
        create_table(files_.output, L"raised", esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}}, true);

    TableRestructurer restructurer(input, false, nullptr);
    restructurer.set_output(output);
    restructurer.rules = copy_rules(input, output);
    restructurer.run(tracker_);

    // Made Z-aware, the line still has no Z values, which the output refuses:
    // with nothing to interpolate from, the repair gives it the constant -1
    // and the run reports the repaired shape.
    EXPECT_EQ(shape_texts(output), (std::vector<std::string>{"LINESTRING Z (0 0 -1,1 1 -1)"}));
    EXPECT_EQ(restructurer.shapes_repaired(), 1);
    EXPECT_EQ(warnings(tracker_).size(), 1u);
}

TEST_F(Restructure, ShapeStepFollowsTheOutputsShapeField)
{
    ITablePtr points = create_table(files_.input, L"points", esriGeometryPoint, {{L"NAME", esriFieldTypeString, 10}});
    add_rows(points, {{"POINT (1 2)", {VARIANT(L"a")}}});
    ITablePtr names = create_table(files_.input, L"names", esriGeometryNull, {{L"NAME", esriFieldTypeString, 10}});
    add_rows(names, {{"", {VARIANT(L"b")}}});

    struct Case {
        const char* label;
        ITablePtr input;
        esriGeometryType output_type;
        std::vector<std::string> shapes;
    };
    // The first two cases expect the same "NULL" for different reasons: in the first the output
    // has a shape field that stays empty, in the second it has none and its rows are not features.
    const Case cases[] = {
        {"rows of a table get no shape", names, esriGeometryPoint, {"NULL"}},
        {"a plain table output has no shape step", points, esriGeometryNull, {"NULL"}},
        {"features keep their shape", points, esriGeometryPoint, {"POINT (1 2)"}},
    };
    // The outputs of the three cases share one workspace, so each needs a name of its own: out0,
    // out1, out2.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ITablePtr output = create_table(files_.output, L"out" + std::to_wstring(n++), c.output_type,
                                        {{L"NAME", esriFieldTypeString, 10}});
        TableRestructurer restructurer(c.input, false, nullptr);
        restructurer.set_output(output);
        restructurer.rules = copy_rules(c.input, output);
        restructurer.run(tracker_);
        EXPECT_EQ(shape_texts(output), c.shapes);
        // The attributes must arrive in each case, whether or not a shape is stored.
        EXPECT_EQ(column_values(output, L"NAME"), column_values(c.input, L"NAME"));
    }
}

TEST_F(Restructure, ConstantsAndNullsIntoFieldsThatRefuseNull)
{
    ITablePtr input = create_table(files_.input, L"rows", esriGeometryNull, {{L"NAME", esriFieldTypeString, 10}});
    add_rows(input, {{"", {VARIANT(L"a")}}, {"", {VARIANT(L"b")}}});
    // The fields are made one by one so that LEVEL can refuse null and carry the default 7.
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"OBJECTID", esriFieldTypeOID));
    IFieldEditPtr required = gdb::test::make_field(L"LEVEL", esriFieldTypeInteger);
    required->put_IsNullable(false);
    required->put_DefaultValue(VARIANT(7));
    fields->AddField(required);
    fields->AddField(gdb::test::make_field(L"FIVE", esriFieldTypeInteger));
    fields->AddField(gdb::test::make_field(L"NOTHING", esriFieldTypeInteger));
    ITablePtr output =
        IFeatureWorkspacePtr(files_.output)->CreateTable(L"levels", fields, gdb::CLSID_Object, GUID_NULL, L"");

    TableRestructurer restructurer(input, false, nullptr);
    restructurer.set_output(output);
    // The null constant is meant for LEVEL, which cannot store it and must fall back to its
    // default. The last rule holds an empty variant, which the nullable field NOTHING stores as
    // null.
    restructurer.rules = {Rule(-1), constant(VARIANT::make_null()), constant(VARIANT(5)), constant(VARIANT())};
    restructurer.run(tracker_);

    EXPECT_EQ(column_values(output, L"LEVEL"), (std::vector<VARIANT>{VARIANT(7), VARIANT(7)}));
    EXPECT_EQ(column_values(output, L"FIVE"), (std::vector<VARIANT>{VARIANT(5), VARIANT(5)}));
    EXPECT_EQ(column_values(output, L"NOTHING"), (std::vector<VARIANT>{VARIANT::make_null(), VARIANT::make_null()}));
}

TEST(TextCase, ModesAsTheRulesApplyThem)
{
    struct Case {
        VARIANT value;
        int mode;
        VARIANT expected;
    };
    // The words mode raises the first letter after a space or tab and lowers the others, the
    // string mode raises only the first letter of the text, and runs of spaces are kept. A number
    // becomes text in any mode tried here but none, even under the unlisted mode 9, while null
    // stays null.
    const Case cases[] = {
        {VARIANT(L"hello   wORLD"), utils::text_case_words, VARIANT(L"Hello   World")},
        {VARIANT(L"hello   wORLD"), utils::text_case_string, VARIANT(L"Hello   world")},
        {VARIANT(L"hello   wORLD"), utils::text_case_upper, VARIANT(L"HELLO   WORLD")},
        {VARIANT(L"hello   wORLD"), utils::text_case_lower, VARIANT(L"hello   world")},
        {VARIANT(L"\tone\ttwo"), utils::text_case_words, VARIANT(L"\tOne\tTwo")},
        {VARIANT(12), utils::text_case_upper, VARIANT(L"12")},
        {VARIANT(12), utils::text_case_none, VARIANT(12)},
        {VARIANT(12), 9, VARIANT(L"12")},
        {VARIANT::make_null(), utils::text_case_upper, VARIANT::make_null()},
    };
    for (const Case& c : cases) {
        // The case is changed in place, so the test works on a copy and leaves the constant table
        // as it is.
        VARIANT value = c.value;
        utils::change_text_case(value, c.mode);
        EXPECT_EQ(value, c.expected) << "mode " << c.mode;
    }
}

}  // namespace
}  // namespace velkor::test
