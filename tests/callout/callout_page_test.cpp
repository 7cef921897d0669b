// The "XCallout" page of the layer properties: its field rows taken from a
// real layer, the settings its choices make, and the page in the desktop
// window's layer properties, where the chosen fields and style make the
// callout the tool shows and come back with the saved document.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <QWidget>

#include <filesystem>
#include <memory>

#include "callout/callout_page_fields.h"
#include "callout/callout_property_page.h"
#include "core/exception.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/layer_properties.h"
#include "platform/ui/report_control.h"
#include "tests/callout/callout_desktop_fixture.h"

namespace velkor::test {
namespace {

namespace page = res::callout_page;
// Control id of the dialog's tab strip, used both to read the page titles and to switch pages.
constexpr int tabs = framework::layer_properties_ids::tabs;

// Packs a row's name and check mark into one string, so a checked NAME reads "NAME+" and a single
// vector comparison covers both the order and the marks.
std::vector<std::wstring> names_of(const std::vector<CalloutFieldRow>& rows)
{
    std::vector<std::wstring> names;
    for (const CalloutFieldRow& row : rows)
        names.push_back(row.name + (row.checked ? L"+" : L"-"));
    return names;
}

// Adds to the callout tool's fixture what the page tests need: a way to act inside the layer
// properties dialog while it is open, and a raster layer to set against the fixture's feature
// layer.
class CalloutPageTest : public CalloutToolTest {
protected:
    ui::report_control* field_list(ui::window_probe& window)
    {
        // The cast gives null when the control is absent or of another type, so callers assert the
        // result before using it.
        return dynamic_cast<ui::report_control*>(window.control(page::field_list));
    }

    // The layer's properties run with `step` on the shown dialog.
    void with_layer_properties(ILayer* layer, const std::function<void(ui::window_probe&, ui::dialog_driver&)>& step)
    {
        // The callback has to be registered before the dialog opens, because show_layer_properties
        // returns only to the check of opened. Each step therefore closes the dialog itself with
        // OK or Cancel. The lambda captures by reference, which holds because driver, opened and
        // step all outlive that call.
        ui::dialog_driver driver;
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& window) {
            opened = true;
            step(window, driver);
        });
        window_->show_layer_properties(layer);
        // Without this check a dialog that never appeared would leave the step's expectations
        // unrun and the test would pass.
        EXPECT_TRUE(opened);
    }

    // A small GeoTIFF added to the map; its layer.
    ILayerPtr add_raster()
    {
        const std::filesystem::path path = dir_.path() / "relief.tif";
        {
            // The inner scope matters: the dataset is closed at its end, which flushes the GeoTIFF
            // to disk before add_data opens it.
            GDALAllRegister();
            GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
            std::unique_ptr<GDALDataset> dataset(tiff->Create(path.c_str(), 8, 8, 1, GDT_Byte, nullptr));
            // Origin at 0, 8 with pixels of 1 unit and rows running downwards, so the 8 x 8 raster
            // covers 0 to 8 in both directions.
            double transform[6] = {0, 1, 0, 8, 0, -1};
            dataset->SetGeoTransform(transform);
        }
        EXPECT_TRUE(window_->add_data({path.wstring()}).empty());
        // The raster is recognised as the first layer that is not a feature layer, wherever
        // add_data placed it. Null means none was found, and the tests assert on that.
        for (long i = 0; i < map()->LayerCount(); ++i)
            if (!IFeatureLayerPtr(map()->Layer(i)))
                return map()->Layer(i);
        return nullptr;
    }
};

TEST_F(CalloutPageTest, RowsFollowTheLayersFieldsAliasesAndVisibility)
{
    // The same layer object queried for its fields, so the alias and the visibility set here are
    // what callout_field_rows reads next.
    ILayerFieldsPtr fields{layer_};
    ASSERT_TRUE(fields);
    fields->FieldInfo(fields->FindField(L"NAME"))->put_Alias(L"Site name");
    fields->FieldInfo(fields->FindField(L"NOTE"))->put_Visible(false);
    const std::vector<CalloutFieldRow> rows = callout_field_rows(layer_);
    // The shape is no callout field; the others in field order.
    EXPECT_EQ(names_of(rows), (std::vector<std::wstring>{L"OBJECTID+", L"NAME+", L"NOTE-"}));
    EXPECT_EQ(rows[1].caption, L"Site name");
    // NOTE was given no alias, so its caption is the field's own name. Being hidden only unticks
    // the row; it stays in the list.
    EXPECT_EQ(rows[2].caption, L"NOTE");
    EXPECT_FALSE(rows[0].is_text);
    EXPECT_TRUE(rows[1].is_text);
    EXPECT_EQ(rows[1].kind, field_text);

    // A row made by hand with only the raster flag set, enough to ask which kinds it offers.
    CalloutFieldRow raster;
    raster.is_raster = true;
    // Each kind is its label with the number stored for it. A text field can be plain text or an
    // active link, a field that is not text only plain text, and a raster only a picture.
    const std::vector<std::pair<std::wstring, std::int32_t>> text_kinds{{L"Text", 0}, {L"Active Link", 1}};
    EXPECT_EQ(callout_kinds_for(rows[1]), text_kinds);
    EXPECT_EQ(callout_kinds_for(rows[0]), (std::vector<std::pair<std::wstring, std::int32_t>>{{L"Text", 0}}));
    EXPECT_EQ(callout_kinds_for(raster), (std::vector<std::pair<std::wstring, std::int32_t>>{{L"Picture", 2}}));
}

// Stored fields come first, checked and in their stored order; the remaining rows follow unchecked
// in field order. Storing NOTE and OBJECTID thus gives NOTE+, OBJECTID+, NAME-.
TEST_F(CalloutPageTest, StoredFieldsOrderTheRowsAndMovesStopAtTheEnds)
{
    struct Case {
        std::vector<std::wstring> stored;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {{L"NOTE", L"OBJECTID"}, {L"NOTE+", L"OBJECTID+", L"NAME-"}},
        // A stored field the layer no longer has is left out.
        {{L"GONE", L"NAME"}, {L"NAME+", L"OBJECTID-", L"NOTE-"}},
        {{}, {L"OBJECTID-", L"NAME-", L"NOTE-"}},
    };
    for (const Case& c : cases) {
        // The rows are fetched again for each case because apply_stored_fields reorders and
        // re-marks them in place. They start out checked, so the case with nothing stored shows
        // that the marks are really cleared.
        std::vector<CalloutFieldRow> rows = callout_field_rows(layer_);
        std::vector<CalloutField> stored;
        for (const std::wstring& name : c.stored)
            stored.push_back({LOGFONTW{}, 0x0000FF, name, name, field_text});
        apply_stored_fields(rows, stored);
        EXPECT_EQ(names_of(rows), c.rows) << testing::PrintToString(c.stored);
    }

    std::vector<CalloutFieldRow> rows = callout_field_rows(layer_);
    // Row 0 cannot go up and row 2 of three cannot go down. A refused move returns false and
    // leaves the order as it was, which the next comparison confirms.
    EXPECT_FALSE(move_row(rows, 0, -1));
    EXPECT_FALSE(move_row(rows, 2, 1));
    EXPECT_EQ(names_of(rows), (std::vector<std::wstring>{L"OBJECTID+", L"NAME+", L"NOTE+"}));
    // A move by -1 swaps the row with the one above it: NOTE goes from place 2 to place 1 and NAME
    // takes its place.
    EXPECT_TRUE(move_row(rows, 2, -1));
    EXPECT_EQ(names_of(rows), (std::vector<std::wstring>{L"OBJECTID+", L"NOTE+", L"NAME+"}));
}

TEST_F(CalloutPageTest, IncompleteChoicesAreRefusedWithThePagesMessages)
{
    const CalloutStyle exotic{0x00FFFF00, 0x0000FFFF, 0x0000FF00, 6, 0, L"Exotic"};
    struct Case {
        std::int32_t mode;
        std::wstring expression;
        std::wstring pattern_field;
        std::wstring refusal;  // empty: accepted
    };
    // The refusals are compared to the letter, so a change to the page's wording has to be made
    // here too. Each pattern mode is tried without and with the one input it needs; the field list
    // needs neither.
    const Case cases[] = {
        {pattern_field_list, L"", L"", L""},
        {pattern_expression, L"", L"", L"User pattren not defined"},
        {pattern_expression, L"<b>%%FIELD(NAME)%%</b>", L"", L""},
        {pattern_from_field, L"", L"", L"Pattern field not selected"},
        {pattern_from_field, L"", L"NOTE", L""},
    };
    for (const Case& c : cases) {
        CalloutPageChoice choice;
        choice.mode = c.mode;
        choice.rows = callout_field_rows(layer_);
        // With OBJECTID unchecked, two of the three rows remain, which gives the field count of 2
        // and NAME as the first stored field.
        choice.rows[0].checked = false;
        choice.expression = c.expression;
        choice.pattern_field = c.pattern_field;
        // The choice keeps only a pointer, so the style must live as long as the choice is used.
        choice.style = &exotic;
        // Both outcomes are checked. If settings come back, the case must have an empty refusal;
        // if an exception comes, its message must equal the refusal, so an unexpected one fails
        // against the empty string.
        try {
            const LayerCalloutSettings settings = callout_settings_of(choice);
            EXPECT_EQ(c.refusal, L"");
            EXPECT_EQ(settings.patternMode, c.mode);
            EXPECT_EQ(settings.expressionPattern, c.expression);
            EXPECT_EQ(settings.patternField, c.pattern_field);
            EXPECT_EQ(settings.style.name, L"Exotic");
            // Only the field-list mode stores fields: the checked rows in their order.
            ASSERT_EQ(settings.fields.size(), c.mode == pattern_field_list ? 2u : 0u);
            if (c.mode == pattern_field_list) {
                EXPECT_EQ(settings.fields[0].fieldName, L"NAME");
            }
        } catch (const exception& error) {
            EXPECT_EQ(error.message(), c.refusal) << c.mode;
        }
    }
}

TEST_F(CalloutPageTest, ThePageObjectAppliesToFeatureLayersAndShowsOnce)
{
    // One object serves as both the page and its context, so both interfaces are queried from the
    // same instance.
    IUnknownPtr made = com::create_instance(CLSID_CalloutCOMPropertyPage);
    IPropertyPagePtr property_page{made};
    IPropertyPageContextPtr context{made};
    ASSERT_TRUE(property_page && context);
    EXPECT_EQ(context->Priority(), 50);
    ILayerPtr raster = add_raster();
    ASSERT_TRUE(raster);
    // One feature layer among the objects is enough, even beside a raster. A raster alone or an
    // empty selection gets no page.
    EXPECT_TRUE(context->Applies({IUnknownPtr(layer_.get())}));
    EXPECT_FALSE(context->Applies({IUnknownPtr(raster.get())}));
    EXPECT_TRUE(context->Applies({IUnknownPtr(raster.get()), IUnknownPtr(layer_.get())}));
    EXPECT_FALSE(context->Applies({}));

    // The objects are handed over before the page is shown, as the page takes its layer from them.
    property_page->SetObjects({IUnknownPtr(layer_.get())});
    EXPECT_EQ(property_page->GetPageInfo().title, L"XCallout");
    EXPECT_GT(property_page->GetPageInfo().width, 300);
    // Nothing is applied before the page is shown.
    EXPECT_NO_THROW(property_page->Apply());
    // Apply without a window must leave the layer without settings, not store a set of defaults
    // for it.
    EXPECT_FALSE(service().has_settings(layer_));
    // The holder is the parent of the page's window and is declared first so that it is alive from
    // Activate to Deactivate.
    QWidget holder;
    ASSERT_TRUE(property_page->Activate(&holder));
    // A second Activate while the window exists must throw E_UNEXPECTED. The failure line is
    // reached only if it returns normally.
    try {
        property_page->Activate(&holder);
        ADD_FAILURE() << "a second window was made";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_UNEXPECTED);
    }
    // Filling the controls on showing must not count as a change by the user, nor must the refused
    // second Activate.
    EXPECT_FALSE(property_page->IsPageDirty());
    // Activate and Deactivate pair up: the first call here ends the one successful Activate, and
    // the next has no window left to close, so it throws.
    property_page->Deactivate();
    EXPECT_THROW(property_page->Deactivate(), _com_error);
}

// Follows one choice all the way: made in the dialog, stored for the layer, shown by the tool,
// saved with the document and shown again by the page of the reopened layer.
TEST_F(CalloutPageTest, ChosenFieldsAndStyleMakeTheCalloutAndComeBackWithTheDocument)
{
    with_layer_properties(layer_, [&](ui::window_probe& window, ui::dialog_driver&) {
        EXPECT_EQ(window.state(tabs).items, (std::vector<std::wstring>{L"General", L"XCallout"}));
        window.choose(tabs, 1);
        ui::report_control* list = field_list(window);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->records().size(), 3u);
        EXPECT_EQ(list->records()[2]->items[1].text, L"NOTE");
        EXPECT_TRUE(window.state(page::use_field_list).checked);
        EXPECT_EQ(window.state(page::style).current, 0);
        // Only text fields can hold a pattern, so OBJECTID is missing from this list though it has
        // a row above.
        EXPECT_EQ(window.state(page::pattern_field).items, (std::vector<std::wstring>{L"NAME", L"NOTE"}));
        // A click in column 0 flips the check mark. Rows 0 and 2 are OBJECTID and NOTE, which
        // leaves NAME as the only checked field.
        list->ClickCell(list->records()[0].get(), 0);
        list->ClickCell(list->records()[2].get(), 0);
        window.choose(page::style, L"Exotic");
        window.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "callout_layer_page.png");
        window.press(IDOK);
        EXPECT_FALSE(window.is_open());
    });
    // Closing with OK must both store the settings and mark the document changed, since they are
    // saved with it.
    ASSERT_TRUE(service().has_settings(layer_));
    EXPECT_TRUE(IDocumentDirty2Ptr(window_->document())->IsDirty());

    // The tool has to be active before the click; the map position 2, 2 is turned into a window
    // pixel and the callout found there is the preview.
    choose_tool();
    click(device_of(2, 2));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    const std::wstring text = shown->body().plain_text();
    EXPECT_NE(text.find(L"NAME"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Alpha well"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"alert(1)"), std::wstring::npos) << text;
    // OBJECTID was unticked in the dialog, so not even its caption may appear.
    EXPECT_EQ(text.find(L"OBJECTID"), std::wstring::npos) << text;
    EXPECT_EQ(shown->style().name, L"Exotic");

    const std::filesystem::path file = dir_.path() / "page.mxd";
    window_->application().SaveAsDocument(file.wstring(), false);
    // A new document comes between saving and opening, so the settings found afterwards must have
    // come from the file.
    ASSERT_TRUE(window_->application().NewDocument(false, L""));
    ASSERT_TRUE(window_->application().OpenDocument(file.wstring()));
    // The layer is fetched again from the map, because the settings are to be looked up for the
    // reopened document's layer, not for layer_.
    ILayerPtr reopened = map()->Layer(0);
    ASSERT_TRUE(service().has_settings(reopened));
    const LayerCalloutSettings settings = service().settings_for_layer(reopened);
    ASSERT_EQ(settings.fields.size(), 1u);
    EXPECT_EQ(settings.fields[0].fieldName, L"NAME");
    EXPECT_EQ(settings.style.name, L"Exotic");

    // The page shows the stored choice again: the stored field first and
    // checked, the others after it.
    with_layer_properties(reopened, [&](ui::window_probe& window, ui::dialog_driver&) {
        window.choose(tabs, 1);
        ui::report_control* list = field_list(window);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->records().size(), 3u);
        EXPECT_EQ(list->records()[0]->items[1].text, L"NAME");
        EXPECT_TRUE(list->records()[0]->items[0].checked);
        EXPECT_FALSE(list->records()[1]->items[0].checked);
        EXPECT_FALSE(list->records()[2]->items[0].checked);
        const ui::control_state style = window.state(page::style);
        // A list without a selection could report a negative index, which the cast below would
        // turn into a huge one, so this is asserted first.
        ASSERT_GE(style.current, 0);
        EXPECT_EQ(style.items[static_cast<std::size_t>(style.current)], L"Exotic");
        window.press(IDCANCEL);
    });
}

TEST_F(CalloutPageTest, ARasterLayerHasNoCalloutPage)
{
    ILayerPtr raster = add_raster();
    ASSERT_TRUE(raster);
    // The dialog still opens for a raster, but with its general page only, in line with Applies
    // refusing a raster alone.
    with_layer_properties(raster, [&](ui::window_probe& window, ui::dialog_driver&) {
        EXPECT_EQ(window.state(tabs).items, (std::vector<std::wstring>{L"General"}));
        window.press(IDCANCEL);
    });
}

TEST_F(CalloutPageTest, AnEmptyExpressionKeepsTheDialogOpenAndStoresNothing)
{
    with_layer_properties(layer_, [&](ui::window_probe& window, ui::dialog_driver& driver) {
        window.choose(tabs, 1);
        // Expression mode is switched on with no expression entered, the same incomplete choice
        // that callout_settings_of refuses.
        window.tick(page::use_expression);
        window.press(IDOK);
        // A refused OK leaves the dialog open on the callout page, so the user can complete the
        // choice. Cancel below then ends it, and nothing may have been stored on the way.
        EXPECT_TRUE(window.is_open());
        EXPECT_EQ(driver.last_message(), L"User pattren not defined");
        EXPECT_EQ(window.state(tabs).current, 1);
        window.press(IDCANCEL);
    });
    EXPECT_FALSE(service().has_settings(layer_));
}

TEST_F(CalloutPageTest, ThePropertiesLinkOpensTheLayersCalloutPage)
{
    LayerCalloutSettings settings;
    settings.patternMode = pattern_expression;
    settings.expressionPattern = L"<a href=\"#prop\">Callout settings</a> %%FIELD(NAME)%%";
    // The settings must be in place before the click, because the preview is built from the
    // layer's pattern at that moment.
    service().set_settings(layer_, settings);
    choose_tool();
    click(device_of(2, 2));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    // The pixel is worked out from the callout while it is shown, since it depends on where the
    // body lies on the map.
    const QPoint link = link_point(*shown, L"#prop");
    ui::dialog_driver driver;
    bool opened = false;
    // Registered before the click on the link, as it is the click that opens the dialog here and
    // not with_layer_properties.
    driver.on_next_window([&](ui::window_probe& window) {
        opened = true;
        const ui::control_state shown_tabs = window.state(tabs);
        ASSERT_EQ(shown_tabs.items.size(), 2u);
        ASSERT_GE(shown_tabs.current, 0);
        // The dialog must open on the callout page itself and not on the first tab, with the
        // stored expression mode ticked.
        EXPECT_EQ(shown_tabs.items[static_cast<std::size_t>(shown_tabs.current)], L"XCallout");
        EXPECT_TRUE(window.state(page::use_expression).checked);
        window.press(IDCANCEL);
    });
    click(link);
    EXPECT_TRUE(opened);
    // Following the link also takes the preview away.
    EXPECT_FALSE(preview());
}

}  // namespace
}  // namespace velkor::test
