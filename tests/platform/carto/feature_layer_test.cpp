/*
 * Drives feature layers and a standalone table over a small workspace that the fixture writes into
 * a temporary directory for each test. A definition expression or a filter is put in, a search or
 * selection runs through the layer, and the names that come back show which rows passed. The
 * expected sets refer to the cities named A to E. Table-driven cases that change a layer make a
 * new one each time, so a definition or selection from one case does not reach the next. Further
 * tests cover the choice of display field, refused clauses, and field settings carried through a
 * stream.
 */
#include "platform/carto/feature_layer.h"

#include <gtest/gtest.h>

#include "platform/carto/numeric_format.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

using Names = std::set<std::wstring>;

class FeatureLayerTest : public ::testing::Test {
protected:
    FeatureLayerTest() : workspace_(make_data(dir_.path())) {}

    // Makes a new layer at each call over the same workspace, so state put on one layer stays out
    // of the others.
    IGeoFeatureLayerPtr cities_layer()
    {
        return IGeoFeatureLayerPtr(make_feature_layer(workspace_->OpenFeatureClass(L"cities")));
    }

    // A null filter reads the whole selection. The result is a set, so it hides row order and
    // repeated names; tests that care about repeats compare Count() as well.
    Names selected_names(IFeatureSelection* selection)
    {
        return texts(selection->SelectionSet()->Search(nullptr, false), L"NAME");
    }

    // Members are built in this order and destroyed in reverse: the directory has to exist before
    // make_data fills it, and it outlives the workspace opened on it.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
};

TEST_F(FeatureLayerTest, TakesTheDatasetNameAndADefaultRenderer)
{
    auto layer = cities_layer();
    EXPECT_EQ(ILayerPtr(layer)->Name(), L"cities");
    EXPECT_TRUE(ILayerPtr(layer)->Valid());
    ASSERT_TRUE(layer->Renderer());
    EXPECT_TRUE(IMarkerSymbolPtr(ISimpleRendererPtr(layer->Renderer())->Symbol()));
    // With no join on the layer, the table shown is the very same object as the feature class's
    // own table, not an equal one.
    EXPECT_EQ(IDisplayTablePtr(layer)->DisplayTable(), IAttributeTablePtr(layer)->AttributeTable());
    EXPECT_EQ(IFeatureLayerDefinitionPtr(layer)->RelationshipClass(), nullptr);
}

TEST_F(FeatureLayerTest, ANewLayerNamesItsFeaturesByATextFieldLikeName)
{
    // The cases fix the order of choice. A text field called NAME in either case wins over an
    // earlier CODE, and keeps its own spelling; then comes a text field that holds the word, as
    // STATE_NAME does; then the first text field, so CODE wins over LABEL. NAME_ID is passed over
    // for ABBR because it is an integer.
    const struct {
        const wchar_t* class_name;
        std::vector<std::pair<const wchar_t*, esriFieldType>> fields;
        const wchar_t* expected;
    } cases[] = {
        {L"exact", {{L"CODE", esriFieldTypeString}, {L"NAME", esriFieldTypeString}}, L"NAME"},
        {L"lower", {{L"CODE", esriFieldTypeString}, {L"name", esriFieldTypeString}}, L"name"},
        {L"holding", {{L"CODE", esriFieldTypeString}, {L"STATE_NAME", esriFieldTypeString}}, L"STATE_NAME"},
        {L"numeric_name", {{L"NAME_ID", esriFieldTypeInteger}, {L"ABBR", esriFieldTypeString}}, L"ABBR"},
        {L"first_text",
         {{L"POP", esriFieldTypeInteger}, {L"CODE", esriFieldTypeString}, {L"LABEL", esriFieldTypeString}},
         L"CODE"},
        {L"no_text", {{L"POP", esriFieldTypeInteger}}, L""},
    };
    for (const auto& c : cases) {
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        IGeometryDefEditPtr definition = gdb::new_geometry_def();
        definition->put_GeometryType(esriGeometryPoint);
        definition->put_SpatialReference(
            create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
        auto shape = make_field(L"SHAPE", esriFieldTypeGeometry);
        shape->put_GeometryDef(definition);
        fields->AddField(shape);
        // Text fields get a length of 20; the numeric ones pass 0.
        for (const auto& [name, type] : c.fields)
            fields->AddField(make_field(name, type, type == esriFieldTypeString ? 20 : 0));
        auto features = workspace_->CreateFeatureClass(c.class_name, fields, gdb::CLSID_Feature, GUID_NULL,
                                                       esriFTSimple, L"SHAPE", L"");
        EXPECT_EQ(make_feature_layer(features)->DisplayField(), c.expected) << c.class_name;
    }

    // A field the user gave stays when the layer takes a class.
    auto layer = com::make<FeatureLayer>();
    // The layer is made empty here, because make_feature_layer would attach the class before a
    // field could be given. Cities has a NAME field, so POP survives only if attaching the class
    // leaves a given field alone.
    layer->put_DisplayField(L"POP");
    layer->putref_FeatureClass(workspace_->OpenFeatureClass(L"cities"));
    EXPECT_EQ(layer->DisplayField(), L"POP");
}

TEST_F(FeatureLayerTest, DefinitionExpressionBoundsSearchesAndSelections)
{
    // Both conditions need brackets before they are joined, since AND binds tighter than OR.
    // Without them, POP > 1000 AND POP < 3000 OR 1 = 1 would let A in, and POP > 4000 OR NAME =
    // 'A' AND POP < 2000 would let E in.
    const struct {
        const wchar_t* definition;
        const wchar_t* user;
        Names expected;
    } cases[] = {
        {L"", L"", {L"A", L"B", L"C", L"D", L"E"}},
        {L"POP > 1000", L"", {L"B", L"C", L"D", L"E"}},
        {L"POP > 1000", L"NAME = 'A'", {}},
        {L"POP > 1000", L"NAME IN ('A', 'B')", {L"B"}},
        // The user's OR cannot widen the layer beyond its definition...
        {L"POP > 1000", L"POP < 3000 OR 1 = 1", {L"B", L"C", L"D", L"E"}},
        // ...nor the definition's OR escape the user's condition.
        {L"POP > 4000 OR NAME = 'A'", L"POP < 2000", {L"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.definition, c.definition + wcslen(c.definition)) << " / "
                                        << std::string(c.user, c.user + wcslen(c.user)));
        auto layer = cities_layer();
        ITableDefinitionPtr(layer)->put_DefinitionExpression(c.definition);
        // One filter object serves the three calls below. If a search wrote its combined clause
        // back into it, the next call would start from the wrong text.
        auto filter = where(c.user);
        EXPECT_EQ(texts(layer->Search(filter, false), L"NAME"), c.expected);
        EXPECT_EQ(filter->WhereClause(), c.user) << "the caller's filter stays as it was";
        // Recycling is on here and off in the search above; the rows must be the same either way.
        EXPECT_EQ(texts(IDisplayTablePtr(layer)->SearchDisplayTable(filter, true), L"NAME"), c.expected);
        IFeatureSelectionPtr selection(layer);
        selection->SelectFeatures(filter, esriSelectionResultNew, false);
        EXPECT_EQ(selected_names(selection), c.expected);
        EXPECT_EQ(selection->SelectionSet()->Count(), static_cast<long>(c.expected.size()));
    }
}

TEST_F(FeatureLayerTest, SelectionMethodsCombineWithTheCurrentSelection)
{
    // The first selection is {A, B} and the second query finds {B, C, D}. Subtract therefore
    // leaves A, And leaves B, and XOR drops the shared B and keeps A, C and D.
    const struct {
        esriSelectionResultEnum method;
        Names expected;
    } cases[] = {
        {esriSelectionResultNew, {L"B", L"C", L"D"}}, {esriSelectionResultAdd, {L"A", L"B", L"C", L"D"}},
        {esriSelectionResultSubtract, {L"A"}},        {esriSelectionResultAnd, {L"B"}},
        {esriSelectionResultXOR, {L"A", L"C", L"D"}},
    };
    for (const auto& c : cases) {
        auto layer = cities_layer();
        IFeatureSelectionPtr selection(layer);
        selection->SelectFeatures(where(L"POP < 2000"), esriSelectionResultNew, false);
        selection->SelectFeatures(where(L"POP BETWEEN 1000 AND 4000"), c.method, false);
        EXPECT_EQ(selected_names(selection), c.expected) << c.method;
    }
    auto layer = cities_layer();
    IFeatureSelectionPtr selection(layer);
    // The last argument asks for just one feature, so the count is 1 however many rows match.
    selection->SelectFeatures(where(L"POP > 0"), esriSelectionResultNew, true);
    EXPECT_EQ(selection->SelectionSet()->Count(), 1);
    selection->Clear();
    EXPECT_EQ(selection->SelectionSet()->Count(), 0);
    // Both interfaces must give the same selection set object, or a change made through one would
    // be missed through the other.
    EXPECT_EQ(ITableSelectionPtr(layer)->SelectionSet(), selection->SelectionSet());
}

TEST_F(FeatureLayerTest, UserTextThatLeavesItsBracketsIsRefused)
{
    auto layer = cities_layer();
    ITableDefinitionPtr(layer)->put_DefinitionExpression(L"POP > 1000");
    IFeatureSelectionPtr selection(layer);
    selection->SelectFeatures(where(L"NAME = 'B'"), esriSelectionResultNew, false);
    // Placed between brackets, the first text would close them early: (POP > 1000) AND (1 = 1) OR
    // (1 = 1) holds for each row. The second would end the statement, and the third would turn the
    // closing bracket into a comment.
    for (const wchar_t* text : {L"1 = 1) OR (1 = 1", L"NAME = 'A'; DROP TABLE cities", L"POP > 0 -- comment"}) {
        try {
            layer->Search(where(text), false);
            ADD_FAILURE() << "search accepted a clause that leaves its brackets";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
        EXPECT_THROW(selection->SelectFeatures(where(text), esriSelectionResultNew, false), _com_error);
        // A refused clause must fail before the old selection is dropped, so B is still selected.
        EXPECT_EQ(selected_names(selection), Names{L"B"});
    }
    EXPECT_THROW(ITableDefinitionPtr(layer)->put_DefinitionExpression(L"POP > (1"), _com_error);
    // The unclosed bracket is refused when the definition is put, and the earlier definition stays
    // in force.
    EXPECT_EQ(ITableDefinitionPtr(layer)->DefinitionExpression(), L"POP > 1000");
}

TEST_F(FeatureLayerTest, FieldInfosBelongToTheLayerAndFormatNumbers)
{
    auto layer = cities_layer();
    ILayerFieldsPtr fields(layer);
    const long pop = fields->FindField(L"POP");
    ASSERT_GE(pop, 0);
    auto info = fields->FieldInfo(pop);
    EXPECT_EQ(info->Alias(), L"POP");
    EXPECT_TRUE(info->Visible());
    ASSERT_TRUE(info->NumberFormat());
    EXPECT_EQ(fields->FieldInfo(fields->FindField(L"NAME"))->NumberFormat(), nullptr);

    info->put_Alias(L"Population");
    info->put_Visible(false);
    auto format = com::make<NumericFormat>();
    format->put_RoundingValue(2);
    format->put_UseSeparator(true);
    info->put_NumberFormat(format);
    // Nothing was handed back to the layer after the changes: what is put on a field info shows
    // the next time the layer is asked for it.
    EXPECT_EQ(fields->FieldInfo(pop)->Alias(), L"Population");
    EXPECT_EQ(fields->FieldInfo(pop)->AsString(VARIANT(1234567.891)), L"1,234,567.89");
    EXPECT_EQ(fields->FieldInfo(pop)->AsString(VARIANT::make_null()), L"<Null>");

    // Through an object stream, as layers are copied.
    auto stream = com::make<com::MemoryStream>();
    OleSaveToStream(IPersistStreamPtr(layer), stream);
    stream->Seek(0, STREAM_SEEK_SET);
    ILayerFieldsPtr copy(OleLoadFromStream(stream));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->FieldInfo(pop)->Alias(), L"Population");
    EXPECT_FALSE(copy->FieldInfo(pop)->Visible());
    // A rounding value of 2 is an upper limit, not a fixed width: 1234567.891 is cut to two
    // decimals above, while 2.5 gets no trailing zero.
    EXPECT_EQ(copy->FieldInfo(pop)->NumberFormat()->ValueToString(2.5), L"2.5");
}

TEST_F(FeatureLayerTest, StandaloneTableSharesDefinitionAndSelection)
{
    auto table = make_standalone_table(workspace_->OpenTable(L"owners"));
    EXPECT_EQ(table->Name(), L"owners");
    ITableDefinitionPtr(table)->put_DefinitionExpression(L"OWNER <> 'Ann'");
    EXPECT_EQ(texts(IDisplayTablePtr(table)->SearchDisplayTable(nullptr, false), L"OWNER"), Names{L"Bo"});
    ITableSelectionPtr selection(table);
    // A null filter still goes through the definition, so the one row selected is Bo's.
    selection->SelectRows(nullptr, esriSelectionResultNew, false);
    EXPECT_EQ(selection->SelectionSet()->Count(), 1);
}

}  // namespace
}  // namespace carto::test
