/*
 * Lets a test work the callout tool by mouse clicks at map coordinates and look at the elements
 * that result. SetUp leaves a drawn map with the layer in view; choose_tool must come next, since
 * click, preview and place_callout_at all work on the tool it stores. device_of turns a map
 * position into the pixel that click passes to the tool's mouse handlers. What a click led to is
 * read back from the tool's preview or from the map's graphics layer.
 */
#pragma once
// The desktop window with the product's extension and a GeoPackage layer
// "Sites" of three points whose NOTE values hold markup: the callout tool
// chosen from its bar, clicks on the map, the callouts placed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <filesystem>

#include "callout/callout_element.h"
#include "callout/callout_service.h"
#include "callout/icallout_tool.h"
#include "callout/layer_pattern_dlg.h"
#include "core/command_table.h"
#include "platform/framework/icommand.h"
#include "core/extension_access.h"
#include "core/extension_internal.h"
#include "platform/carto/display_transformation.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/imap.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/framework/map_canvas.h"
#include "tests/callout/callout_link_point.h"
#include "tests/support/dialog_driver.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {

class CalloutToolTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        // The tool is one of the bar's items that can be made.
        for (const std::wstring& note : start())
            EXPECT_EQ(note.find(L"CoolCalloutCmd"), std::wstring::npos) << testing::PrintToString(note);
        IWorkspacePtr gpkg = gdb::test::create_workspace(gdb::test::Kind::GeoPackage, dir_.path());
        ITablePtr sites = create_table(gpkg.get(), L"sites", esriGeometryPoint,
                                       {{L"NAME", esriFieldTypeString, 40}, {L"NOTE", esriFieldTypeString, 80}});
        add_rows(sites.get(),
                 {{"POINT (2 2)", {VARIANT(L"Alpha well"), VARIANT(L"<script>alert(1)</script>")}},
                  {"POINT (7 6)", {VARIANT(L"Beta spring"), VARIANT(L"<img src=\"http://example.invalid/x.png\">")}},
                  {"POINT (9 1)", {VARIANT(L"Gamma"), VARIANT(L"<a href=\"file:///etc/passwd\">open</a>")}}});
        layer_ = ILayerPtr(carto::make_feature_layer(IFeatureClassPtr(sites).get()));
        layer_->put_Name(L"Sites");
        map()->AddLayer(layer_.get());
        window_->show();
        window_->settle();
        // The view leaves room around the points (2 2), (7 6) and (9 1). It is set before any
        // click because device_of computes its pixels from it.
        window_->canvas()->navigation()->zoom_to({-2, -2, 14, 10});
        draw();
    }

    IMapPtr map() { return window_->document()->FocusMap(); }

    // Hands out the service of the running extension rather than one made for the test.
    CalloutService& service()
    {
        Private::IVelkorProExtensionInternalPtr own(get_extension());
        EXPECT_TRUE(own && own->callout_service());
        return *own->callout_service();
    }

    void draw() { window_->canvas()->finish_drawing(); }

    QPoint device_of(double x, double y)
    {
        // The view is read anew on each call, so a test may zoom between clicks. The casts below
        // cut off the fraction: 120.8 becomes pixel 120.
        const carto::ViewTransform view = window_->canvas()->navigation()->view();
        return QPoint(int(view.device_x(x)), int(view.device_y(y)));
    }

    // A left click of the map window's mouse on the chosen tool.
    void click(QPoint at)
    {
        // Button down and up come at the same point, which makes this a click and not a drag. The
        // drawing is finished before returning, so the caller can check the result at once.
        tool_->OnMouseDown(1, 0, at.x(), at.y());
        tool_->OnMouseUp(1, 0, at.x(), at.y());
        draw();
    }

    // The pattern typed into the layer's pattern dialog, kept for the layer.
    void set_pattern_through_dialog(const std::wstring& pattern)
    {
        ui::dialog_driver driver;
        bool opened = false;
        // The handler has to be registered before DoModal, which returns only once the dialog is
        // closed; the handler closes it with OK. `opened` shows that it really ran.
        driver.on_next_window([&](ui::window_probe& window) {
            opened = true;
            EXPECT_EQ(window.caption(), L"Layer callout pattern");
            window.type(res::layer_pattern_dlg::pattern_edit, pattern);
            window.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "callout_pattern_dialog.png");
            window.press(IDOK);
        });
        dialog_of<CLayerPatternDlg> dialog(static_cast<CDialog*>(nullptr));
        dialog.text = service().settings_for_layer(layer_).expressionPattern;
        // A failed assertion leaves only this helper, before the settings are stored; the calling
        // test goes on.
        ASSERT_EQ(dialog.DoModal(), IDOK);
        ASSERT_TRUE(opened);
        // The layer's settings are fetched and just two members changed, so the others keep their
        // values. The mode is set along with the text to select the expression pattern.
        LayerCalloutSettings settings = service().settings_for_layer(layer_);
        settings.expressionPattern = dialog.text;
        settings.patternMode = pattern_expression;
        service().set_settings(layer_, settings);
    }

    // The tool as the tool bar makes and clicks it.
    void choose_tool()
    {
        // The bar's action is only looked up and checked for being enabled. The tool itself is
        // created below from the class id in the command table, not by triggering the action.
        QAction* action = window_->command_bars().find(L"CalloutIdentify");
        ASSERT_TRUE(action);
        window_->command_bars().update();
        EXPECT_TRUE(action->isEnabled());
        const CommandRow* row = find_command_row(L"VelkorPro.CoolCalloutCmd");
        ASSERT_TRUE(row);
        ICommandPtr command(com::create_instance(com::guid_literal(row->clsid)));
        // The command is given the application before it is clicked, the order in which a tool bar
        // uses it.
        command->OnCreate(IUnknownPtr(&window_->application()));
        command->OnClick();
        // The command is kept through its tool interface; the check below fails if it has none.
        tool_ = command;
        ASSERT_TRUE(tool_);
        window_->canvas()->redraw();
        draw();
    }

    com::ptr<CCalloutElement> preview()
    {
        // Without a preview the element is null and the cast passes the null on, so callers can
        // test the result. An element of another class gives null as well.
        IElementPtr element = Private::ICalloutToolPtr(tool_)->preview();
        return com::ptr<CCalloutElement>(dynamic_cast<CCalloutElement*>(element.get()));
    }

    // The device point of a link of the callout, found as a user finds it.
    QPoint link_point(CCalloutElement& callout, const std::wstring& target)
    {
        return callout_link_point(callout, *window_->canvas(), target);
    }

    std::vector<com::ptr<CCalloutElement>> placed_callouts()
    {
        std::vector<com::ptr<CCalloutElement>> found;
        IGraphicsContainerPtr container(map()->BasicGraphicsLayer());
        // Starts the enumeration at the first element, wherever an earlier walk through the
        // container stopped.
        container->Reset();
        // Next ends the loop with null; elements that are not callouts are passed over.
        while (IElementPtr element = container->Next())
            if (auto* callout = dynamic_cast<CCalloutElement*>(element.get()))
                found.emplace_back(callout);
        return found;
    }

    // Clicks the feature, then the preview's pin; the placed callout.
    com::ptr<CCalloutElement> place_callout_at(double x, double y)
    {
        click(device_of(x, y));
        // The pointer is taken before the second click, because afterwards the tool is expected to
        // have no preview. It keeps the element alive for the caller.
        com::ptr<CCalloutElement> shown = preview();
        if (!shown)
            return nullptr;
        // The second click goes to the link "#convert" inside the preview, at the pixel where the
        // callout shows it.
        click(link_point(*shown, L"#convert"));
        EXPECT_FALSE(preview());
        return shown;
    }

    ILayerPtr layer_;
    // Empty until choose_tool has run.
    IToolPtr tool_;
};

}  // namespace velkor::test
