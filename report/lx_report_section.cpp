/*
 * Builds the root section of a report, reads and writes its page attributes, and starts pagination
 * and drawing. DefaultInit fills a new report with five bands, while a loaded template brings its
 * own settings through LoadAttributes. Prepare must run after the bands are in place: it measures
 * them, resets the manager's per-run state and lets layout_ paginate. DrawCurrentPage then draws
 * the page that current_page_ selects.
 */
#include "report/lx_report_section.h"

#include "report/arc_data_source_manager.h"
#include "report/lx_xml_attributes.h"

CLxReportSection::CLxReportSection(std::unique_ptr<CArcDataSourceManager> manager) : manager_(std::move(manager)) {}

// The order matters: the laid-out pages go first, then the children, then the manager. Without the
// explicit Empty(), the children would outlive manager_, because the base class's members are
// destroyed after this class's own.
CLxReportSection::~CLxReportSection()
{
    layout_.Clear();
    Empty();
    manager_.reset();
}

void CLxReportSection::DefaultInit()
{
    // The base defaults come first so that the values set below, such as splittype_ 2, win over
    // them.
    CLxSection::DefaultInit();
    SetName(L"New Report");
    page_width_ = 595;
    page_height_ = 841;
    unit_ = 1;
    margin_left_ = margin_right_ = 20;
    margin_top_ = margin_bottom_ = 40;
    splittype_ = 2;
    const struct {
        const wchar_t* tag;
        double top, right, bottom;
        int designflag;
        const wchar_t* name;
    } bands[] = {{L"lx_rpheader", 0, 595, 50, 21, L"Report Header"},
                 {L"lx_pgheader", 50, page_width_, 130, 21, L"Page Header"},
                 {L"lx_page", 130, page_width_, 210, 23, L"Page Body"},
                 {L"lx_pgfooter", 210, page_width_, 290, 21, L"Page Footer"},
                 {L"lx_rpfooter", 290, page_width_, 370, 21, L"Page Footer"}};
    for (const auto& b : bands) {
        auto band = create_report_object(b.tag, this);
        band->SetRect({0, b.top, b.right, b.bottom});
        band->SetName(b.name);
        // The cast is unchecked, so each tag in the table has to create a CLxSection.
        static_cast<CLxSection&>(*band).SetDesignFlag(b.designflag);
        AppendChild(std::move(band));
    }
}

void CLxReportSection::SetTemplatePath(const std::wstring& path)
{
    template_path_ = path;
    const auto cut = path.find_last_of(L"\\/");
    // The separator is kept, so that ResolvePath can simply concatenate: "/t/a.xml" gives the
    // folder "/t/".
    template_folder_ = cut == std::wstring::npos ? path : path.substr(0, cut + 1);
}

std::wstring CLxReportSection::ResolvePath(const std::wstring& path) const
{
    // A colon in second place (a drive letter) or a leading slash marks an absolute path, which is
    // returned unchanged. With the folder "/t/", "img/a.png" becomes "/t/img/a.png".
    const bool absolute = (path.size() > 1 && path[1] == L':') || (!path.empty() && path[0] == L'/');
    if (absolute || template_folder_.empty())
        return path;
    return template_folder_ + path;
}

void CLxReportSection::SetPageCount(int n)
{
    page_count_ = n;
    // A current page beyond the new end goes back to the first page, not to the last: on page 4, a
    // count of 3 selects page 1.
    if (n < current_page_)
        current_page_ = 1;
}

void CLxReportSection::SetCurrentPage(int n)
{
    // Limits the upper end against the present count, so the page count has to be set first: with
    // 5 pages, a request for 9 gives 5.
    current_page_ = std::min(n, page_count_);
}

void CLxReportSection::LoadAttributes(const xml::Element& element)
{
    utils::xml_read_attribute_enum(element, L"unit", unit_, lx::unit_table);
    utils::xml_get_attribute_double(element, L"pagewidth", page_width_);
    utils::xml_get_attribute_double(element, L"pageheight", page_height_);
    utils::xml_get_attribute_double(element, L"marginleft", margin_left_);
    utils::xml_get_attribute_double(element, L"margintop", margin_top_);
    utils::xml_get_attribute_double(element, L"marginright", margin_right_);
    utils::xml_get_attribute_double(element, L"marginbottom", margin_bottom_);
    // Keeps "absent" apart from "false": the value is reset first, so loading again from an
    // element without the attribute leaves it empty, and SaveAttributes then writes nothing for
    // it.
    const auto flag = [&](const wchar_t* name, std::optional<int>& out) {
        out.reset();
        if (element.attribute(name)) {
            int value = 0;
            utils::xml_get_attribute_bool(element, name, value);
            out = value;
        }
    };
    flag(L"tool", tool_);
    flag(L"alllayers", all_layers_);
    CLxSection::LoadAttributes(element);
}

void CLxReportSection::SaveAttributes(xml::Element& element) const
{
    CLxSection::SaveAttributes(element);
    utils::xml_set_attribute_int(element, L"unit", unit_, lx::unit_table);
    utils::xml_set_attribute_double(element, L"pagewidth", page_width_);
    utils::xml_set_attribute_double(element, L"pageheight", page_height_);
    utils::xml_set_attribute_double(element, L"marginleft", margin_left_);
    utils::xml_set_attribute_double(element, L"margintop", margin_top_);
    utils::xml_set_attribute_double(element, L"marginright", margin_right_);
    utils::xml_set_attribute_double(element, L"marginbottom", margin_bottom_);
    if (tool_)
        utils::xml_set_attribute_bool(element, L"tool", *tool_);
    if (all_layers_)
        utils::xml_set_attribute_bool(element, L"alllayers", *all_layers_);
}

void CLxReportSection::Prepare()
{
    // Bands are recognised by tag. If a tag occurs twice, the last band's height counts; if it is
    // missing, the earlier height stays.
    for (const auto& child : Children()) {
        const std::wstring tag = child->Tag();
        if (same_tag(tag, L"lx_rpheader"))
            report_header_height_ = child->Extent();
        else if (same_tag(tag, L"lx_rpfooter"))
            report_footer_height_ = child->Extent();
        else if (same_tag(tag, L"lx_pgheader"))
            page_header_height_ = child->Extent();
        else if (same_tag(tag, L"lx_pgfooter"))
            page_footer_height_ = child->Extent();
    }
    if (manager_) {
        manager_->ForgetCurrentFeature();
        // scale surrounds follow this report's map frames, not an earlier report's
        manager_->SetLastMapScale(0);
    }
    // Pagination comes last because it receives the whole report, including the heights and
    // manager state set above.
    layout_.Paginate(*this);
}

void CLxReportSection::DrawCurrentPage(IGeoScreen& screen)
{
    layout_.DrawPage(current_page_, screen);
}
