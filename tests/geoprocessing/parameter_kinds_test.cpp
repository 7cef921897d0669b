// The parameter kinds: how they check values and hand them to tools.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/exception.h"
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_coordinate_system.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_field.h"
#include "geoprocessing/gp_fields.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_table.h"
#include "geoprocessing/gp_measure_unit.h"
#include "geoprocessing/gp_messages.h"
#include "geoprocessing/gp_out_field_name.h"
#include "geoprocessing/gp_string.h"
#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

using vp_type = gputils::GpFunctionValidationParameters;

// A text parameter whose own check does what a test asks.
class ProbeString : public gputils::GpString {
public:
    using GpString::GpString;
    // Stands in for the kind's own check: it counts the call and then does what the test put into
    // "check".
    void validate_value(vp_type& vp, IGPMessage* message) override
    {
        // Counted first, so that a check that throws is counted too.
        ++checks;
        // Calling an empty std::function throws, and most tests leave it empty.
        if (check)
            check(vp, message);
    }
    std::function<void(vp_type&, IGPMessage*)> check;
    // Tests compare this with 0 to show that a parameter's check was skipped.
    int checks = 0;
};

// Wraps a lambda as a validation action, so a test can hang a step before or after a parameter's
// check.
class Action final : public gputils::GpParameterValidateActionBase {
public:
    explicit Action(std::function<void(vp_type&)> step) : step_(std::move(step)) {}
    void run(vp_type& vp) override { step_(vp); }

private:
    std::function<void(vp_type&)> step_;
};

// A fixed underlying type, so that a default outside the table (9) is a value it can hold.
enum Letter : int { A = 1, B = 2, C = 3 };
// A name beside the value it stands for; the texts a test sets and reads are these names.
const gputils::EnumParamItemDef<Letter> letters[] = {{L"A", A}, {L"B", B}, {L"C", C}, {nullptr, A}};

// A tool with parameters of many kinds whose execute does nothing, since the tests validate it and
// read values back without running it. Its parameters are public, so that a test can change them
// and call their getters directly.
class KindsTool : public GpFunctionBase {
public:
    // Some defaults are odd on purpose. "half" names just its true choice, "letter" defaults to B,
    // which is not offered below, and "outside" defaults to 9, which has no name in the table.
    KindsTool()
        : required_(L"required", L"Required", esriGPParameterTypeRequired),
          optional_(L"optional", L"Optional", esriGPParameterTypeOptional),
          derived_(L"derived", L"Derived", esriGPParameterTypeDerived),
          keep_(L"keep", L"Keep", esriGPParameterTypeOptional, L"KEEP", L"DROP"),
          half_(L"half", L"Half", esriGPParameterTypeOptional, L"ON"),
          letter_(L"letter", L"Letter", esriGPParameterTypeOptional, letters, B),
          outside_(L"outside", L"Outside", esriGPParameterTypeOptional, letters, static_cast<Letter>(9)),
          distance_(L"distance", L"Distance", esriGPParameterTypeOptional),
          reference_(L"reference", L"Reference", esriGPParameterTypeOptional),
          table_(L"table", L"Table", esriGPParameterTypeOptional),
          other_table_(L"other_table", L"Other Table", esriGPParameterTypeOptional),
          field_(L"field", L"Field", esriGPParameterTypeOptional, esriGPParameterDirectionInput),
          fields_(L"fields", L"Fields", esriGPParameterTypeOptional, esriGPParameterDirectionInput),
          new_field_(L"new_field", L"New Field", esriGPParameterTypeOptional, esriGPParameterDirectionInput)
    {
        // The order of these calls is the order of the choices: C, then A.
        letter_.offer(C);
        letter_.offer(A);
        // The order matters: "table" is asked first and "other_table" serves when "table" is
        // empty.
        field_.add_dependency(L"table");
        field_.add_dependency(L"other_table");
        // Makes a name that the table lacks an error; "new_field" does without this, as it names a
        // field still to be written.
        field_.set_must_exist(true);
        fields_.add_dependency(L"table");
        // Only text fields are accepted, so the integer field "count" is refused.
        fields_.add_field_type(esriFieldTypeString);
        new_field_.add_dependency(L"table");
        // Must list the parameters in the order of the Index enum below, which the tests use to
        // pick messages and parameters by position.
        for (gputils::GpParameterDef* definition : std::initializer_list<gputils::GpParameterDef*>{
                 &required_, &optional_, &derived_, &keep_, &half_, &letter_, &outside_, &distance_, &reference_,
                 &table_, &other_table_, &field_, &fields_, &new_field_})
            add_parameter(*definition);
    }
    std::wstring name() override { return L"VelkorTest_Kinds"; }
    std::wstring display_name() override { return L"Kinds"; }
    long help_context() override { return 0; }
    void execute(vp_type&, velkor::ProgressTracker&) override {}

    ProbeString required_;
    ProbeString optional_;
    ProbeString derived_;
    gputils::GpBoolean keep_;
    gputils::GpBoolean half_;
    gputils::GpConstrainedEnum<Letter> letter_;
    gputils::GpEnum<Letter> outside_;
    gputils::GpMeasureUnit distance_;
    gputils::GpCoordinateSystem reference_;
    gputils::GpInputTable table_;
    gputils::GpInputTable other_table_;
    gputils::GpField field_;
    gputils::GpFields fields_;
    gputils::GpOutFieldName new_field_;
};

// Positions in the tool's parameter list. A new parameter needs its place both here and in the
// list in the KindsTool constructor, or the tests read the message of another one.
enum Index {
    required,
    optional,
    derived,
    keep,
    half,
    letter,
    outside,
    distance,
    reference,
    table,
    other_table,
    field,
    fields,
    new_field
};

// Holds one tool and one run of it. GoogleTest builds a new fixture for each test, so actions and
// checks set on the tool do not reach the next one.
class ParameterKinds : public ToolFixture {
protected:
    ParameterKinds() : tool_(com::make<GpFunctionCLASS<KindsTool>>()), run_(tool_) {}

    // Reads from the latest check, which must have been called before.
    IGPMessagePtr message(Index index) { return messages_->GetMessage(index); }
    // Keeps the messages for message and pass. Values set in one call stay for the next, so a test
    // that wants a parameter empty again has to give it an empty text.
    IGPMessagesPtr check(const std::vector<ParameterText>& texts)
    {
        messages_ = validate(run_, texts);
        return messages_;
    }
    // Builds what the getters of the parameters need: the run's current values and the messages of
    // the latest check.
    vp_type pass()
    {
        vp_type vp;
        vp.values = run_.parameters();
        vp.utilities = new_utilities();
        vp.messages = messages_;
        return vp;
    }

    // Declared before run_, which is built from it; members are initialized in the order of their
    // declaration.
    com::ptr<GpFunctionCLASS<KindsTool>> tool_;
    ToolRun run_;
    IGPMessagesPtr messages_;
};

// With no values at all, the required parameter gets an error, while the optional and derived ones
// stay informative.
TEST_F(ParameterKinds, EmptyValuesAreCheckedByKindOfParameter)
{
    int optional_steps = 0;
    // Both steps add to the same counter, so the 2 expected below means that each of them ran
    // although the value is empty.
    tool_->optional_.set_pre_validation_action(std::make_unique<Action>([&](auto&) { ++optional_steps; }));
    tool_->optional_.set_post_validation_action(std::make_unique<Action>([&](auto&) { ++optional_steps; }));
    check({});
    EXPECT_EQ(message(required)->Description(), L"Required: Value is required");
    EXPECT_EQ(message(required)->ErrorCode(), 1);
    // The missing value is reported without calling the parameter's own check, which therefore
    // need not handle an empty one.
    EXPECT_EQ(tool_->required_.checks, 0);
    EXPECT_EQ(message(optional)->Type(), esriGPMessageTypeInformative);
    EXPECT_EQ(optional_steps, 2);
    EXPECT_EQ(message(derived)->Type(), esriGPMessageTypeInformative);
    EXPECT_EQ(tool_->derived_.checks, 0);

    // Reading the value must fail with the same text as validation. Without a throw, the line
    // after get_value fails the test.
    vp_type vp = pass();
    try {
        tool_->required_.get_value(vp);
        ADD_FAILURE() << "an empty required value was handed out";
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Required: Value is required");
    }
}

TEST_F(ParameterKinds, AnErrorBeforeTheCheckSkipsItButNotTheStepAfter)
{
    bool after = false;
    // The error carries the code 7, which no other step here uses, so the code and text below can
    // only come from this action.
    tool_->required_.set_pre_validation_action(
        std::make_unique<Action>([&](vp_type& vp) { tool_->required_.set_error(vp, L"not now", 7); }));
    tool_->required_.set_post_validation_action(std::make_unique<Action>([&](auto&) { after = true; }));
    check({{L"required", L"x"}});
    EXPECT_EQ(message(required)->Description(), L"Required: not now");
    EXPECT_EQ(message(required)->ErrorCode(), 7);
    EXPECT_EQ(tool_->required_.checks, 0);
    // The later step runs even after an error, so an action placed there cannot count on a good
    // value.
    EXPECT_TRUE(after);
}

TEST_F(ParameterKinds, FailuresInsideACheckBecomeItsMessage)
{
    // "fail" throws inside the check; the rest is the message that must come of it.
    struct Failure {
        const char* what;
        std::function<void()> fail;
        esriGPMessageType type;
        HRESULT code;
        std::wstring text;
    };
    // Cancelling gives an abort with its own text, not an error. A COM error keeps its code, and
    // the others get the code 1. Only the unknown exception, which has no text to show, is
    // reported under the parameter's display name.
    const Failure failures[] = {
        {"cancelled", [] { throw velkor::OperationCancelledException(); }, esriGPMessageTypeAbort, E_ABORT,
         L"Execution was cancelled by user"},
        // A description stands alone: the code's own text before it said nothing more.
        {"COM error", [] { _com_issue_errorex(E_ACCESSDENIED, L"locked"); }, esriGPMessageTypeError, E_ACCESSDENIED,
         L"locked"},
        {"system exception", [] { throw velkor::exception(L"bad"); }, esriGPMessageTypeError, 1, L"bad"},
        {"anything else", [] { throw 1; }, esriGPMessageTypeError, 1, L"Required: internal validation error"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Replaces the check of the round before. The lambda holds a reference to the loop's
        // entry, which lives until the round ends.
        tool_->required_.check = [&](auto&, auto*) { failure.fail(); };
        check({{L"required", L"x"}});
        EXPECT_EQ(message(required)->Type(), failure.type);
        EXPECT_EQ(message(required)->ErrorCode(), failure.code);
        EXPECT_EQ(message(required)->Description(), failure.text);
        // A failure in one parameter must not stop the others from being validated, nor change
        // their messages.
        EXPECT_EQ(message(optional)->Type(), esriGPMessageTypeInformative);
    }
}

TEST_F(ParameterKinds, MessagesOnlyEverGetWorse)
{
    // "field_kind" chooses the merge function that puts the field's name before the text and
    // treats equal severities differently.
    struct Step {
        esriGPMessageType current;
        esriGPMessageType incoming;
        bool field_kind;
        esriGPMessageType result;
    };
    // A warning over a warning keeps the old text in a plain merge but is replaced in a field
    // merge. An error stays in both.
    const Step steps[] = {
        {esriGPMessageTypeInformative, esriGPMessageTypeWarning, false, esriGPMessageTypeWarning},
        {esriGPMessageTypeWarning, esriGPMessageTypeWarning, false, esriGPMessageTypeWarning},
        {esriGPMessageTypeError, esriGPMessageTypeWarning, false, esriGPMessageTypeError},
        {esriGPMessageTypeWarning, esriGPMessageTypeWarning, true, esriGPMessageTypeWarning},
        {esriGPMessageTypeError, esriGPMessageTypeWarning, true, esriGPMessageTypeError},
    };
    for (const auto& step : steps) {
        IGPMessagePtr target = new_message(step.current, 0, L"old");
        IGPMessagePtr source = new_message(step.incoming, 5, L"new");
        if (step.field_kind)
            gputils::merge_field_message(target, source, L"Field");
        else
            gputils::merge_message(target, source);
        EXPECT_EQ(target->Type(), step.result);
        // Comparing the types works because their values rise with severity. For two warnings the
        // plain merge leaves "old" and the field merge gives "Field: new".
        const bool replaced = step.incoming > step.current || (step.field_kind && step.incoming == step.current);
        EXPECT_EQ(target->Description(), replaced ? (step.field_kind ? L"Field: new" : L"new") : L"old");
    }
    IGPMessagePtr error = new_message(esriGPMessageTypeError, 1, L"kept");
    // The same rule holds for a message set directly: a warning does not replace an error.
    tool_->required_.set_warning(error, L"weaker");
    EXPECT_EQ(error->Description(), L"kept");
}

TEST_F(ParameterKinds, ChoicesAndTheirDefaults)
{
    // Lists the names of a parameter's choices in order; a parameter without a coded value domain
    // gives an empty list.
    auto names = [](IGPParameter* parameter) {
        std::vector<std::wstring> list;
        IGPCodedValueDomainPtr domain = parameter->Domain();
        for (long i = 0; domain && i < domain->CodeCount(); ++i)
            list.push_back(domain->Name(i));
        return list;
    };
    const auto parameters = run_.parameter_list();
    EXPECT_EQ(names(parameters[keep]), (std::vector<std::wstring>{L"KEEP", L"DROP"}));
    // A boolean with a name for true alone gets "false" as its second choice.
    EXPECT_EQ(names(parameters[half]), (std::vector<std::wstring>{L"ON", L"false"}));
    EXPECT_EQ(names(parameters[letter]), (std::vector<std::wstring>{L"C", L"A"}));
    // The default shows as text even though B is not offered; a default without a name in the
    // table shows as empty text.
    EXPECT_EQ(parameters[letter]->Value()->GetAsText(), L"B");
    EXPECT_EQ(parameters[outside]->Value()->GetAsText(), L"");

    // "drop" in small letters must match the choice DROP. B is given outright this time, and is
    // refused although it is the default.
    check({{L"keep", L"drop"}, {L"letter", L"B"}});
    EXPECT_FALSE(IGPBooleanPtr(parameters[keep]->Value())->Value());
    EXPECT_EQ(message(letter)->Description(), L"'B' is not one of the choices C or A.");
    vp_type vp = pass();
    // The getter still turns the refused text into its value, so the verdict on the choice lies in
    // the message alone.
    EXPECT_EQ(tool_->letter_.get_enum(vp), B);
    EXPECT_FALSE(tool_->keep_.get_bool(vp));
}

TEST_F(ParameterKinds, DistancesInTheUnitsOfACoordinateSystem)
{
    // An epsg of 0 stands for no coordinate system.
    struct Case {
        const wchar_t* distance;
        long epsg;
        double expected;
    };
    // One meter is 3937/1200 US survey feet, so 1000 meters are 3280.83. In the geographic system
    // 111195.08 meters come to about one degree, and a distance already in degrees is left alone.
    // Two kilometers without a system stay 2, not 2000.
    const Case cases[] = {
        {L"1000 Meters", 2227, 3280.83},  // a projection in US survey feet
        {L"1000 Meters", 3857, 1000.0},     {L"2 Kilometers", 0, 2.0},  // no coordinate system: the number as given
        {L"111195.08 Meters", 4326, 1.0},  // degrees of a geographic system
        {L"0.5 DecimalDegrees", 4326, 0.5},
    };
    ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
    for (const auto& c : cases) {
        check({{L"distance", c.distance}});
        vp_type vp = pass();
        ISpatialReferencePtr reference = c.epsg ? references->CreateSpatialReference(c.epsg) : nullptr;
        // The tolerance of 0.01 covers the rounding of the expected numbers.
        EXPECT_NEAR(tool_->distance_.get_distance(vp, reference), c.expected, 0.01) << c.distance;
    }
}

TEST_F(ParameterKinds, ACoordinateSystemParameterWantsASpatialReference)
{
    // The text is turned into a spatial reference, which the getter hands out as a geographic
    // system.
    check({{L"reference", L"EPSG:4326"}});
    EXPECT_EQ(message(reference)->Type(), esriGPMessageTypeInformative);
    vp_type vp = pass();
    EXPECT_TRUE(IGeographicCoordinateSystemPtr(tool_->reference_.get_spatial_reference(vp)));

    // Puts a plain string object in place of the reference. Setting a text through check would
    // turn it into a reference again, so the tool is validated directly afterwards.
    IGPParameterEditPtr(run_.parameters()->Element(reference))->putref_Value(new_string(L"EPSG:4326"));
    IGPMessagesPtr messages;
    // A bad value does not make the call itself fail: it returns S_OK and reports through the
    // message.
    ASSERT_EQ(tool_->Validate(run_.parameters(), false, nullptr, messages), S_OK);
    EXPECT_EQ(messages->GetMessage(reference)->Description(), L"parameter value is not SpatialReference");
}

TEST_F(ParameterKinds, FieldsAreFoundInTheFirstTableGiven)
{
    IFeatureWorkspacePtr data = create_geopackage(dir_.path());
    // "only_here" is in the second table alone, so finding it tells which table was searched.
    create_table(data, L"first", {{L"name", esriFieldTypeString}, {L"count", esriFieldTypeInteger}});
    create_table(data, L"second", {{L"only_here", esriFieldTypeString}});
    const std::wstring first = path(L"data.gpkg/first");
    const std::wstring second = path(L"data.gpkg/second");

    // With both tables given, the second is not searched, even though it has the field.
    check({{L"table", first}, {L"other_table", second}, {L"field", L"only_here"}});
    EXPECT_EQ(message(field)->Description(), L"Field: Field 'only_here' does not exist");
    // With the first table empty, the second takes its place and the field is found.
    check({{L"table", L""}, {L"other_table", second}, {L"field", L"only_here"}});
    EXPECT_EQ(message(field)->Type(), esriGPMessageTypeInformative);
    // With neither table given, a name that has to exist is reported as missing.
    check({{L"other_table", L""}, {L"field", L"only_here"}});
    EXPECT_EQ(message(field)->Description(), L"Field: Field 'only_here' does not exist");

    // The first bad name of a list is reported: the type check of the list
    // comes before the names are looked up.
    check({{L"table", first}, {L"fields", L"name;count;missing"}});
    // "count" exists but is no text field. It is named before "missing", which exists nowhere.
    EXPECT_EQ(message(fields)->Description(), L"Field 'count' is of type Long Integer; expected Text.");
    // The table is still set from the call before. With "count" gone the type check passes, and
    // "missing" is reported as the first unknown name, "other" not at all.
    check({{L"fields", L"name;missing;other"}});
    EXPECT_EQ(message(fields)->Description(), L"Fields: Field 'missing' does not exist");
    // A name is shown as it was given, letters beyond ASCII and beyond any
    // one-byte code page too.
    for (const std::wstring name : {L"Straße_höhe", L"Улица_東京"}) {
        check({{L"fields", L"name;" + name + L";other"}});
        EXPECT_EQ(message(fields)->Description(), L"Fields: Field '" + name + L"' does not exist");
    }

    // A field to write need not exist; an existing one is taken as it is.
    check({{L"table", first}, {L"new_field", L"  fresh "}, {L"field", L" name\t"}});
    EXPECT_EQ(message(new_field)->Type(), esriGPMessageTypeInformative);
    vp_type vp = pass();
    // The name to write keeps its spaces, while the name of an existing field is trimmed of spaces
    // and tabs before it is looked up.
    EXPECT_EQ(tool_->new_field_.get_name(vp), L"  fresh ");
    EXPECT_EQ(tool_->field_.get_field_name(vp), L"name");
    EXPECT_EQ(tool_->field_.get_field(vp)->Type(), esriFieldTypeString);
}

}  // namespace
}  // namespace gp::test
