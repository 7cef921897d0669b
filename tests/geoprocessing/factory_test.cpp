/*
 * Holds the published face of the tool library to fixed tables and literals: tool names, texts,
 * help ids, parameter lists and registry entries. The factory tests take the one factory object,
 * walk its names or ask it for tools, and follow the help ids into the help pages. The
 * registration tests call the library's exported functions directly: one registers, reads the keys
 * back and unregisters again, another asks for the class object. The tests share the registry and
 * the library's count of live objects, so a tool still held by one test would upset the unload
 * check at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cwchar>
#include <string>
#include <vector>

#include "commands/library_exports.h"
#include "core_ui/help_pages.h"
#include "geoprocessing/gp_function_factory.h"
#include "platform/com/com_error.h"
#include "platform/geoprocessing/registered_classes.h"
#include "platform/geoprocessing/tool_run.h"
#include "platform/win/registry_key.h"

namespace {

// What a client can learn about a tool before making it; the first test reads all four values from
// the name object, not from the tool.
struct ToolRow {
    // The exact key by which the factory makes the tool. The tool's help page must contain it too.
    const wchar_t* name;
    const wchar_t* display_name;
    const wchar_t* category;
    // The help context number, which must also be the id of an anchor on the tool's help page.
    long help_id;
};

// The published tools in the factory's order.
const ToolRow tool_table[] = {
    {L"VelkorPro_AddXYZ", L"Add X,Y,Z Coordinates", L"Table Operations", 30010},
    {L"VelkorPro_Add_Lat_long", L"Add Lat/Long Coordinates", L"Table Operations", 30011},
    {L"VelkorPro_CalculateArea", L"Calculate Area", L"Table Operations", 30009},
    {L"VelkorPro_CalculateLength", L"Calculate Length", L"Table Operations", 30008},
    {L"VelkorPro_ConvexHull", L"Convex Hull", L"Data Management", 30007},
    {L"VelkorPro_CreateFGDB", L"Create File GDB", L"Data Management", 30024},
    {L"VelkorPro_CreatePGDB", L"Create Personal GDB", L"Data Management", 30006},
    {L"VelkorPro_EraseFeatures", L"Erase Features", L"Overlay Operations", 30001},
    {L"VelkorPro_Features2Centroids", L"Convert Features to Centroids", L"Feature Conversions", 30019},
    {L"VelkorPro_Features2EquidistantPoints_FixedInterval", L"Convert Features to Equidistant Points (Fixed Interval)",
     L"Feature Conversions", 30018},
    {L"VelkorPro_Features2EquidistantPoints_FixedNumber", L"Convert Features to Equidistant Points (Fixed Number)",
     L"Feature Conversions", 30017},
    {L"VelkorPro_Features2Points", L"Convert Features to Points", L"Feature Conversions", 30016},
    {L"VelkorPro_Identity", L"Identity", L"Overlay Operations", 30013},
    {L"VelkorPro_MultiLayerConvexHull", L"Convex Hull Multiple", L"Data Management", 30023},
    {L"VelkorPro_Multipart2Singlepart", L"Convert Multipart Shapes to Single Parts", L"Feature Conversions", 30014},
    {L"VelkorPro_Points2Polygon", L"Make One Polygon from Points", L"Feature Conversions", 30002},
    {L"VelkorPro_Points2Polyline", L"Make One Polyline from Points", L"Feature Conversions", 30003},
    {L"VelkorPro_Polygons2Polylines", L"Convert Polygons to Polylines", L"Feature Conversions", 30015},
    {L"VelkorPro_Polylines2Polygon", L"Make One Polygon from Polylines", L"Feature Conversions", 30004},
    {L"VelkorPro_SmoothPolylines", L"Smooth Polylines", L"Feature Conversions", 30021},
    {L"VelkorPro_SplitPolylines", L"Split Polylines", L"Feature Conversions", 30022},
    {L"VelkorPro_Table2Text", L"Export Table to Text", L"Table Operations", 30020},
    {L"VelkorPro_TransferConvertFeatures", L"Transfer/Convert Features", L"Feature Conversions", 30005},
    {L"VelkorPro_UpdatePolygonFeatures", L"Update Polygon Layer", L"Overlay Operations", 30012},
};

TEST(FunctionFactory, NamesEveryToolInKeyOrderWithItsTexts)
{
    IGPFunctionFactoryPtr factory = gp_velkor_function_factory();
    EXPECT_EQ(factory->Name(), L"VelkorPro Geoprocessing Tools");
    EXPECT_EQ(factory->Alias(), factory->Name());
    IEnumGPNamePtr names = factory->GetFunctionNames();
    // Table and enumeration advance together, so a tool that is added, dropped or moved fails
    // here. Key order goes by character code, not by the alphabet as people read it: AddXYZ comes
    // before Add_Lat_long because X is 88 and the underscore is 95. A new tool's row has to go in
    // at its place by that rule.
    for (const auto& row : tool_table) {
        IGPFunctionNamePtr name = names->Next();
        // Stops the test when the factory runs out of names before the table does, since the
        // checks below dereference the name.
        ASSERT_TRUE(name);
        EXPECT_EQ(name->Name(), row.name);
        EXPECT_EQ(name->DisplayName(), row.display_name);
        EXPECT_EQ(name->Category(), row.category);
        EXPECT_EQ(name->HelpContext(), row.help_id);
        EXPECT_EQ(name->MinimumProduct(), 100);
        EXPECT_TRUE(name->Factory() == factory);
    }
    // One more step after the last row must give nothing, which proves that the factory has no
    // tool the table lacks.
    EXPECT_FALSE(names->Next());
}

TEST(FunctionFactory, EveryToolsHelpIdLeadsToItsPageAndAnchor)
{
    // Goes from the number to a page and then to an anchor in it, so a tool renumbered in the code
    // but not in the help is caught.
    for (const auto& row : tool_table) {
        const std::filesystem::path page =
            velkor::help_page_of(velkor::help_folder(), static_cast<unsigned>(row.help_id));
        ASSERT_FALSE(page.empty()) << "no page for " << row.help_id;
        std::ifstream in(page);
        // Reads the whole page. With parentheses in place of the braces this line could be parsed
        // as a function declaration. A page that cannot be opened gives no text, and both searches
        // below then fail.
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Copies the wide characters one by one into a narrow string, which keeps the name intact
        // because tool names are plain ASCII.
        const std::string name(row.name, row.name + std::wcslen(row.name));
        // The quotes are part of the search, so only the whole number matches: 30001 is not found
        // within a longer id such as 300010.
        EXPECT_NE(text.find("id=\"" + std::to_string(row.help_id) + "\""), std::string::npos) << page;
        EXPECT_NE(text.find(name), std::string::npos) << page << " names " << name;
    }
}

TEST(FunctionFactory, MakesToolsByTheirExactNameOnly)
{
    IGPFunctionFactoryPtr factory = gp_velkor_function_factory();
    IGPFunctionPtr identity = factory->GetFunction(L"VelkorPro_Identity");
    EXPECT_EQ(identity->Name(), L"VelkorPro_Identity");
    // The metadata file is expected to be the tool's full name followed by Help.xml.
    EXPECT_EQ(identity->MetadataFile(), L"VelkorPro_IdentityHelp.xml");
    EXPECT_EQ(identity->HelpContext(), 30013);
    EXPECT_EQ(identity->FullName()->Name(), L"VelkorPro_Identity");
    // The lookup ignores neither case nor a missing prefix, and Identity, which is also the tool's
    // display name, does not count as a key.
    for (const wchar_t* wrong : {L"velkorpro_identity", L"Identity", L""}) {
        try {
            factory->GetFunction(wrong);
            // Reached only when the call above did not throw. It records the failure and lets the
            // loop go on to the next name.
            ADD_FAILURE() << "made a tool for a wrong name";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_FAIL);
        }
    }
    // The same class id that the registration test expects in the registry, here as the factory
    // itself reports it.
    EXPECT_EQ(factory->CLSID()->Value().bstrVal(), L"{96063DB3-3C11-47DF-8B79-8E3DEAA67065}");
}

TEST(FunctionFactory, IsOneObjectAndRefusesAggregation)
{
    // Created once by class id and once by ProgID. Both pointers are held during the comparison,
    // so equal addresses mean one shared object and not memory used again.
    IUnknownPtr first = com::create_instance(CLSID_GpVelkorFunctionFactory);
    IUnknownPtr second = com::create_instance(L"VelkorPro.GpVelkorFunctionFactory");
    EXPECT_TRUE(first == second);
    try {
        // The second argument is the outer object of a COM aggregation. Any live object would do
        // for that, and the first pointer is simply at hand.
        com::create_instance(CLSID_GpVelkorFunctionFactory, first.get());
        ADD_FAILURE() << "aggregated";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), CLASS_E_NOAGGREGATION);
    }
}

// The parameters each tool shows, in order.
struct ParameterRow {
    const wchar_t* tool;
    // The keywords in the order in which the tool declares them. Callers hand over values by
    // position, so swapping two of them changes what an existing call means.
    std::vector<std::wstring> keywords;
};

// Lists a part of the tools; tool_table above is the complete list. A tool whose parameters change
// needs its row here changed as well, if it has one.
const ParameterRow parameter_table[] = {
    {L"VelkorPro_AddXYZ",
     {L"in_features", L"source_point", L"x_field", L"y_field", L"z_field", L"project_data", L"out_spatial_reference",
      L"out_features"}},
    {L"VelkorPro_Add_Lat_long",
     {L"in_features", L"source_point", L"longitude_field", L"latitude_field", L"project_data", L"out_spatial_reference",
      L"out_features"}},
    {L"VelkorPro_CalculateArea",
     {L"in_features", L"out_field", L"project_data", L"out_spatial_reference", L"output_units", L"out_features"}},
    {L"VelkorPro_ConvexHull",
     {L"in_features", L"out_feature_class", L"group_by_field", L"detailed_hull", L"buffer_size"}},
    {L"VelkorPro_CreateFGDB", {L"out_folder_path", L"out_name", L"out_pgdb"}},
    {L"VelkorPro_EraseFeatures", {L"in_features", L"erase_features", L"out_feature_class"}},
    {L"VelkorPro_Features2Centroids", {L"in_features", L"out_feature_class", L"source_point"}},
    {L"VelkorPro_Features2Points", {L"in_features", L"out_feature_class", L"point_type", L"id_field_name"}},
    {L"VelkorPro_Identity",
     {L"in_features", L"source_fields", L"source_id_field", L"identity_features", L"identity_fields",
      L"identity_id_field", L"out_feature_class"}},
    {L"VelkorPro_MultiLayerConvexHull", {L"in_features", L"out_feature_class", L"detailed_hull", L"buffer_size"}},
    {L"VelkorPro_Points2Polyline",
     {L"in_features", L"out_feature_class", L"group_by_field", L"use_input_features_order", L"order_by_field"}},
    {L"VelkorPro_Polygons2Polylines",
     {L"in_features", L"out_feature_class", L"id_field_name", L"split_polyline", L"split_method"}},
    {L"VelkorPro_SmoothPolylines",
     {L"in_features", L"out_feature_class", L"smooth_alg", L"level_of_detail", L"id_field_name"}},
    {L"VelkorPro_SplitPolylines",
     {L"in_features", L"out_feature_class", L"split_method", L"interval", L"seg_count", L"tolerance", L"split_layer",
      L"split_use_selection", L"id_field_name"}},
    {L"VelkorPro_Table2Text", {L"in_table", L"exp_field", L"out_file"}},
    {L"VelkorPro_TransferConvertFeatures",
     {L"in_features", L"destination_feature_class", L"id_field", L"out_features"}},
    {L"VelkorPro_UpdatePolygonFeatures", {L"in_features", L"update_features", L"out_feature_class"}},
};

TEST(FunctionFactory, ToolsShowTheirParametersInOrder)
{
    IGPFunctionFactoryPtr factory = gp_velkor_function_factory();
    for (const auto& row : parameter_table) {
        std::vector<std::wstring> keywords;
        for (const auto& parameter : gp::ToolRun(factory->GetFunction(row.tool)).parameter_list())
            keywords.push_back(parameter->Name());
        // Comparing whole vectors checks number, spelling and order at once, so an extra parameter
        // at the end fails too.
        EXPECT_EQ(keywords, row.keywords) << row.tool;
    }
}

TEST(Registration, WritesTheFactoryRowAndRemovesItAgain)
{
    // Everything down to the unregistering reads what this call wrote, so the test stops here if
    // it fails.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::wstring clsid = L"CLSID\\{96063DB3-3C11-47DF-8B79-8E3DEAA67065}";
    auto server = win::registry_key::open(HKEY_CLASSES_ROOT, clsid + L"\\InprocServer32");
    // Only the file name is looked for, because the folder in front of it depends on where the
    // library was built or installed.
    EXPECT_NE(server.string_value(L"")->find(L"libVelkorPro.so"), std::wstring::npos);
    // Tells COM to create the object in a single-threaded apartment.
    EXPECT_EQ(server.string_value(L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(win::registry_key::open(HKEY_CLASSES_ROOT, clsid).string_value(L""), L"GpVelkorFunctionFactory Class");
    EXPECT_EQ(win::registry_key::open(HKEY_CLASSES_ROOT, clsid + L"\\ProgID").string_value(L""),
              L"VelkorPro.GpVelkorFunctionFactory.1");
    // The ProgID without a version names the current versioned one, and the next check follows
    // that one back to the class id. Both links must agree for creation by either name to reach
    // this class.
    EXPECT_EQ(
        win::registry_key::open(HKEY_CLASSES_ROOT, L"VelkorPro.GpVelkorFunctionFactory\\CurVer").string_value(L""),
        L"VelkorPro.GpVelkorFunctionFactory.1");
    EXPECT_EQ(
        win::registry_key::open(HKEY_CLASSES_ROOT, L"VelkorPro.GpVelkorFunctionFactory.1\\CLSID").string_value(L""),
        L"{96063DB3-3C11-47DF-8B79-8E3DEAA67065}");
    EXPECT_EQ(
        win::registry_key::open(HKEY_CLASSES_ROOT, L"AppID\\{E375861C-4749-4BA8-B110-AF0A63BCB358}").string_value(L""),
        L"VelkorPro");
    // Clients find the factory through its component category. The whole list is compared, so the
    // class must be there exactly once and with no other beside it.
    EXPECT_EQ(gp::registered_classes_in_category(CATID_GPFunctionFactories),
              std::vector<CLSID>{CLSID_GpVelkorFunctionFactory});

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, clsid));
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"VelkorPro.GpVelkorFunctionFactory"));
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"VelkorPro.GpVelkorFunctionFactory.1"));
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"AppID\\{E375861C-4749-4BA8-B110-AF0A63BCB358}"));
    // These two roots are shared with every other registered class, so unregistering may remove
    // the library's own keys beneath them but not the roots.
    EXPECT_TRUE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"AppID"));
    EXPECT_TRUE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(gp::registered_classes_in_category(CATID_GPFunctionFactories).empty());
}

TEST(Registration, ServesTheFactoryOfTheObjectMapOnly)
{
    void* object = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_GpVelkorFunctionFactory, IID_IClassFactory, &object), S_OK);
    // Takes over the reference that the call above handed out instead of adding a second one. The
    // raw pointer variable can then be used again below without leaking.
    IClassFactoryPtr factory = IClassFactoryPtr::attach(static_cast<IClassFactory*>(object));
    EXPECT_TRUE(IGPFunctionFactoryPtr(factory->CreateInstance(nullptr)));
    // A well-formed class id that is not in the library's object map gets the standard COM answer
    // for an unknown class.
    EXPECT_EQ(
        DllGetClassObject(com::guid_literal("{588E5A11-D09B-11D1-AA7C-00C04FA33A15}"), IID_IClassFactory, &object),
        CLASS_E_CLASSNOTAVAILABLE);
    // A null result pointer must be reported, not written through.
    EXPECT_EQ(DllGetClassObject(CLSID_GpVelkorFunctionFactory, IID_IClassFactory, nullptr), E_POINTER);
}

TEST(Registration, TheLibraryStaysWhileAToolLives)
{
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    // The factory pointer is a temporary that is released at the end of this statement, so what is
    // still held here is the tool.
    IGPFunctionPtr tool = gp_velkor_function_factory()->GetFunction(L"VelkorPro_Identity");
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Gives up the last reference the test holds, after which the library must report that it can
    // be unloaded again.
    tool = nullptr;
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
