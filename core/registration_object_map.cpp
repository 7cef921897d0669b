// The object map: every class of the library that the registry learns of,
// in registration order, with its registry script id and categories.
#include "core/registration.h"

#include "platform/framework/icommand.h"
#include "platform/framework/iextension.h"

namespace velkor {

namespace {

// The category of the CatalogDockableWindow and PreviewDockableWindow rows. register_class turns a
// row's category into a subkey of the class's Implemented Categories key, named after the id. A
// wrong digit here raises no error: the class is still registered and can still be created by its
// class id, but a host that looks for members of the category does not find it.
const GUID dockable_windows = com::guid_literal("{117623B5-F9D1-11D3-A67F-0008C7DF97B9}");
// The category of the CatalogTab row. For that row register_class starts at the class key of
// B5C4F0AA-AA97-491D-9BF6-737B9D740374, goes down to Implemented Categories and creates a key
// named after this id there. unregister_class builds the same path from the same row, then deletes
// the class key with everything below it.
const GUID contents_views = com::guid_literal("{089874FC-CC18-11D2-9F39-00C04F6BC78E}");
// The category of the GpVelkorFunctionFactory row, which stops after its categories. The remaining
// columns therefore keep the defaults of ObjectMapEntry: no AppID value, no Programmable key, the
// description "GpVelkorFunctionFactory Class" and the library's own type library.
const GUID geoprocessing_function_factories = com::guid_literal("{FD939A4A-955D-4094-B440-77083E410F41}");
// The CalloutCOMPropertyPage row lists this id together with the next one, so a single class gets
// two subkeys below Implemented Categories. Their order in the row does not matter, because each
// becomes a key of its own and neither holds a value.
const GUID element_property_pages_1 = com::guid_literal("{1476C782-6F57-11D2-A2C6-080009B6F22B}");
// The second category of the CalloutCOMPropertyPage row. If an id is taken out of a row, the next
// registration also drops its old subkey, since register_class deletes the whole class key before
// it writes it again. That holds only while the class is built, as rows of other classes are
// skipped.
const GUID element_property_pages_2 = com::guid_literal("{750D818E-E0B5-11D2-99BF-0000F80372B4}");

}  // namespace

// Rows are filled by position, so a row that needs a late column must spell out the ones before
// it: the catalog rows write true, false, nullptr, true to reach the type library flag. A null
// second column means prog_id plus ".1"; three rows give a shortened name instead, such as
// "VelkorPro.CatalogDockableWindo.1" where the rule would yield
// "VelkorPro.CatalogDockableWindow.1". The GxSelectionEventsListe row also gives its description,
// as the derived one would read "GxSelectionEventsListe Class". Empty braces in the category
// column, as in the menu rows, mean that no category key is written.
const std::vector<ObjectMapEntry>& object_map()
{
    // Columns after the categories: AppID value, "Programmable" key,
    // description, catalog type library.
    static const std::vector<ObjectMapEntry> entries{
        {L"VelkorPro.AddXYCmd", nullptr, com::guid_literal("{16D24FA6-28B0-440C-A92D-24316EEEE911}"), 10002, {CATID_MxCommands}, true},
        {L"VelkorPro.AggregateCmd", nullptr, com::guid_literal("{D4E47906-E1F1-486F-BFC0-D9A7F972E69B}"), 10009, {CATID_MxCommands}},
        {L"VelkorPro.AutoSaveCmd", nullptr, com::guid_literal("{5884718E-0398-4C5E-921F-BB78BFE06044}"), 10073, {CATID_MxCommands}, false, true},
        {L"VelkorPro.BuildThiessenPolygonsCmd", nullptr, com::guid_literal("{99CF7AAC-F043-42A8-B6FE-13477D2926B7}"), 10054, {CATID_MxCommands}},
        {L"VelkorPro.CalcSize", nullptr, com::guid_literal("{6E67582A-A253-4B2B-8FDE-E66A0AA51103}"), 10001, {CATID_MxCommands}, true},
        {L"VelkorPro.ChangeDatasourcesCmd", nullptr, com::guid_literal("{9CFFB183-EA99-4494-8F74-454CB9A76669}"), 10068, {CATID_MxCommands}, true},
        {L"VelkorPro.ConvexHullCmd", nullptr, com::guid_literal("{4DF1468E-27B8-41C4-B900-80DCA4766221}"), 10013, {CATID_MxCommands}},
        {L"VelkorPro.CreateContourCmd", nullptr, com::guid_literal("{372AFDFD-13EA-40E9-A9DB-A524C11CC3DC}"), 10012, {CATID_MxCommands}},
        {L"VelkorPro.CreateFGDBCmd", nullptr, com::guid_literal("{AF44D874-4E29-4446-8EA5-B25771705BD7}"), 10076, {CATID_MxCommands}, false, true},
        {L"VelkorPro.CreateFishnetCmd", nullptr, com::guid_literal("{D7142278-394E-41B0-BF0C-6AF505CE42D8}"), 10044, {CATID_MxCommands}},
        {L"VelkorPro.CreateGridCmd", nullptr, com::guid_literal("{B21F6AFE-97BB-4955-80EF-23417B559173}"), 10015, {CATID_MxCommands}},
        {L"VelkorPro.CreatePGDBCmd", nullptr, com::guid_literal("{B9378FF2-5755-4E28-8D53-1DA32530CA61}"), 10031, {CATID_MxCommands}, false, true},
        {L"VelkorPro.CreateTableCmd", nullptr, com::guid_literal("{257AAB4E-5EB6-464A-8A52-22CC64FB6588}"), 10020, {CATID_MxCommands}},
        {L"VelkorPro.DeleteDatasetCmd", nullptr, com::guid_literal("{DF495A83-EC8B-4171-8A6A-E74ADA355544}"), 10032, {CATID_MxCommands}},
        {L"VelkorPro.EraseFeaturesCmd", nullptr, com::guid_literal("{4F84557D-9032-4E74-9E82-2AAB42AAF30F}"), 10037, {CATID_MxCommands}},
        {L"VelkorPro.Export2KMLCmd", nullptr, com::guid_literal("{05AEEA25-40AE-4785-A3DF-1F745918242C}"), 10053, {CATID_MxCommands}},
        {L"VelkorPro.ExportDataCmd", nullptr, com::guid_literal("{298F5FD7-C8BD-4BFF-8333-0F734C0C3FE8}"), 10016, {CATID_MxCommands}, false, true},
        {L"VelkorPro.ExportToExcelCmd", nullptr, com::guid_literal("{6109CEF6-DB5A-41A0-99D4-59B036F0260A}"), 10040, {CATID_MxCommands}},
        {L"VelkorPro.Features2PointsCmd", nullptr, com::guid_literal("{5B226079-6707-4EA9-B197-20EEF85618EB}"), 10045, {CATID_MxCommands}},
        {L"VelkorPro.FindDuplicatesCmd", nullptr, com::guid_literal("{B162BD85-4174-4B31-95C3-BC456429FB34}"), 10066, {CATID_MxCommands}, false, true},
        {L"VelkorPro.GoToGoogleEarthCmd", nullptr, com::guid_literal("{FF6CD62A-699C-496A-9C7A-6D6D7B34525C}"), 10071, {CATID_MxCommands}, false, true},
        {L"VelkorPro.GoToGoogleMapsCmd", nullptr, com::guid_literal("{494DDCCC-9A09-4C08-9BA6-8C23DFB75CEA}"), 10070, {CATID_MxCommands}, false, true},
        {L"VelkorPro.GoToMicrosoftLiveCmd", nullptr, com::guid_literal("{9685C141-0CC1-4E42-B434-022257243717}"), 10075, {CATID_MxCommands}, false, true},
        {L"VelkorPro.Graphics2ShapesCmd", nullptr, com::guid_literal("{3CDB0299-1E26-4074-8643-9570A1FE2DA4}"), 10036, {CATID_MxCommands}},
        {L"VelkorPro.IdentityCmd", nullptr, com::guid_literal("{F6DF3DA2-CB13-4363-9EEC-DB253444F19B}"), 10038, {CATID_MxCommands}},
        {L"VelkorPro.ImportFromKMLCmd", nullptr, com::guid_literal("{0A3224EE-C870-4F21-9302-79002FEFB8B4}"), 10079, {CATID_MxCommands}, false, true},
        {L"VelkorPro.MultiDelFieldsCmd", nullptr, com::guid_literal("{8AA87E6B-464A-4993-9C70-A6E0C6AB82F4}"), 10033, {CATID_MxCommands}},
        {L"VelkorPro.Multipart2SinglepartCmd", nullptr, com::guid_literal("{C4D26683-56DF-4A07-89DE-BA052C8954F0}"), 10005, {CATID_MxCommands}, true},
        {L"VelkorPro.OpenTableCmd", nullptr, com::guid_literal("{ADF1A3F4-6A36-4004-9B0C-807E643925A8}"), 10006, {CATID_MxCommands}},
        {L"VelkorPro.Points2PolygonCmd", nullptr, com::guid_literal("{25E13E1A-593E-4235-8B80-02954F269545}"), 10026, {CATID_MxCommands}},
        {L"VelkorPro.Points2PolylineCmd", nullptr, com::guid_literal("{50C6D50C-97D4-4284-9FD3-FBE1F8B10C66}"), 10027, {CATID_MxCommands}},
        {L"VelkorPro.Polygons2PolylinesCmd", nullptr, com::guid_literal("{F314E24E-0729-45A5-893D-7D4E6F90C795}"), 10029, {CATID_MxCommands}},
        {L"VelkorPro.Polylines2PolygonCmd", nullptr, com::guid_literal("{C8A2B6B7-48FA-4B23-A8F0-F67F0C9ED604}"), 10028, {CATID_MxCommands}},
        {L"VelkorPro.RestructTableCmd", nullptr, com::guid_literal("{FA598550-8183-4017-A872-BEB48B21A370}"), 10010, {CATID_MxCommands}},
        {L"VelkorPro.Shapes2CentroidsCmd", nullptr, com::guid_literal("{262E18E6-8640-4F0A-9930-0CB3266F5D32}"), 10034, {CATID_MxCommands}},
        {L"VelkorPro.ShowDirectionsCmd", nullptr, com::guid_literal("{CBF3457E-1CA3-439F-9237-83F495123355}"), 10051, {CATID_MxCommands}},
        {L"VelkorPro.ShowNodesCmd", nullptr, com::guid_literal("{07358BB5-C62D-4A4F-972E-D16B4CBDECF5}"), 10011, {CATID_MxCommands}},
        {L"VelkorPro.SmoothPolylinesCmd", nullptr, com::guid_literal("{045882D9-E588-41FE-8CE8-B5D5C7197B2D}"), 10055, {CATID_MxCommands}},
        {L"VelkorPro.SortFeaturesCmd", nullptr, com::guid_literal("{1F955FF6-79F0-46E4-A7F5-C7F220FB233B}"), 10065, {CATID_MxCommands}, false, true},
        {L"VelkorPro.SplitPolylinesCmd", nullptr, com::guid_literal("{FCE3D7DD-A63B-4330-BDF0-863A4C899088}"), 10052, {CATID_MxCommands}},
        {L"VelkorPro.StartEditingLayerCmd", nullptr, com::guid_literal("{9A2A7046-6D01-416D-BE3D-3B4E8405002D}"), 10049, {CATID_MxCommands}},
        {L"VelkorPro.Table2TextCmd", nullptr, com::guid_literal("{D87AB121-9AF3-4915-ABAA-78FD016A6845}"), 10050, {CATID_MxCommands}},
        {L"VelkorPro.TableStatisticsCmd", nullptr, com::guid_literal("{578AC8E9-A0FF-41E1-B709-F51B130DAC99}"), 10041, {CATID_MxCommands}},
        {L"VelkorPro.TransferConvertFeaturesCmd", nullptr, com::guid_literal("{2CC63330-49A7-46C2-8022-931320E11B78}"), 10035, {CATID_MxCommands}},
        {L"VelkorPro.UpdatePolygonLayerCmd", nullptr, com::guid_literal("{202937DF-CD76-4000-A4C5-9EE3913175C3}"), 10039, {CATID_MxCommands}},
        {L"VelkorPro.VelkorProExtension", nullptr, com::guid_literal("{B583265F-8611-46B7-A38C-4215B51947F3}"), 10008, {CATID_Extensions}},
        {L"VelkorPro.VelkorProAboutCmd", nullptr, com::guid_literal("{B5F4F4D9-9794-4B05-85AD-7A95C29F89AD}"), 10023, {CATID_MxCommands}},
        {L"VelkorPro.VelkorProCustomizeCmd", nullptr, com::guid_literal("{FFC91268-5ED5-4D3F-B72F-399515CB9AE0}"), 10014, {CATID_MxCommands}},
        {L"VelkorPro.VelkorProHelpCmd", nullptr, com::guid_literal("{0596F652-EB8A-4A31-9501-B52484016116}"), 10021, {CATID_MxCommands}, true},
        {L"VelkorPro.VelkorProToolbar", nullptr, com::guid_literal("{68C95129-BDBC-4C8A-B50B-448EC4BFC7BA}"), 10003, {CATID_MxCommandBars}, true},
        {L"VelkorPro.VelkorProFeatureConvMenu", nullptr, com::guid_literal("{59629268-F3D8-429E-8ECB-993A4ACEE7A2}"), 10025, {}},
        {L"VelkorPro.VelkorProGoToMenu", nullptr, com::guid_literal("{F82047E7-B2FD-4C49-9CE8-D96731A39228}"), 10069, {}},
        {L"VelkorPro.VelkorProLayerOpsMenu", nullptr, com::guid_literal("{B89DF739-D39B-4894-A27B-56AE6850CD06}"), 10042, {}},
        {L"VelkorPro.VelkorProMenu", nullptr, com::guid_literal("{D6EBDCF1-0465-4D10-9794-AF3E8241B817}"), 10007, {}},
        {L"VelkorPro.VelkorProSurfaceMenu", nullptr, com::guid_literal("{1F851E9B-642D-4500-B4E7-7CDB5C1F3369}"), 10018, {}},
        {L"VelkorPro.VelkorProTableOpsMenu", nullptr, com::guid_literal("{C56B33C0-AEE0-4332-A98B-63AC3275A804}"), 10019, {}},
        {L"VelkorPro.FeatureReportTool", nullptr, com::guid_literal("{1DD92314-E8ED-42D1-850C-65C1AAC36702}"), 10047, {CATID_MxCommands}},
        {L"VelkorPro.IdentifyTool", nullptr, com::guid_literal("{2FD93BD6-CE4B-44AA-9BF6-1721157E53BE}"), 10043, {CATID_MxCommands}},
        {L"VelkorPro.GpVelkorFunctionFactory", nullptr, com::guid_literal("{96063DB3-3C11-47DF-8B79-8E3DEAA67065}"), 10201, {geoprocessing_function_factories}},
        {L"VelkorPro.GxMapApplication", nullptr, com::guid_literal("{137D53B2-AFB2-4BF8-9B2F-7D23BA961E85}"), 10058, {}, true, false, nullptr, true},
        {L"VelkorPro.CatalogDockableWindow", L"VelkorPro.CatalogDockableWindo.1", com::guid_literal("{3AC88142-F052-4821-ADAC-A5814D453D77}"), 10059, {dockable_windows}, true, false, nullptr, true},
        {L"VelkorPro.CatalogTab", nullptr, com::guid_literal("{B5C4F0AA-AA97-491D-9BF6-737B9D740374}"), 10057, {contents_views}, true, false, nullptr, true},
        {L"VelkorPro.CatalogTabExtension", nullptr, com::guid_literal("{116FDFC2-AD67-4FEA-A929-1243C14D664E}"), 10064, {CATID_Extensions}, true, false, nullptr, true},
        {L"VelkorPro.CatalogWindowCommand", nullptr, com::guid_literal("{3C90AD14-F0FD-4735-9B83-26DD2862AF9B}"), 10060, {CATID_MxCommands}, true, false, nullptr, true},
        {L"VelkorPro.GxSelectionEventsListe", L"VelkorPro.GxSelectionEventsLis.1", com::guid_literal("{33DA31AC-5E62-4D27-8832-DB6E303CB2C9}"), 10063, {}, true, false, L"GxSelectionEventsListener Class", true},
        {L"VelkorPro.PreviewDockableWindow", L"VelkorPro.PreviewDockableWindo.1", com::guid_literal("{5635AC61-1D56-4BEE-B60D-2FA958C653D1}"), 10061, {dockable_windows}, true, false, nullptr, true},
        {L"VelkorPro.PreviewWindowCommand", nullptr, com::guid_literal("{B4A0EE87-E245-4B51-B5C0-7C0C7A699EA0}"), 10062, {CATID_MxCommands}, true, false, nullptr, true},
        {L"VelkorPro.CalloutCOMPropertyPage", nullptr, com::guid_literal("{E94EB168-1B74-432A-957D-F55CF272194D}"), 10074, {element_property_pages_1, element_property_pages_2}},
        {L"VelkorPro.CalloutElement", nullptr, com::guid_literal("{34C2C9AF-8A74-4F8A-B092-BCBE843756F0}"), 10077, {}},
        {L"VelkorPro.CoolCalloutCmd", nullptr, com::guid_literal("{E98C827F-5211-4E4F-9E39-A53919945703}"), 10072, {CATID_MxCommands}, true},
    };
    // The table is built once, on the first call, and callers share it by reference. Class ids
    // must stay unique: registering a second row with the same id would delete the class key that
    // the first one wrote. A new row may precede its class, because register_server skips what
    // class_built does not find. Removing a row, or changing its ProgID or class id, has a cost:
    // unregister_server works from the present rows only, so keys entered under the old names stay
    // in the registry, and class_object answers CLASS_E_CLASSNOTAVAILABLE for a class id that has
    // left the table.
    return entries;
}

}  // namespace velkor
