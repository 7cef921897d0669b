#pragma once
// The report root: page size, margins and unit, the bands of the report, the
// data-source manager and the laid-out pages.
#include <memory>
#include <optional>
#include <string>

#include "report/lx_page_layout.h"
#include "report/lx_section.h"

class CArcDataSourceManager;

class CLxReportSection : public CLxSection {
public:
    // Takes the data-source manager (may be null).
    explicit CLxReportSection(std::unique_ptr<CArcDataSourceManager> manager);
    ~CLxReportSection() override;

    std::wstring Tag() const override { return L"lx_report"; }
    void DefaultInit() override;
    void Draw(IGeoScreen&) override {}

    CArcDataSourceManager* DataSourceManager() const { return manager_.get(); }

    void SetTemplatePath(const std::wstring& path);
    const std::wstring& TemplatePath() const { return template_path_; }
    const std::wstring& TemplateFolder() const { return template_folder_; }
    // A relative path is taken from the template's folder.
    std::wstring ResolvePath(const std::wstring& path) const;

    double PageWidth() const { return page_width_; }
    double PageHeight() const { return page_height_; }
    double MarginLeft() const { return margin_left_; }
    double MarginRight() const { return margin_right_; }
    double MarginTop() const { return margin_top_; }
    double MarginBottom() const { return margin_bottom_; }
    int Unit() const { return unit_; }

    double ReportHeaderHeight() const { return report_header_height_; }
    double ReportFooterHeight() const { return report_footer_height_; }
    double PageHeaderHeight() const { return page_header_height_; }
    double PageFooterHeight() const { return page_footer_height_; }

    int CurrentPage() const { return current_page_; }
    int PageCount() const { return page_count_; }
    void SetPageCount(int n);
    void SetCurrentPage(int n);

    CLxPageLayout& Layout() { return layout_; }
    // Records the band heights, forgets the current feature and paginates.
    void Prepare();
    void DrawCurrentPage(IGeoScreen& screen);

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::unique_ptr<CArcDataSourceManager> manager_;
    CLxPageLayout layout_;
    std::wstring template_path_;
    std::wstring template_folder_;
    double report_header_height_ = 0, report_footer_height_ = 0;
    double page_width_ = 595, page_height_ = 841;
    double page_footer_height_ = 0, page_header_height_ = 0;
    double margin_left_ = 20, margin_right_ = 20, margin_top_ = 40, margin_bottom_ = 40;
    int current_page_ = 1;
    int page_count_ = 5;
    int unit_ = 1;
    // The report kind the tool's template list reads from the root ("tool",
    // "alllayers"); kept as the template had them, so that a saved template
    // stays in its place in that list.
    std::optional<int> tool_, all_layers_;
};
