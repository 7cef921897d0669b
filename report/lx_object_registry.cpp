// The element registry: the 21 tags of report objects and their classes.
#include <functional>
#include <map>

#include "report/lx_calc_field.h"
#include "report/lx_items.h"
#include "report/lx_map_items.h"
#include "report/lx_section.h"

namespace {

using creator = std::function<std::unique_ptr<CLxRect>()>;

// Each registered class must derive from CLxRect, so that the pointer converts, and must be
// constructible without arguments.
template <class T>
creator make()
{
    return [] { return std::make_unique<T>(); };
}

// The map is built on the first call and only read afterwards. Its keys must be lower case,
// because both lookups lower their tag first: a key written "lx_Map" would never be found.
const std::map<std::wstring, creator>& registry()
{
    static const std::map<std::wstring, creator> entries = {{L"lx_field", make<CLxField>()},
                                                            {L"lx_totalfield", make<CLxTotalField>()},
                                                            {L"lx_rect", make<CLxRect>()},
                                                            {L"lx_image", make<CLxImage>()},
                                                            {L"lx_line", make<CLxLine>()},
                                                            {L"lx_section", make<CLxSection>()},
                                                            {L"lx_label", make<CLxLabel>()},
                                                            {L"lx_map", make<CLxMapRect>()},
                                                            {L"lx_legend", make<CLxMapLegend>()},
                                                            {L"lx_northarrow", make<CLxNorthArrow>()},
                                                            {L"lx_scalebar", make<CLxScaleBar>()},
                                                            {L"lx_scaletext", make<CLxScaleText>()},
                                                            {L"lx_rpheader", make<CLxReportHeader>()},
                                                            {L"lx_rpfooter", make<CLxReportFooter>()},
                                                            {L"lx_pgheader", make<CLxPageHeader>()},
                                                            {L"lx_pgfooter", make<CLxPageFooter>()},
                                                            {L"lx_page", make<CLxPage>()},
                                                            {L"lx_detail", make<CLxDetail>()},
                                                            {L"lx_grpheader", make<CLxGroupHeader>()},
                                                            {L"lx_grpfooter", make<CLxGroupFooter>()},
                                                            {L"lx_script", make<CLxCalcField>()}};
    return entries;
}

std::wstring lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

// Case does not matter: "LX_Map" is found as "lx_map".
bool is_report_tag(const std::wstring& tag)
{
    return registry().count(lower(tag)) != 0;
}

// Returns null for an unknown tag, so callers must check. Otherwise the caller owns the new
// object; it is told its parent here, but it is not added to the parent's items.
std::unique_ptr<CLxRect> create_report_object(const std::wstring& tag, CLxSection* parent)
{
    const auto it = registry().find(lower(tag));
    if (it == registry().end())
        return nullptr;
    auto object = it->second();
    // The parent is set first, so DefaultInit already runs with it in place. DefaultInit is
    // virtual and is called here rather than from a base constructor, where a derived version
    // would not be reached.
    object->SetParent(parent);
    object->DefaultInit();
    return object;
}
