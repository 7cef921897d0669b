#pragma once
// The laid-out report: pages of placed copies of template items.
#include <memory>
#include <vector>

#include "platform/com/variant.h"
#include "report/device_context.h"
#include "report/lx_items.h"

class CLxRect;
class CLxSection;
class CLxDetail;
class CLxReportSection;
class IGeoScreen;
namespace xml {
class Document;
}

// One appearance of a template item on a page.
struct CLxPlacedItem {
    VARIANT value;
    LxRectD rect;
    CLxRect* item = nullptr;
    int page = 0;
    bool hidden = false;
    // A body item taller than the page body: alone on its page, drawn clipped to the body.
    bool clipped = false;
    LxRectD clip;
};

class CLxPageLayout {
public:
    using page = std::vector<CLxPlacedItem>;

    void Clear() { pages_.clear(); }
    // Lays the report out anew; sets the report's page count and leaves the
    // current page at 1. Raises _com_error when the report cannot be laid out.
    void Paginate(CLxReportSection& root);
    // Draws page n (1-based); nothing for a number outside the pages.
    void DrawPage(int n, IGeoScreen& screen);
    // The rendered report document of the current pages.
    std::unique_ptr<xml::Document> WriteRenderedReport(CLxReportSection& root);

    const std::vector<page>& Pages() const { return pages_; }

private:
    struct flow_state;
    void place(CLxRect& node, double x, double y, double& lowest, page& out, flow_state& flow);
    void place_detail(CLxDetail& detail, double x, double y, double& lowest, page& out, flow_state& flow);
    void place_item(CLxRect& item, double x, double y, double& lowest, page& out, flow_state& flow);
    bool paginate_pass(CLxReportSection& root, const std::vector<double>* page_limits);
    void compute_totals(CLxReportSection& root);

    std::vector<page> pages_;
    std::vector<double> page_limits_;
};
