#pragma once
// The report's options sheet ("Options"): edits the options of the
// data-source manager of the report root the viewer shows.
#include "report/lx_option_pages.h"

class CLxReportSection;

class CLxPropertySheet {
public:
    CLxPropertySheet();

    void SetReport(CLxReportSection* report) { report_ = report; }
    // 2 without showing anything when the report has no map data-source
    // manager; 1 when the options were applied; else the sheet's result.
    int Run();

    PPage_General general;
    PPage_Measering measuring;
    PPage_Map map;

private:
    CLxReportSection* report_ = nullptr;
};
