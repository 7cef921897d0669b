#pragma once
// The report engine's one long-lived object: the loaded template, the report
// tree built from it, the data-source manager with the features to report on,
// and the registry value keeping the last template.
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/iapplication.h"
#include "report/lx_report_section.h"

class Dlg_ReportView;
class QPrinter;
namespace xml {
class Document;
}

class CReportManager {
public:
    static CReportManager& Instance(IApplication* application);
    static CReportManager* Existing();
    // True when the manager exists and holds an application.
    static bool Exists();
    static void DestroyInstance();

    void SetRegistryKey(const std::wstring& key_path, const std::wstring& value_name);
    const std::wstring& KeyPath() const { return key_path_; }
    const std::wstring& ValueName() const { return value_name_; }

    ~CReportManager();

    // Makes sure the template document, the report and (with a windowed
    // application) the viewer exist; shows the viewer when asked.
    void ShowView(bool show);
    // Discards the report with its data-source manager and feature list,
    // and destroys the viewer.
    void CloseView();
    int OnMxDocumentChanged(int flag);
    int ClearFeatureList();
    int AddFeature(IUnknown* feature, const std::wstring& name, IUnknown* layer);
    // Opens a template (null: the last one kept in the registry; empty: ask the user).
    int OpenReport(const std::wstring* path);
    HRESULT GetReportType(const std::wstring* path, int* tool, int* all_layers);

    std::wstring ReadLastReportPath() const;
    void WriteLastReportPath(const std::wstring& path) const;

    bool HasDefaultPrinter();
    // The viewer's Print: the print dialog with the page range, then the pages.
    void Print();
    // Prints the whole report on the given printer, `copies` times.
    bool PrintTo(QPrinter& printer, int first, int last, int copies);
    // The viewer's Print to PDF: asks for a file and writes every page into it.
    void PrintToPdf();
    // Hands the rendered report to the Word publisher. True when it got as
    // far as handing over or telling of a missing document.
    bool Publish(bool send_email);

    CLxReportSection* Report() const { return report_.get(); }
    IApplicationPtr Application() const { return application_; }
    const std::wstring& ViewerTitle() const { return viewer_title_; }
    // The viewer window; null before it was first shown or without windows.
    Dlg_ReportView* Viewer() const;

private:
    CReportManager() = default;
    // Through the application the manager holds documents and their
    // workspaces: it goes with the application's window or the Qt
    // application, whichever goes first, and never in the exit handlers,
    // after the registries those workspaces use.
    void follow_application_lifetime();

    // Owned; a guarded pointer, since the main window that parents it may
    // go first and take it along.
    QPointer<Dlg_ReportView> viewer_;
    IApplicationPtr application_;
    std::unique_ptr<xml::Document> template_document_;
    std::unique_ptr<CLxReportSection> report_;
    std::wstring key_path_ = L"Software\\Kaltera\\Revudoz Adazod\\Map";
    bool default_printer_found_ = false;
    std::wstring value_name_ = L"Lexoform";
    std::wstring viewer_title_;
    std::vector<QMetaObject::Connection> lifetime_;
};
