// Templates laid out for real features: details per feature, group bands,
// page breaks, headers and footers, running totals and visibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/ui/scripted_answers.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"

namespace {

using namespace report_test;

// Lays out small templates over the fixture's parcels, wells and roads and checks what lands on
// which page. A test hands in features by layer index, opens a template written on the spot or
// read from the data folder, then reads back either the written document as named texts or the
// layout's placed rectangles. Features have to be handed in first, because opening a template
// already lays it out. Message boxes are counted by a scripted_answers object, which must exist
// before the open it watches. The last tests drive the exported manager functions and the script
// host's limits.
class LayoutTest : public ReportFixture {
protected:
    // The script host is reached through a static Instance, so it is closed with each test. This
    // body runs before the base fixture's destructor, while the fixture's own members still exist.
    ~LayoutTest() override { CLxScriptHost::Close(); }

    // Goes through the written document instead of the layout's placed items, so a test sees
    // scripts as their final text and hidden items left out.
    std::vector<RenderedPage> pages_of(CLxReportSection& report)
    {
        auto document = report.Layout().WriteRenderedReport(report);
        return rendered_pages(*document);
    }
};

// A report whose rows are `row` high, with optional report footer height.
std::string rows_template(int row, int report_footer, const std::string& extra_row_items = {})
{
    // The scripts sit in XML attributes, so their quotes and ampersands are written as entities.
    // The header's script arrives as "H" & Page and the footer's as Page & "/" & PageCount, which
    // on page 2 of 3 gives "H2" and "2/3". Extra items go inside the detail, beside the row, and
    // so repeat with each feature.
    std::string text = R"(<lx_report pagewidth="595" pageheight="841">
  <lx_pgheader><lx_script name="head" left="0" top="0" width="100" height="20" script="&quot;H&quot; &amp; Page"/></lx_pgheader>
  <lx_page><lx_detail type="features">
    <lx_field name="row" field="FEATURENAME" left="0" top="0" width="100" height=")" +
        std::to_string(row) + R"("/>)" + extra_row_items + R"(
  </lx_detail></lx_page>
  <lx_pgfooter><lx_script name="foot" left="0" top="0" width="100" height="20" script="Page &amp; &quot;/&quot; &amp; PageCount"/></lx_pgfooter>)";
    // With a height of 0 the band is left out altogether, so a search for "end" finds nothing
    // instead of an item without height.
    if (report_footer > 0)
        text += R"(<lx_rpfooter><lx_label name="end" text="End" left="0" top="0" width="100" height=")" +
            std::to_string(report_footer) + R"("/></lx_rpfooter>)";
    return text + "</lx_report>";
}

// Rows of 300 go two to a page, since a third would need 900 of the 721. The third page then has
// 121 left: a report footer of 100 fits there, while one of 200 moves to a fourth page without
// rows. Six rows of 120 take 720 and just fit on one page.
TEST_F(LayoutTest, RowsFlowOntoPagesWithHeadersAndFootersOnEach)
{
    hand_in({0, 1, 2});  // six features
    const struct {
        int row, report_footer;
        // The length of the outer list is also the expected page count, and an empty inner list is
        // a page without rows.
        std::vector<std::vector<std::wstring>> rows;  // per page
        int footer_page;  // page of the report footer, 0 for none
    } cases[] = {
        // body: 841 - 40 - 20 (header) - 20 (footer) - 40 = 721
        {300, 0, {{L"Parcel North", L"Parcel East"}, {L"Parcel South", L"Well A"}, {L"Well B", L"Main Road"}}, 0},
        {300, 100, {{L"Parcel North", L"Parcel East"}, {L"Parcel South", L"Well A"}, {L"Well B", L"Main Road"}}, 3},
        {300, 200, {{L"Parcel North", L"Parcel East"}, {L"Parcel South", L"Well A"}, {L"Well B", L"Main Road"}, {}}, 4},
        {120, 0, {{L"Parcel North", L"Parcel East", L"Parcel South", L"Well A", L"Well B", L"Main Road"}}, 0},
    };
    for (const auto& c : cases) {
        auto& report = open(write_template("rows.xml", rows_template(c.row, c.report_footer)));
        const auto pages = pages_of(report);
        // Has to stop the test on a mismatch, because the loop below indexes c.rows by page.
        ASSERT_EQ(pages.size(), c.rows.size()) << c.row << " " << c.report_footer;
        EXPECT_EQ(report.PageCount(), static_cast<int>(c.rows.size()));
        for (std::size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(texts_named(pages[n], L"row"), c.rows[n]);
            // Page counts from 1 in the scripts, while n counts from 0.
            const std::wstring number = std::to_wstring(n + 1);
            // Comparing with a list of one also proves that the header is written once on the
            // page, not just that its text is right.
            EXPECT_EQ(texts_named(pages[n], L"head"), std::vector<std::wstring>{L"H" + number});
            EXPECT_EQ(texts_named(pages[n], L"foot"),
                      std::vector<std::wstring>{number + L"/" + std::to_wstring(c.rows.size())});
            // The comparison turns into 1 on the page that should hold the report footer and 0
            // elsewhere. A footer_page of 0 matches no page, as n + 1 starts at 1.
            EXPECT_EQ(texts_named(pages[n], L"end").size(), static_cast<std::size_t>(c.footer_page == int(n) + 1));
        }
    }
}

// Checks page coordinates, with the top margin of 40 and the header of 20 included. The first row
// lies at 60, the next two follow at steps of 100, and the report footer starts where the third
// row ends, at 360.
TEST_F(LayoutTest, PlacedItemsSitBelowTheHeadersAndTheReportFooterBelowTheLastRow)
{
    hand_in({0});
    auto& report = open(write_template("rows.xml", rows_template(100, 30)));
    const auto& page = report.Layout().Pages().at(0);
    std::vector<double> row_tops;
    // Stays at -1 if the report footer is not placed, which fails the comparison below.
    double end_top = -1;
    for (const auto& placed : page) {
        if (placed.item->Name() == L"row")
            row_tops.push_back(placed.rect.top);
        if (placed.item->Name() == L"end")
            end_top = placed.rect.top;
    }
    EXPECT_EQ(row_tops, (std::vector<double>{60, 160, 260}));
    EXPECT_EQ(end_top, 360);
}

// PageCount is not known until the rows have been broken into pages, yet a script in the body of
// page 1 must already read "1 of 3". The script item is as high as the row beside it, so two of
// them fall on each of the three pages.
TEST_F(LayoutTest, BodyScriptsSeeTheirOwnPage)
{
    hand_in({0, 1, 2});
    auto& report = open(write_template(
        "rows.xml",
        rows_template(
            300, 0,
            R"(<lx_script name="where" left="100" top="0" width="100" height="300" script="Page &amp; &quot; of &quot; &amp; PageCount"/>)")));
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(texts_named(pages[n], L"where"), std::vector<std::wstring>(2, std::to_wstring(n + 1) + L" of 3"));
}

// The visible expression is worked out for each feature, and here it holds for the wells but not
// for the parcels. The five rows fall as North and East, South and Well A, then Well B, so the
// label is missing from page 1 and appears once on each of the others.
TEST_F(LayoutTest, HiddenItemsTakeRoomButAreNotWritten)
{
    hand_in({0, 1});
    auto& report = open(write_template(
        "rows.xml",
        rows_template(
            300, 0,
            R"(<lx_label name="pointonly" text="a point" visible="FType = 1" left="100" top="0" width="100" height="300"/>)")));
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 3u);
    // A hidden item leaves no element in the document, not even one with an empty text.
    EXPECT_TRUE(texts_named(pages[0], L"pointonly").empty());
    EXPECT_EQ(texts_named(pages[1], L"pointonly").size(), 1u);  // Well A
    EXPECT_EQ(texts_named(pages[2], L"pointonly").size(), 1u);  // Well B
}

// The f_ totals start again with each layer's group, while the g_ totals run over the whole
// report: 3 + 2 + 1 gives 6 features.
TEST_F(LayoutTest, GroupBandsAndRunningTotals)
{
    hand_in({0, 1, 2});
    auto& report = open(data_folder() / "summary_by_layer.xml");
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    EXPECT_EQ(texts_named(page, L"grouptitle"), (std::vector<std::wstring>{L"parcels", L"wells", L"roads"}));
    EXPECT_EQ(texts_named(page, L"f_count"), (std::vector<std::wstring>{L"3", L"2", L"1"}));
    // parcel areas 5000, 3200 and 3600 square metres; points and lines add nothing
    EXPECT_EQ(texts_named(page, L"f_area"), (std::vector<std::wstring>{L"11,800.00", L"0.00", L"0.00"}));
    EXPECT_EQ(texts_named(page, L"g_count"), std::vector<std::wstring>{L"6"});
    EXPECT_EQ(texts_named(page, L"g_area"), std::vector<std::wstring>{L"11,800.00"});
    // a layer's footer comes before the next layer's header
    std::vector<std::wstring> order;
    // Relies on the page listing its items in the order the bands were laid out. A footer printed
    // after the next layer's header would put "wells" before "3".
    for (const auto& item : page)
        if (item.name == L"grouptitle" || item.name == L"f_count")
            order.push_back(item.text);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"parcels", L"3", L"wells", L"2", L"roads", L"1"}));
}

// The sum restarts on each page: two parcels of five vertices give 10, and the third alone gives
// 5, where a sum that ran on would show 15. The average does not restart and stays at 5, as 10 / 2
// and then 15 / 3.
TEST_F(LayoutTest, PageTotalsCoverTheirPage)
{
    hand_in({0});
    auto& report = open(write_template("totals.xml", R"(<lx_report>
      <lx_page><lx_detail type="features"><lx_field name="v" field="PTCOUNT" left="0" top="0" width="50" height="300"/></lx_detail></lx_page>
      <lx_pgfooter><lx_totalfield name="sum" field="v" function="sum" resettype="page" left="0" top="0" width="50" height="20"/>
        <lx_totalfield name="avg" field="v" function="average" resettype="never" left="60" top="0" width="50" height="20"/></lx_pgfooter>
    </lx_report>)"));
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 2u);  // two rows of 300 fit the body of 741, three do not
    // every parcel has five vertices; sums are reals, shown in the free form
    EXPECT_EQ(texts_named(pages[0], L"sum"), std::vector<std::wstring>{L"10.000000"});
    EXPECT_EQ(texts_named(pages[1], L"sum"), std::vector<std::wstring>{L"5.000000"});
    EXPECT_EQ(texts_named(pages[0], L"avg"), std::vector<std::wstring>{L"5.000000"});
    EXPECT_EQ(texts_named(pages[1], L"avg"), std::vector<std::wstring>{L"5.000000"});
}

// Nests the details three deep. Each well lists its name, then its one part with that part's one
// point, and then its attribute fields. The points detail lies inside the geometry detail, while
// the fields detail is its sibling and so follows after the points.
TEST_F(LayoutTest, NestedDetailsListPartsPointsAndFields)
{
    hand_in({1});  // the wells
    auto& report = open(write_template("nested.xml", R"(<lx_report>
      <lx_page><lx_detail type="features">
        <lx_field name="f" field="FEATURENAME" left="0" top="0" width="50" height="10"/>
        <lx_detail type="geometry" fromcurpos="true"><lx_field name="g" field="type" left="0" top="0" width="50" height="10"/>
          <lx_detail type="points" fromcurpos="true"><lx_field name="x" field="X" left="0" top="0" width="50" height="10"/>
            <lx_field name="z" field="Z" left="60" top="0" width="50" height="10"/></lx_detail></lx_detail>
        <lx_detail type="fields" fromcurpos="true"><lx_field name="n" field="FIELD_NAME" left="0" top="0" width="50" height="10"/>
          <lx_field name="val" field="field_value" left="60" top="0" width="50" height="10"/></lx_detail>
      </lx_detail></lx_page></lx_report>)"));
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts_named(pages[0], L"f"), (std::vector<std::wstring>{L"Well A", L"Well B"}));
    EXPECT_EQ(texts_named(pages[0], L"g"), (std::vector<std::wstring>{L"Point", L"Point"}));
    EXPECT_EQ(texts_named(pages[0], L"x"), (std::vector<std::wstring>{L"30.000000", L"150.000000"}));
    // A Z that is not there is written as N/A, so it cannot be mistaken for a height of 0.
    EXPECT_EQ(texts_named(pages[0], L"z"), (std::vector<std::wstring>{L"N/A", L"N/A"}));
    // The four fields come once for each well, in the table's order, which makes eight names.
    EXPECT_EQ(texts_named(pages[0], L"n"),
              (std::vector<std::wstring>{L"OBJECTID", L"NAME", L"OWNER", L"VALUE", L"OBJECTID", L"NAME", L"OWNER",
                                         L"VALUE"}));
    // Index 1 is the second field of the first well, its NAME.
    EXPECT_EQ(texts_named(pages[0], L"val")[1], L"Well A");
}

// A row of 2000 can't fit on a page however it is moved, so the layout has to cut it and go on.
// Three parcels give three pages with one row each, not an endless search for room.
TEST_F(LayoutTest, AnItemTallerThanThePageGoesAloneOnItsPage)
{
    hand_in({0});
    auto& report = open(write_template("tall.xml", R"(<lx_report>
      <lx_page><lx_detail type="features"><lx_field name="r" field="FEATURENAME" left="0" top="0" width="50" height="2000"/></lx_detail></lx_page>
    </lx_report>)"));
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages)
        EXPECT_EQ(texts_named(page, L"r").size(), 1u);
    // The template has no header, so the first item placed on the first page is the tall row
    // itself.
    EXPECT_TRUE(report.Layout().Pages()[0][0].clipped);
}

// A short item beside a tall one: the page after the cut starts at the top
// of the tall one, so nothing is drawn above the body.
TEST_F(LayoutTest, AShortItemBesideATallOneAcrossTheCutKeepsBothInTheBody)
{
    // The third row covers 600 to 900 of the running height and its label 710 to 730, so the cut
    // at 721 goes through both. The next page must start at 600. If it started at the label's 710,
    // the row would be placed at 60 - 110 = -50, above the body.
    hand_in({0});  // three parcels, rows of 300 in a body of 721
    auto& report = open(write_template(
        "beside.xml",
        rows_template(300, 0, R"(<lx_label name="short" text="s" left="100" top="110" width="50" height="20"/>)")));
    const auto& pages = report.Layout().Pages();
    ASSERT_EQ(pages.size(), 2u);
    const double body_top = 60;  // margin 40 and the page header 20
    std::map<std::wstring, double> tops;
    for (const auto& placed : pages[1]) {
        const std::wstring name = placed.item->Name();
        if (name != L"row" && name != L"short")
            continue;  // the page header and footer
        EXPECT_GE(placed.rect.top, body_top) << placed.item->Name();
        tops[name] = placed.rect.top;
    }
    // Looking up a name that was not placed gives 0, so a missing item fails here as well.
    EXPECT_EQ(tops[L"row"], body_top);
    EXPECT_EQ(tops[L"short"], body_top + 110);
}

// Calculated fields run their expression as written, one character or many
// hundreds, and an empty one shows a blank.
TEST_F(LayoutTest, ExpressionsRunAsWrittenWhateverTheirLength)
{
    hand_in({1});  // two wells
    // Without the entities this comes to 3 characters and 70 times 6 more, 423 in all, well over
    // the 260 of the case's name.
    std::string long_expression = "&quot;x&quot;";
    for (int i = 0; i < 70; ++i)
        long_expression += " &amp; &quot;y&quot;";
    const struct {
        const char* what;
        std::string script;
        std::wstring text;
    } cases[] = {
        {"one character", "7", L"7"},
        {"empty", "", L" "},
        {"over 260 characters", long_expression, L"x" + std::wstring(70, L'y')},
    };
    for (const auto& c : cases) {
        // Made anew for each case and before the open, so that it holds the boxes of this layout
        // alone.
        ui::scripted_answers answers;
        auto& report = open(write_template("calc.xml", R"(<lx_report><lx_page><lx_detail type="features">
            <lx_script name="calc" left="0" top="0" width="100" height="20" script=")" +
                                                              c.script + R"("/></lx_detail></lx_page></lx_report>)"));
        const auto pages = pages_of(report);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        // The detail runs once for each of the two wells, so the same text is expected twice.
        EXPECT_EQ(texts_named(pages[0], L"calc"), std::vector<std::wstring>(2, c.text)) << c.what;
        EXPECT_TRUE(answers.shown().empty()) << c.what;
    }
}

// The filter of a data set stays inside its brackets: a query that tries to
// reach out of them reports its fault and lists nothing.
TEST_F(LayoutTest, ADataSetQueryIsAFilterOfItsOwn)
{
    hand_in({0});
    const struct {
        const char* what;
        // Written into an XML attribute as it stands, so comparison signs have to be given as
        // entities.
        std::string query;
        std::vector<std::wstring> rows;
        bool fails;
    } cases[] = {
        {"a filter", "VALUE &gt; 1000", {L"Parcel North", L"Parcel South"}, false},
        {"a filter in its own brackets", "(VALUE &gt; 1000) AND (VALUE &lt; 2000)", {L"Parcel North"}, false},
        {"breaking out of the brackets", "VALUE &gt; 1000) OR (1 = 1", {}, true},
        {"a second statement", "VALUE &gt; 1000; DELETE FROM parcels", {}, true},
        {"a comment swallowing the rest", "VALUE &gt; 1000 -- ", {}, true},
    };
    for (const auto& c : cases) {
        ui::scripted_answers answers;
        auto& report = open(write_template("filtered.xml", R"(<lx_report><lx_page>
            <lx_detail type="dataset"><lxp_datasource dataset="parcels" query=")" +
                                                                  c.query + R"("/>
            <lx_field name="r" field="NAME" left="0" top="0" width="90" height="10"/></lx_detail>
          </lx_page></lx_report>)"));
        // Gathered over the pages, so the check depends on the rows listed and their order but not
        // on where the pages break.
        std::vector<std::wstring> rows;
        for (const auto& page : pages_of(report))
            for (const auto& text : texts_named(page, L"r"))
                rows.push_back(text);
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(!answers.shown().empty(), c.fails) << c.what;
    }
    // The second statement in the cases above must not have been run: the table still holds its
    // three parcels.
    EXPECT_EQ(ITablePtr(parcel_class_)->RowCount(nullptr), 3);
}

// There are two outcomes. Text that can't be parsed leaves the previous report open, while a
// well-formed template with a fault in its content replaces it and lists no rows. In the "no body
// room" case the margins take 80 of the height of 100 and the header another 80, so 60 is missing.
TEST_F(LayoutTest, BadTemplatesShowTheirMessageAndOpenNothing)
{
    hand_in({0});
    auto& report = open(data_folder() / "feature_list.xml");
    const int pages_before = report.PageCount();
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<std::wstring, std::wstring>> boxes;  // caption, text
        // True where the template opened before the bad one must still be the open report.
        bool keeps_previous;
    } cases[] = {
        {"not XML", "this is { not xml", {{L"COM ERROR", L"Unknown error!"}}, true},
        {"unbalanced", "<lx_report><lx_page></lx_report>", {{L"COM ERROR", L"Unknown error!"}}, true},
        {"no body room",
         R"(<lx_report pageheight="100"><lx_pgheader><lx_label left="0" top="0" width="10" height="80"/></lx_pgheader></lx_report>)",
         {{L"COM ERROR", L""}},
         false},
        {"missing data source",
         R"(<lx_report><lx_page><lx_detail type="dataset"><lxp_datasource/><lx_label name="r" text="row" left="0" top="0" width="9" height="9"/></lx_detail></lx_page></lx_report>)",
         {{L"LxReport", L"Table name not defened"}, {L"COM ERROR", L"Unknown error!"}},
         false},
        {"unknown table",
         R"(<lx_report><lx_page><lx_detail type="dataset"><lxp_datasource dataset="nowhere"/><lx_label name="r" text="row" left="0" top="0" width="9" height="9"/></lx_detail></lx_page></lx_report>)",
         {{L"LxReport", L"Table name not defened"}, {L"COM ERROR", L"Unknown error!"}},
         false},
        {"unknown group field",
         R"(<lx_report><lx_page><lx_detail type="features"><lx_grpheader field="NOPE"/></lx_detail></lx_page></lx_report>)",
         {{L"COM ERROR", L""}},
         false},
    };
    for (const auto& c : cases) {
        // Opened again for each case, so there is a good report to keep. It comes before the
        // answers object, so that its own opening adds nothing to the boxes counted.
        open(data_folder() / "feature_list.xml");
        ui::scripted_answers answers;
        auto& after = open(write_template("bad.xml", c.text));
        const auto shown = answers.shown();
        // Stops the test when the counts differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(shown.size(), c.boxes.size()) << c.what;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].caption, c.boxes[i].first) << c.what;
            // An empty expected text means that just the caption is compared.
            if (!c.boxes[i].second.empty()) {
                EXPECT_EQ(shown[i].text, c.boxes[i].second) << c.what;
            }
        }
        if (c.keeps_previous) {
            EXPECT_EQ(after.TemplatePath().find(L"feature_list.xml") != std::wstring::npos, true) << c.what;
            EXPECT_EQ(after.PageCount(), pages_before);
        } else {
            // The new report may have pages, but none of them may show the row label "r".
            for (const auto& page : pages_of(after))
                EXPECT_TRUE(texts_named(page, L"r").empty()) << c.what;
        }
    }
}

// Laying out can come to the same faulty data set more than once, on a second pass for page
// numbers or once for each parcel. The user must still see a single pair of boxes: the second case
// would give six if each parcel reported its own.
TEST_F(LayoutTest, AMissingDataSourceIsReportedOncePerLayout)
{
    hand_in({0});  // three parcels
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"laid out twice for the page numbers of a body script",
         R"(<lx_report><lx_page><lx_script name="s" script="Page" left="0" top="0" width="9" height="9"/>
            <lx_detail type="dataset" fromcurpos="true"><lxp_datasource dataset="nowhere"/><lx_label name="r" text="row" left="0" top="0" width="9" height="9"/></lx_detail>
          </lx_page></lx_report>)"},
        {"made again for every feature",
         R"(<lx_report><lx_page><lx_detail type="features"><lx_field name="f" field="FEATURENAME" left="0" top="0" width="50" height="10"/>
            <lx_detail type="dataset" fromcurpos="true"><lxp_datasource/><lx_label name="r" text="row" left="0" top="0" width="9" height="9"/></lx_detail>
          </lx_detail></lx_page></lx_report>)"},
    };
    for (const auto& c : cases) {
        ui::scripted_answers answers;
        auto& report = open(write_template("missing_source.xml", c.text));
        // Taken right after the open, so boxes raised while the pages are written further down are
        // not part of the count.
        const auto shown = answers.shown();
        ASSERT_EQ(shown.size(), 2u) << c.what;
        EXPECT_EQ(shown[0].caption, L"LxReport") << c.what;
        EXPECT_EQ(shown[0].text, L"Table name not defened") << c.what;
        EXPECT_EQ(shown[1].caption, L"COM ERROR") << c.what;
        EXPECT_EQ(shown[1].text, L"Unknown error!") << c.what;
        for (const auto& page : pages_of(report))
            EXPECT_TRUE(texts_named(page, L"r").empty()) << c.what;
    }
    // A later layout reports it again: the user asked for it anew.
    ui::scripted_answers answers;
    // The report still open is that of the last case, whose three parcels again have to share one
    // pair of boxes.
    CReportManager::Existing()->Report()->Prepare();
    EXPECT_EQ(answers.shown().size(), 2u);
}

// Walks the exports through their states in order: no manager, a manager without an application,
// and a complete one. Each step builds on the one before, so the calls can't be reordered.
TEST_F(LayoutTest, ExportsNeedTheManagerAndItsApplication)
{
    tsl_ReportManager_Destroy();
    EXPECT_EQ(tsl_ReportManager_ClearFeatureList(), E_FAIL);
    EXPECT_EQ(tsl_ReportManager_OpenReport(L"x.xml"), E_FAIL);
    EXPECT_EQ(tsl_ReportManager_SetRegistryKey(nullptr, nullptr), E_FAIL);
    // Idle calls and repeated destroy calls succeed without a manager, unlike the calls above that
    // need one to work on.
    EXPECT_EQ(tsl_ReportManager_OnIdle(), S_OK);
    EXPECT_EQ(tsl_ReportManager_Destroy(), S_OK);
    EXPECT_EQ(tsl_ReportManager_Destroy(), S_OK);
    // Creating without an application succeeds, but the manager can't do its work yet, as the next
    // call shows. A second create then supplies the application.
    EXPECT_EQ(tsl_ReportManager_OnCreate(nullptr), S_OK);
    EXPECT_EQ(tsl_ReportManager_ClearFeatureList(), E_FAIL);
    EXPECT_EQ(tsl_ReportManager_OnCreate(app_), S_OK);
    // Null key names are accepted and leave an empty path.
    EXPECT_EQ(tsl_ReportManager_SetRegistryKey(nullptr, nullptr), S_OK);
    EXPECT_EQ(CReportManager::Existing()->KeyPath(), L"");
    // all_layers starts at 0, so the 1 expected for the summary template has to be written by a
    // call.
    int tool = 1, all_layers = 0;
    EXPECT_EQ(tsl_ReportManager_GetReportType(nullptr, &tool, &all_layers), S_OK);
    EXPECT_EQ(tool, 1);
    EXPECT_EQ(
        tsl_ReportManager_GetReportType((data_folder() / "summary_by_layer.xml").wstring().c_str(), &tool, &all_layers),
        S_OK);
    EXPECT_EQ(tool, 1);
    EXPECT_EQ(all_layers, 1);
    EXPECT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    // A nonzero argument leaves the manager with a report and 0 takes it away again, so a pointer
    // from Report() must not be kept across this call.
    EXPECT_EQ(tsl_ReportManager_OnMxDocumentChanged(1), S_OK);
    EXPECT_NE(CReportManager::Existing()->Report(), nullptr);
    EXPECT_EQ(tsl_ReportManager_OnMxDocumentChanged(0), S_OK);
    EXPECT_EQ(CReportManager::Existing()->Report(), nullptr);
}

TEST_F(LayoutTest, TheLastTemplateIsKeptInTheRegistry)
{
    // The key has to be set before the path is read or written, because both calls work on it.
    ASSERT_EQ(tsl_ReportManager_SetRegistryKey(L"Software\\Kaltera\\Test", L"templateName"), S_OK);
    EXPECT_EQ(CReportManager::Existing()->ReadLastReportPath(), L"");
    const std::wstring path = (data_folder() / "feature_list.xml").wstring();
    CReportManager::Existing()->WriteLastReportPath(path);
    hand_in({0});
    // A null path means the template stored last, here the one written just above.
    EXPECT_EQ(tsl_ReportManager_OpenReport(nullptr), S_OK);
    EXPECT_EQ(CReportManager::Existing()->Report()->TemplatePath(), path);
    // The title ends with the template's file name, without its folder and extension.
    EXPECT_EQ(CReportManager::Existing()->ViewerTitle(), L"Revudoz Adazod - feature_list");
}

TEST_F(LayoutTest, RunawayScriptsShareOneBudgetAndFailOncePerItem)
{
    hand_in({0, 1, 2});
    // Opening a plain template first gives the manager a report to pass to the script host. The
    // limits can then be in place before the runaway template is laid out.
    open(write_template("rows.xml", rows_template(300, 0)));
    CLxScriptHost::Instance(CReportManager::Existing()->Report())->SetLimits({1000, 32, 2500});
    // each row's script would run to its own limit; a working item beside it
    const std::string items =
        "<lx_script name=\"runaway\" left=\"100\" top=\"0\" width=\"100\" height=\"100\">"
        "<lx_script>On Error Resume Next\nDo\n  x = 1 / 0\nLoop</lx_script></lx_script>"
        "<lx_script name=\"fine\" left=\"200\" top=\"0\" width=\"100\" height=\"100\" script=\"&quot;ok&quot;\"/>";
    ui::scripted_answers answers;
    auto& report = open(write_template("runaway.xml", rows_template(300, 0, items)));
    const auto pages = pages_of(report);
    // pages.back() below is undefined on an empty list, so the test must stop here in that case.
    ASSERT_FALSE(pages.empty());
    // the budget is spent in the first rows: later rows run nothing
    const auto last_rows = texts_named(pages.back(), L"fine");
    // Without this an empty list would equal the empty list built from its own size, and the check
    // would prove nothing.
    ASSERT_FALSE(last_rows.empty());
    EXPECT_EQ(last_rows, std::vector<std::wstring>(last_rows.size(), L"N/A"));

    std::vector<std::wstring> failed_scripts;
    for (const auto& box : answers.shown())
        if (box.caption == L"Script Compile error") {
            // The 9 is the length of the marker itself, its line break and the space after the
            // colon included. The script's text starts behind it and runs up to the error
            // description.
            const auto from = box.text.find(L"\nScript: ") + 9;
            failed_scripts.push_back(box.text.substr(from, box.text.find(L"\nError Description") - from));
        }
    EXPECT_EQ(std::count(failed_scripts.begin(), failed_scripts.end(), L"On Error Resume Next\nDo\n  x = 1 / 0\nLoop"),
              1);
    // Sorting brings equal scripts together, so adjacent_find meets any that was reported twice.
    // Reaching the end means that each failing script was reported once.
    std::sort(failed_scripts.begin(), failed_scripts.end());
    EXPECT_EQ(std::adjacent_find(failed_scripts.begin(), failed_scripts.end()), failed_scripts.end());
    // the "OnScriptError()" box goes with each of them, and nothing else
    EXPECT_EQ(answers.shown().size(), 2 * failed_scripts.size());
}

}  // namespace
