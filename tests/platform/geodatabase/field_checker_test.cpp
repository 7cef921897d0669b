/*
 * Runs proposed field and table names through the field checker and compares the error it reports
 * and the name it suggests with tables of expected results. The rules depend on the workspace
 * handed to the checker: shapefiles hold names to 10 bytes, the other formats tested here take
 * longer ones. Field names are checked together as one set, so the order of the cases matters: a
 * name can collide with an earlier one or with an earlier suggestion. Table names are checked one
 * at a time.
 */
#include <gtest/gtest.h>

#include "platform/geodatabase/field_checker.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

// One field of a set: the name proposed, the error expected for it and the name the checker should
// offer instead. A valid name is expected back unchanged.
struct FieldCase {
    const wchar_t* name;
    esriFieldNameErrorType error;
    const wchar_t* fixed;
};

// Validates all cases as a single set and then compares them by position. A failed ASSERT leaves
// only this function, not the test that called it.
void check_fields(IWorkspace* workspace, const std::vector<FieldCase>& cases)
{
    IFieldsEditPtr fields = new_fields();
    for (const auto& c : cases)
        fields->AddField(make_field(c.name, esriFieldTypeInteger));
    IFieldCheckerPtr checker = new_field_checker();
    // The workspace decides which format's rules apply; null selects the general ones.
    checker->putref_ValidateWorkspace(workspace);
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    checker->Validate(fields, errors, fixed);
    ASSERT_TRUE(fixed);
    // Only fields in error are reported, each by its index, so every entry starts as having none
    // and the reports overwrite their own.
    std::vector<esriFieldNameErrorType> found(cases.size(), esriNoFieldError);
    if (errors)
        for (IFieldErrorPtr e = errors->Next(); e; e = errors->Next())
            found[static_cast<std::size_t>(e->FieldIndex())] = e->FieldError();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i], cases[i].error);
        EXPECT_EQ(fixed->Field(static_cast<long>(i))->Name(), cases[i].fixed);
        // The checked set itself is left as it was.
        EXPECT_EQ(fields->Field(static_cast<long>(i))->Name(), cases[i].name);
    }
    // The list of errors must be null exactly when no case expects an error, not merely empty.
    EXPECT_EQ(errors == nullptr,
              std::all_of(cases.begin(), cases.end(), [](const auto& c) { return c.error == esriNoFieldError; }));
}

TEST(FieldChecker, ShapefileRules)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    // Names already given out count as taken, without regard to case. "population12" is cut to 10
    // characters, which gives "population" again, so the counter replaces the last letter:
    // "populatio1". "POPULATION" then finds both taken and becomes "POPULATIO2". A reserved word
    // gets an underscore at its end, and a name starting with a digit gets an F in front.
    check_fields(workspace,
                 {
                     {L"FID", esriNoFieldError, L"FID"},
                     {L"population", esriNoFieldError, L"population"},
                     {L"population12", esriInvalidFieldNameLength, L"populatio1"},
                     {L"POPULATION", esriDuplicatedFieldName, L"POPULATIO2"},
                     {L"Shape_Area", esriNoFieldError, L"Shape_Area"},
                     {L"shape_area", esriDuplicatedFieldName, L"shape_are1"},
                     {L"select", esriSQLReservedWord, L"select_"},
                     {L"my field", esriInvalidCharacter, L"my_field"},
                     {L"2nd", esriInvalidCharacter, L"F2nd"},
                 });
}

TEST(FieldChecker, GeodatabaseNamesMayBeLonger)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
    // With room to spare, the counter is added after the whole name: "Population12" becomes
    // "Population121", and nothing is cut.
    check_fields(workspace,
                 {
                     {L"population12", esriNoFieldError, L"population12"},
                     {L"Population12", esriDuplicatedFieldName, L"Population121"},
                     {L"order", esriSQLReservedWord, L"order_"},
                 });
    // No workspace: the general rules.
    check_fields(nullptr, {{L"a-b", esriInvalidCharacter, L"a_b"}});
}

// Letters beyond ASCII stay in every format. A dBASE table keeps a name in
// 10 bytes of its encoding (UTF-8 here): a longer one is cut between
// characters, never inside one.
TEST(FieldChecker, NamesBeyondAsciiStayWhereTheFormatHoldsThem)
{
    for (const Kind kind : {Kind::Shapefile, Kind::FileGdb, Kind::GeoPackage}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IWorkspacePtr workspace = create_workspace(kind, dir.path());
        // Only the shapefile keeps its names in a dBASE table, so the cases about length belong to
        // this branch alone.
        if (kind == Kind::Shapefile) {
            // Lengths count in bytes: the first name has five letters of two bytes and just fits.
            // Three of the four-character name's characters take 9 bytes, leaving no room for
            // another three. The last two German names both shorten to the same 10 bytes, so the
            // second one needs a counter. The superscript two is refused as a first character, as
            // a digit is.
            check_fields(workspace, {
                                        {L"\u038C\u03BD\u03BF\u03BC\u03B1", esriNoFieldError, L"\u038C\u03BD\u03BF\u03BC\u03B1"},
                                        {L"\u540D\u524D", esriNoFieldError, L"\u540D\u524D"},
                                        {L"Stra\u00DFe", esriNoFieldError, L"Stra\u00DFe"},
                                        {L"caf\u00E9 2", esriInvalidCharacter, L"caf\u00E9_2"},
                                        // 16 bytes; 10 hold five letters of two bytes.
                                        {L"\u039F\u03BD\u03BF\u03BC\u03B1\u03C3\u03AF\u03B1", esriInvalidFieldNameLength,
                                         L"\u039F\u03BD\u03BF\u03BC\u03B1"},
                                        // The ninth byte would split the third character.
                                        {L"\u540D\u524D\u540D\u524D", esriInvalidFieldNameLength, L"\u540D\u524D\u540D"},
                                        {L"Stra\u00DFenname", esriInvalidFieldNameLength, L"Stra\u00DFenna"},
                                        // The counter takes the place of the last character.
                                        {L"Stra\u00DFennamen", esriInvalidFieldNameLength, L"Stra\u00DFenn1"},
                                        {L"\u00B2nd", esriInvalidCharacter, L"F\u00B2nd"},
                                    });
        } else {
            check_fields(workspace, {
                                        {L"\u038C\u03BD\u03BF\u03BC\u03B1", esriNoFieldError, L"\u038C\u03BD\u03BF\u03BC\u03B1"},
                                        {L"\u540D\u524D", esriNoFieldError, L"\u540D\u524D"},
                                        {L"caf\u00E9 2", esriInvalidCharacter, L"caf\u00E9_2"},
                                        {L"\u00B2nd", esriInvalidCharacter, L"F\u00B2nd"},
                                    });
        }
    }
}

TEST(FieldChecker, TableNames)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    IFieldCheckerPtr checker = new_field_checker();
    checker->putref_ValidateWorkspace(workspace);
    // A leading digit gets a T here, where a field name gets an F. The dot before an extension is
    // kept while the space in the same name is replaced.
    const struct {
        const wchar_t* name;
        esriTableNameErrorType error;
        const wchar_t* fixed;
    } cases[] = {
        {L"roads", esriNoTableNameError, L"roads"},
        {L"my table.dbf", esriTableNameInvalidCharacter, L"my_table.dbf"},
        {L"1roads.shp", esriTableNameInvalidStartingCharacter, L"T1roads.shp"},
        {L"table", esriTableNameSQLReservedWord, L"table_"},
    };
    for (const auto& c : cases) {
        // The suggestion is written even for a valid name: "roads" must come back as "roads", not
        // as an empty string.
        std::wstring fixed;
        EXPECT_EQ(checker->ValidateTableName(c.name, fixed), c.error);
        EXPECT_EQ(fixed, c.fixed);
    }
}

}  // namespace
}  // namespace gdb::test
