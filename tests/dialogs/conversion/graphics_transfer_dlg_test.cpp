// Convert Graphics to Shapes, Transfer/Convert Features and the many-to-one
// dialogs, through the dialog driver on a real map.
#include <gtest/gtest.h>

#include "core_ui/dialog_framework.h"
#include "core/path_utils.h"
#include "core/text_conversions.h"
#include "dialogs/graphics2shapes_dlg.h"
#include "dialogs/many2one_dlgs.h"
#include "dialogs/transfer_convert_dlg.h"
#include "platform/carto/imap.h"
#include "platform/carto/line_element.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/polygon_element.h"
#include "platform/carto/text_element.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/dialogs/conversion/shape_type_filter.h"

namespace velkor::test {
namespace {

using graphics_dialog =
    velkor::dialog_impl<velkor::dialog<CGraphics2ShapesDlg, HtmlHelp_tag, HtmlHelp_tag>, CGraphics2ShapesDlg::IDD>;
using transfer_dialog =
    velkor::dialog_impl<velkor::dialog<CTransferConvertDlg, HtmlHelp_tag, HtmlHelp_tag>, CTransferConvertDlg::IDD>;

// Graphics layers that hold an element, as the command's filter passes them.
class HoldingElements final : public utils::clonable_filter_pred<ILayerPtr, HoldingElements> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // The conversion gives null for a layer that is not a graphics container, and such a layer
        // is filtered out.
        IGraphicsContainerPtr container(layer);
        if (!container)
            return false;
        // The container keeps its own reading position. Without the reset, a repeated call would
        // continue after the last element read and could report a filled layer as empty.
        container->Reset();
        return container->Next() != nullptr;
    }
};

// Every feature layer of the map.
class AnyFeatureLayer final : public utils::clonable_filter_pred<ILayerPtr, AnyFeatureLayer> {
public:
    // Decided by conversion alone: a layer that is not a feature layer converts to null.
    bool operator()(const ILayerPtr& layer) const override { return IFeatureLayerPtr(layer) != nullptr; }
};

// Adds two shortcuts for drawing on the map to the conversion data. The filter is a member because
// the dialogs are given its address.
class GraphicsAndTransfer : public ConversionFixture {
protected:
    void SetUp() override { AddConversionLayers(); }

    // The geometry is set before the element is added, and the element is added before it is
    // selected, since a container can select only what it holds. Drawing is unselected unless
    // asked for.
    IElementPtr draw(IGraphicsContainer* container, IElementPtr element, const std::string& wkt, bool selected = false)
    {
        element->put_Geometry(from_wkt(wkt).get());
        container->AddElement(element.get(), 0);
        if (selected)
            IGraphicsContainerSelectPtr(container)->SelectElement(element.get());
        return element;
    }

    // The map's own graphics layer, which the dialog lists as "<Default>".
    IGraphicsContainerPtr basic() { return IGraphicsContainerPtr(focus_map()->BasicGraphicsLayer()); }

    HoldingElements holding_;
};

// Draws one selected point and two unselected polygons on the default layer and one line on a
// layer of its own, so that layer list, kind list and counter each have something different to
// show.
TEST_F(GraphicsAndTransfer, GraphicsListsTheLayersWithElementsAndTheirKinds)
{
    draw(basic().get(), com::make<carto::MarkerElement>(), "POINT (1 2)", true);
    draw(basic().get(), com::make<carto::PolygonElement>(), "POLYGON ((0 0,0 1,1 1,0 0))");
    draw(basic().get(), com::make<carto::PolygonElement>(), "POLYGON ((5 5,5 6,6 6,5 5))");
    IGraphicsLayerPtr sketches =
        ICompositeGraphicsLayerPtr(focus_map()->BasicGraphicsLayer())->AddLayer(L"Sketches", nullptr);
    // Stays without elements on purpose: with no filter graphics_layers returns three layers,
    // while the dialog, which uses holding_, lists only two.
    ICompositeGraphicsLayerPtr(focus_map()->BasicGraphicsLayer())->AddLayer(L"Empty", nullptr);
    draw(IGraphicsContainerPtr(sketches).get(), com::make<carto::LineElement>(), "LINESTRING (0 0,3 3)");

    EXPECT_EQ(CGraphics2ShapesDlg::graphics_layers(focus_map().get(), nullptr).size(), 3u);
    ui::dialog_driver driver;
    graphics_dialog dialog(nullptr, document_.get(), &holding_);
    dialog.text_field_name = L"ELEM_TEXT";
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Convert Graphics to Shapes");
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::layer).items,
                  (std::vector<std::wstring>{L"<Default>", L"Sketches"}));
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::kind).items, (std::vector<std::wstring>{L"Points", L"Polygons"}));
        // Points is the first kind and its single marker is selected, so the counter reads 1 of 1
        // and the box for using the selection starts ticked.
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::counter).text, L"(1/1 selected)");
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::use_selected).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::text_name).text, L"ELEM_TEXT");
        w.save_png(screenshot("conversion_dialog_14600"));
        w.choose(res::graphics2shapes_dlg::kind, L"Polygons");
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::counter).text, L"(0/2 selected)");
        // With none of the two polygons selected there is nothing to restrict to, so the box is
        // both disabled and unticked.
        EXPECT_FALSE(w.state(res::graphics2shapes_dlg::use_selected).enabled);
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::use_selected).checked, BST_UNCHECKED);
        w.choose(res::graphics2shapes_dlg::layer, L"Sketches");
        // The kinds are rebuilt for the chosen layer: Sketches holds a line and nothing else.
        EXPECT_EQ(w.state(res::graphics2shapes_dlg::kind).items, std::vector<std::wstring>{L"Polylines"});
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

// Creates a feature class in a file geodatabase for three combinations of the ID and TEXT boxes,
// then checks the fields, their indexes and the coordinate system.
TEST_F(GraphicsAndTransfer, GraphicsOkCreatesTheFieldsAskedForInTheMapsSystem)
{
    draw(basic().get(), com::make<carto::PolygonElement>(), "POLYGON ((0 0,0 1,1 1,0 0))");
    // Set on the map alone. The last check in the loop finds a projected system on the output, so
    // it must have come from here.
    focus_map()->putref_SpatialReference(
        ISpatialReferencePtr(create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633)).get());
    struct fields_case {
        bool id;
        bool text;
        std::vector<std::wstring> names;
        int id_index;
        int text_index;
    };
    // The indexes are positions in the output table, with -1 for a field not asked for. Without
    // ID, TEXT moves up from 3 to 2.
    const std::vector<fields_case> cases = {
        // The geodatabase keeps the measures of polygons itself.
        {true, true, {L"FID", L"Shape", L"ID", L"TEXT", L"Shape_Length", L"Shape_Area"}, 2, 3},
        {false, true, {L"FID", L"Shape", L"TEXT", L"Shape_Length", L"Shape_Area"}, -1, 2},
        {false, false, {L"FID", L"Shape", L"Shape_Length", L"Shape_Area"}, -1, -1},
    };
    int n = 0;
    for (const fields_case& c : cases) {
        ui::dialog_driver driver;
        graphics_dialog dialog(nullptr, document_.get(), &holding_);
        const std::wstring path = path_in(L"city.gdb/shapes" + std::to_wstring(n++));
        // Takes the place of the chooser window: it returns the container, the name inside it and
        // the storage kind.
        dialog.browse_output = [&](const output_request& request) -> std::optional<chosen_output> {
            EXPECT_EQ(request.title, L"Name New FeatureClass");
            return chosen_output{path_in(L"city.gdb"), utils::file_name(path, false), 3};
        };
        driver.on_next_window([&](ui::window_probe& w) {
            w.tick(res::graphics2shapes_dlg::add_id, c.id);
            w.tick(res::graphics2shapes_dlg::add_text, c.text);
            // Runs browse_output; the dialog then joins container and name, giving
            // city.gdb/shapes0 in the first case.
            w.press(14606);
            EXPECT_EQ(w.state(res::graphics2shapes_dlg::path).text, path);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << utils::to_utf8(driver.last_message());
        ASSERT_TRUE(dialog.output);
        EXPECT_EQ(dialog.output->ShapeType(), esriGeometryPolygon);
        EXPECT_EQ(field_names(ITablePtr(dialog.output).get()), c.names);
        EXPECT_EQ(dialog.id_field_index, c.id_index);
        EXPECT_EQ(dialog.text_field_index, c.text_index);
        EXPECT_EQ(dialog.graphics_container, basic());
        // The storage kind of the choice does not change the default filter.
        EXPECT_EQ(dialog.output_kind, 1);
        ISpatialReferencePtr reference = IGeoDatasetPtr(dialog.output)->SpatialReference();
        EXPECT_TRUE(IProjectedCoordinateSystemPtr(reference));
    }
}

// Each case presses OK with one thing wrong, expects the dialog to stay open and then cancels it.
// The checks after the loop make sure that nothing was written by any of them.
TEST_F(GraphicsAndTransfer, GraphicsRefusesWrongInputAndCreatesNothing)
{
    draw(basic().get(), com::make<carto::MarkerElement>(), "POINT (1 2)");
    struct wrong_case {
        const char* name;
        std::wstring id_text;
        std::wstring text_text;
        std::wstring path;
        std::vector<int> answers;
        std::wstring message;  // "" when only the questions were shown
    };
    // Blank names count as missing, whether made of spaces or tabs. SOURCE_GRAPHIC_ID has 17
    // characters and a shapefile field name holds at most 10, so the dialog asks first, and IDNO
    // stops it. The last case names the existing wells class and declines to go on with it.
    const std::vector<wrong_case> cases = {
        {"ID name of blanks", L" \t", L"TEXT", path_in(L"marks.shp"), {}, L"ID field name is not specified"},
        {"TEXT name of blanks", L"ID", L" ", path_in(L"marks.shp"), {}, L"TEXT field name is not specified"},
        {"no output", L"ID", L"TEXT", L"", {}, L"Please specify output storage!"},
        {"a folder that is gone", L"ID", L"TEXT", path_in(L"gone/marks.shp"), {}, L"Cannot create Feature Class"},
        {"names the shapefile refuses, not accepted",
         L"SOURCE_GRAPHIC_ID",
         L"TEXT",
         path_in(L"marks.shp"),
         {IDNO},
         L""},
        {"an existing output, answered No", L"ID", L"TEXT", gpkg_path(L"wells"), {IDNO}, L""},
    };
    for (const wrong_case& c : cases) {
        ui::dialog_driver driver;
        graphics_dialog dialog(nullptr, document_.get(), &holding_);
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(14602, c.id_text);
            w.type(res::graphics2shapes_dlg::text_name, c.text_text);
            // The case without a path never opens the chooser, so the dialog reaches OK with no
            // output set.
            if (!c.path.empty()) {
                dialog.browse_output = [&](const output_request&) -> std::optional<chosen_output> {
                    return chosen_output{utils::dir_name(c.path), utils::file_name(c.path, false), 1};
                };
                // The folder exists while the output is chosen and is gone again before OK, so the
                // case that points into it fails only when the feature class is created. The other
                // cases do not use it.
                std::filesystem::create_directory(dir_.path() / "gone");
                w.press(14606);
                std::filesystem::remove(dir_.path() / "gone");
            }
            w.press(IDOK);
            EXPECT_TRUE(w.is_open()) << c.name;
            w.press(IDCANCEL);
        });
        // Queued before DoModal, because the questions come up inside it, while OK is being
        // handled.
        for (int answer : c.answers)
            driver.answer_next_message_box(answer);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        // A case with a message compares the last one shown. A case without one counts instead:
        // one queued answer means exactly one question and no further error box.
        if (!c.message.empty())
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
        else
            EXPECT_EQ(driver.messages().size(), c.answers.size()) << c.name;
        EXPECT_FALSE(dialog.output) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "marks.shp"));
    // Declining the question left the three points of the existing output in place.
    EXPECT_EQ(row_count(ITablePtr(wells_).get()), 3);
}

// Changes the source step by step in one open dialog and watches the lists that depend on it: the
// outputs, the fields and the selection box.
TEST_F(GraphicsAndTransfer, TransferOffersTheLayersThatCanTakeTheSourcesShapes)
{
    // Layer 0 is Parcels, and a null filter selects all of its features. No other layer has a
    // selection, so the box is ticked only while Parcels is the source.
    IFeatureSelectionPtr(focus_map()->Layer(0))->SelectFeatures(nullptr, esriSelectionResultNew, false);
    AnyFeatureLayer any;
    ui::dialog_driver driver;
    transfer_dialog dialog(nullptr, document_.get(), &any);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Transfer/Convert Features");
        EXPECT_EQ(w.state(res::transfer_convert_dlg::source).items,
                  (std::vector<std::wstring>{L"Parcels", L"Roads", L"Wells", L"Groves"}));
        EXPECT_EQ(w.state(res::transfer_convert_dlg::output).items,
                  (std::vector<std::wstring>{L"Roads", L"Wells", L"Groves"}));
        EXPECT_EQ(w.state(res::transfer_convert_dlg::use_selected).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::transfer_convert_dlg::field).items, (std::vector<std::wstring>{L"NAME", L"-[NONE]-"}));
        EXPECT_TRUE(w.state(res::transfer_convert_dlg::field).enabled);
        // Chosen so that the next step makes it the source as well, which must take it out of the
        // output list.
        w.choose(res::transfer_convert_dlg::output, L"Wells");
        w.save_png(screenshot("conversion_dialog_14500"));
        w.choose(res::transfer_convert_dlg::source, L"Wells");
        // A point source fits only point layers; the source itself is never offered.
        EXPECT_TRUE(w.state(res::transfer_convert_dlg::output).items.empty());
        EXPECT_FALSE(w.state(res::transfer_convert_dlg::output).enabled);
        // The field list follows the output layer: with no output only -[NONE]- remains, and that
        // becomes the current choice.
        EXPECT_EQ(w.state(res::transfer_convert_dlg::field).items, std::vector<std::wstring>{L"-[NONE]-"});
        EXPECT_FALSE(w.state(res::transfer_convert_dlg::field).enabled);
        EXPECT_FALSE(w.state(res::transfer_convert_dlg::use_selected).enabled);
        w.choose(res::transfer_convert_dlg::source, L"Roads");
        // The output chosen before still fits and stays chosen.
        EXPECT_EQ(w.state(res::transfer_convert_dlg::output).items, (std::vector<std::wstring>{L"Wells", L"Groves"}));
        // Wells now stands first, because Roads is the source and no longer listed; index 0 is
        // therefore still the layer chosen earlier.
        EXPECT_EQ(w.state(res::transfer_convert_dlg::output).current, 0);
        // The ID field keeps its choice by name: NONE, until NAME is chosen.
        EXPECT_EQ(w.state(res::transfer_convert_dlg::field).current, 1);
        w.choose(res::transfer_convert_dlg::field, L"NAME");
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.source_layer()->Name(), L"Roads");
    EXPECT_EQ(dialog.output_layer()->Name(), L"Wells");
    // The index of NAME in the table, after OBJECTID and SHAPE, and not its position 0 in the
    // list.
    EXPECT_EQ(dialog.id_field, 2);
    // Roads has no selection, so the tick that Parcels had at the start must not carry over.
    EXPECT_FALSE(dialog.use_selected);
}

// All four layers live in the same workspace, so a single edit session rules out each of them as
// an output.
TEST_F(GraphicsAndTransfer, TransferNeverOffersAnOutputBeingEdited)
{
    IWorkspaceEditPtr(gpkg_)->StartEditing(false);
    AnyFeatureLayer any;
    ui::dialog_driver driver;
    transfer_dialog dialog(nullptr, document_.get(), &any);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_TRUE(w.state(res::transfer_convert_dlg::output).items.empty());
        // OK is accepted without an output; the caller then finds a null output layer and -1 as
        // the field.
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.output_layer());
    EXPECT_EQ(dialog.id_field, -1);
    // Ends the session without saving; nothing was edited in it.
    IWorkspaceEditPtr(gpkg_)->StopEditing(false);
}

// Both dialogs use the same template, 15950, and differ through their classes. The polyline one is
// only constructed and asked for its type and help topic; the polygon one is run to the end.
TEST_F(GraphicsAndTransfer, ManyToOneDialogsDifferInTitleAndOutputType)
{
    // Admits simple points only, so Wells is listed and the multipoint layer Groves is not.
    ShapeTypes points{esriGeometryPoint};
    using points2polygon = velkor::dialog_impl<velkor::dialog<CPoints2PolygonDlg, HtmlHelp_tag, HtmlHelp_tag>, 15950>;
    using points2polyline = velkor::dialog_impl<velkor::dialog<CPoints2PolylineDlg, HtmlHelp_tag, HtmlHelp_tag>, 15950>;
    points2polygon polygon(nullptr, document_.get(), &points);
    points2polyline polyline(nullptr, document_.get(), &points);
    EXPECT_EQ(polygon.output_geometry_type, esriGeometryPolygon);
    EXPECT_EQ(polyline.output_geometry_type, esriGeometryPolyline);
    EXPECT_EQ(polyline.help_topic(), 14200u);
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Make One Polygon from Points");
        EXPECT_EQ(w.state(13201).items, std::vector<std::wstring>{L"Wells"});
        w.save_png(screenshot("conversion_dialog_15950"));
        // The output goes into the test's own package under a name not used there yet, so OK can
        // create it without asking.
        polygon.child.set_output(gpkg_path(L"hull"), 2);
        w.press(IDOK);
    });
    ASSERT_EQ(polygon.DoModal(), IDOK);
    EXPECT_EQ(polygon.output_dataset->ShapeType(), esriGeometryPolygon);
}

}  // namespace
}  // namespace velkor::test
