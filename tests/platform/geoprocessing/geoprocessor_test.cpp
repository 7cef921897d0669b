// Finding the tools of the factories registered in their category, and
// filling a tool's parameters from command-line texts.
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/geoprocessor.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"
#include "platform/geoprocessing/registered_classes.h"
#include "platform/geoprocessing/tool_run.h"
#include "platform/win/registry_key.h"

namespace gp {
namespace {

// Shared by the class registry and the registry key below; both must use the same identifier for
// the factory to be found and then made.
const CLSID test_factory = com::guid_literal("{0E5C2F7A-93B1-4C8E-A6D2-5B7F1E3C9A40}");

// A tool with a choice, a number, a text and a derived output; it checks
// nothing and runs without doing anything.
class Tool final : public com::Object<IGPFunction> {
public:
    explicit Tool(std::wstring name) : name_(std::move(name)) {}
    std::wstring Name() override { return name_; }
    std::wstring DisplayName() override { return name_; }
    IArrayPtr ParameterInfo() override
    {
        // The order of the list is what positions on the command line refer to: mode is 0, count
        // 1, result 2 and note 3. Each call builds new parameters, so two runs of the tool share
        // no values.
        IArrayPtr list = new_array();
        list->Add(parameter(L"mode", new_string_type(), esriGPParameterTypeRequired));
        list->Add(parameter(L"count", new_long_type(), esriGPParameterTypeOptional));
        list->Add(parameter(L"result", new_string_type(), esriGPParameterTypeDerived));
        list->Add(parameter(L"note", new_string_type(), esriGPParameterTypeOptional));
        IGPCodedValueDomainPtr modes = new_coded_value_domain();
        modes->AddStringCode(L"FAST", L"FAST");
        modes->AddStringCode(L"SAFE", L"SAFE");
        // The domain limits mode to its two codes, which lets the tests check that a text in
        // another case becomes the code as it is spelled here.
        IGPParameterEditPtr(list->Element(0))->putref_Domain(modes);
        return list;
    }
    IUIDPtr DialogCLSID() override { return nullptr; }
    IGPFunctionNamePtr FullName() override { return nullptr; }
    std::wstring HelpFile() override { return {}; }
    long HelpContext() override { return 0; }
    std::wstring MetadataFile() override { return {}; }
    VARIANT GetRenderer(IUnknown*) override { return {}; }
    HRESULT Validate(IArray* values, bool, IGPEnvironmentManager*, IGPMessagesPtr& messages) override
    {
        messages = new_messages();
        // One message per value in the same order, so that message i belongs to value i.
        for (long i = 0; i < values->Count(); ++i)
            messages->Add(new_message());
        return S_OK;
    }
    HRESULT Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) override { return S_OK; }

private:
    static IGPParameterPtr parameter(const std::wstring& name, IGPDataType* type, esriGPParameterType kind)
    {
        IGPParameterEditPtr parameter = new_parameter();
        parameter->put_Name(name);
        parameter->putref_DataType(type);
        parameter->put_ParameterType(kind);
        // The value is made by the parameter's own type, so count holds a number and mode a string
        // from the start.
        parameter->putref_Value(type->CreateValue(L""));
        return parameter;
    }

    std::wstring name_;
};

// Serves three tools that differ only in name. Listing and making both read the one array of
// names, so the two cannot disagree.
class Factory final : public com::Object<IGPFunctionFactory> {
public:
    IUIDPtr CLSID() override { return nullptr; }
    std::wstring Name() override { return L"Test"; }
    std::wstring Alias() override { return L"Test"; }
    IGPFunctionPtr GetFunction(const std::wstring& name) override
    {
        // Compares contents and case exactly, so "test_clip" finds nothing here.
        for (const auto* known : names)
            if (name == known)
                return com::make<Tool>(name);
        // Throws, so no return is needed after it.
        _com_issue_errorex(E_FAIL, L"No tool " + name);
    }
    IGPNamePtr GetFunctionName(const std::wstring& name) override
    {
        IGPFunctionNamePtr result = new_function_name();
        result->put_Name(name);
        return result;
    }
    IEnumGPNamePtr GetFunctionNames() override
    {
        IArrayPtr list = new_array();
        for (const auto* name : names)
            list->Add(GetFunctionName(name));
        return new_enum_gp_name(list);
    }
    IUnknownPtr GetFunctionEnvironments() override { return nullptr; }

    static constexpr const wchar_t* names[] = {L"Test_Buffer", L"Test_Clip", L"Test_Dissolve"};
};

class GeoprocessorTest : public ::testing::Test {
protected:
    // Runs once for the suite: the entry tells the class registry how to make a factory, without
    // loading a library. Each call of the function makes a new object.
    static void SetUpTestSuite()
    {
        com::class_registry().add(com::ClassInfo{
            test_factory, L"Test.Factory", {}, L"Factory Class", {CATID_GPFunctionFactories}, false, [](IUnknown*) {
                return IUnknownPtr(com::make<Factory>());
            }});
    }
    void SetUp() override
    {
        // Lists the class under the category of tool factories, where Geoprocessor looks for them.
        // Without this key the class could be made but would not be found; creating a key that
        // exists simply opens it.
        win::registry_key::create(HKEY_CLASSES_ROOT,
                                  L"CLSID\\" + com::to_wstring(test_factory) + L"\\Implemented Categories\\" +
                                      com::to_wstring(CATID_GPFunctionFactories));
    }
};

TEST_F(GeoprocessorTest, FindsToolsThroughTheRegisteredCategory)
{
    Geoprocessor geoprocessor;
    ASSERT_EQ(geoprocessor.factories().size(), 1u);
    EXPECT_EQ(geoprocessor.function_names().size(), 3u);
    EXPECT_TRUE(geoprocessor.function(L"Test_Clip"));
    EXPECT_FALSE(geoprocessor.function(L"test_clip"));
    // Looking up a tool is strict about case, but the suggestions are not. They also forgive a
    // missing prefix and a missing letter, as "Disolve" shows, and stay empty when nothing is
    // close.
    EXPECT_EQ(geoprocessor.similar_names(L"test_clip"), std::vector<std::wstring>{L"Test_Clip"});
    EXPECT_EQ(geoprocessor.similar_names(L"Disolve"), std::vector<std::wstring>{L"Test_Dissolve"});
    EXPECT_TRUE(geoprocessor.similar_names(L"Reproject").empty());
}

TEST_F(GeoprocessorTest, AClassNobodyServesIsNotRegistered)
{
    // In neither registry at first, so making it must fail with the code for an unregistered
    // class.
    const CLSID unknown = com::guid_literal("{11111111-2222-3333-4444-555555555555}");
    try {
        create_registered_instance(unknown);
        ADD_FAILURE() << "made an object";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), REGDB_E_CLASSNOTREG);
    }
    // A library that cannot be loaded leaves its factory out.
    auto server = win::registry_key::create(HKEY_CLASSES_ROOT, L"CLSID\\" + com::to_wstring(unknown));
    win::registry_key::create(HKEY_CLASSES_ROOT, L"CLSID\\" + com::to_wstring(unknown) + L"\\InprocServer32")
        .set_string(L"", L"/nowhere/libmissing.so");
    win::registry_key::create(HKEY_CLASSES_ROOT,
                              L"CLSID\\" + com::to_wstring(unknown) + L"\\Implemented Categories\\" +
                                  com::to_wstring(CATID_GPFunctionFactories));
    EXPECT_THROW(create_registered_instance(unknown), _com_error);
    // The broken class is now listed in the category as well, yet finding the factories does not
    // throw: it is passed over and the working one remains.
    EXPECT_EQ(Geoprocessor().factories().size(), 1u);
}

TEST_F(GeoprocessorTest, ValuesFromTextsByKeywordOrPosition)
{
    ToolRun run(Geoprocessor().function(L"Test_Buffer"));
    // Texts without a keyword take the positions in turn, whatever keywords stand between them:
    // "safe" goes to mode, "7" to count, and "n" to note by its keyword. The domain turns "safe"
    // into its code SAFE.
    run.set_values({{{}, L"safe"}, {L"note", L"n"}, {{}, L"7"}});
    const auto parameters = run.parameter_list();
    EXPECT_EQ(parameters[0]->Value()->GetAsText(), L"SAFE");
    EXPECT_EQ(parameters[1]->Value()->GetAsText(), L"7");
    EXPECT_EQ(parameters[3]->Value()->GetAsText(), L"n");
    EXPECT_TRUE(parameters[0]->HasBeenValidated());
    EXPECT_TRUE(run.missing_required().empty());

    // Keywords ignore case, so MODE reaches the parameter mode, which is then reported as missing
    // under its own name.
    run.set_values({{L"MODE", L""}});
    ASSERT_EQ(run.missing_required().size(), 1u);
    EXPECT_EQ(run.missing_required()[0]->Name(), L"mode");
}

TEST_F(GeoprocessorTest, CommandLineMistakesAreUsageErrors)
{
    // In turn: an unknown keyword, one parameter given twice, a value for a derived output, too
    // many positions, and a text that is no number. The fourth row fails because the derived
    // result takes no position, which leaves places for mode, count and note only.
    const std::vector<std::vector<ParameterText>> mistakes = {
        {{L"speed", L"1"}},    {{L"count", L"1"}, {L"count", L"2"}},
        {{L"result", L"x"}},   {{{}, L"FAST"}, {{}, L"1"}, {{}, L"n"}, {{}, L"extra"}},
        {{L"count", L"many"}},
    };
    for (const auto& texts : mistakes) {
        // A new run for each row, so values set before one mistake cannot affect the next.
        ToolRun run(Geoprocessor().function(L"Test_Buffer"));
        EXPECT_THROW(run.set_values(texts), usage_error) << texts[0].keyword;
    }
}

}  // namespace
}  // namespace gp
