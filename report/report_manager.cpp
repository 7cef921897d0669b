/*
 * Holds the single report manager and takes a report through its life: building report and viewer
 * on demand, loading a template, adding features, and sending the result to a printer, a PDF file
 * or the Word publisher. ShowView creates whatever is missing, and the calls that open a template
 * or change the feature list go through it first; the output calls stop early when there is no
 * report. CloseView drops report and viewer, so the next ShowView starts with fresh ones. Failures
 * are mostly told in message boxes here instead of being thrown to the caller.
 */
#include "report/report_manager.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <stdexcept>

#include <optional>
#include <system_error>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/imap.h"
#include "platform/carto/kept_files.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/win/registry_key.h"
#include "platform/win/staged_file.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/message_box_style.h"
#include "platform/xml/dom_document.h"
#include "report/arc_data_source_manager.h"
#include "report/dlg_report_view.h"
#include "report/lx_error_box.h"
#include "report/lx_page_layout.h"
#include "report/lx_resources.h"
#include "report/lx_script_host.h"
#include "report/lx_xml_attributes.h"
#include "report/report_output.h"
#include "report/report_print_dialogs.h"
#include "report/word_publisher.h"
#include "res/string_ids.h"

namespace {

// Handed out by reference, so that Instance can fill the pointer and DestroyInstance can empty it.
// After that a later Instance call makes a new manager.
std::unique_ptr<CReportManager>& singleton()
{
    static std::unique_ptr<CReportManager> manager;
    return manager;
}

// Written beside the target first, under a name taken exclusively, so a
// failure keeps an older file and no other file is written through.
bool write_pdf_over(CLxReportSection& report, const std::filesystem::path& target)
{
    // Optional because the constructor tells of failure by throwing; the catch turns that into the
    // same false as a failed write.
    std::optional<win::staged_file> scratch;
    try {
        scratch.emplace(target);
    } catch (const std::system_error&) {
        return false;
    }
    // The PDF writer lives inside write_report_pdf and is gone when that returns, so the scratch
    // file is closed before commit. A false result skips the commit.
    return write_report_pdf(report, scratch->path()) && scratch->commit();
}

}  // namespace

// A null application fetches or creates the manager and leaves the application it already holds
// alone. A different application replaces the held one and moves the lifetime connections to its
// window.
CReportManager& CReportManager::Instance(IApplication* application)
{
    auto& manager = singleton();
    if (!manager)
        manager.reset(new CReportManager());
    if (application && !IApplicationPtr(application).same_object(manager->application_)) {
        manager->application_ = application;
        manager->follow_application_lifetime();
    }
    return *manager;
}

void CReportManager::follow_application_lifetime()
{
    // The old connections go first; otherwise the closing window of a former application would
    // still destroy the manager.
    for (const auto& connection : lifetime_)
        QObject::disconnect(connection);
    lifetime_.clear();
    // Captures nothing and goes through the static function, so no connection keeps a pointer to a
    // manager that may be gone.
    const auto destroy = [] { CReportManager::DestroyInstance(); };
    if (QCoreApplication* qt = QCoreApplication::instance())
        lifetime_.push_back(QObject::connect(qt, &QObject::destroyed, destroy));
    if (QWidget* window = application_ ? application_->hWnd() : nullptr)
        lifetime_.push_back(QObject::connect(window, &QObject::destroyed, destroy));
}

Dlg_ReportView* CReportManager::Viewer() const
{
    return viewer_.data();
}

CReportManager::~CReportManager()
{
    // Disconnected before anything else is torn down, so that a window or Qt application destroyed
    // later no longer calls DestroyInstance on behalf of this manager.
    for (const auto& connection : lifetime_)
        QObject::disconnect(connection);
    delete viewer_.data();
}

// Never creates a manager: null before the first Instance call and after DestroyInstance.
CReportManager* CReportManager::Existing()
{
    return singleton().get();
}

bool CReportManager::Exists()
{
    return singleton() && singleton()->application_;
}

void CReportManager::DestroyInstance()
{
    auto& manager = singleton();
    if (!manager)
        return;
    // Viewer and report go while the manager and its application still exist, since the viewer was
    // built with a reference to the manager. The application is released only after them.
    manager->CloseView();
    manager->template_document_.reset();
    manager->application_ = nullptr;
    manager.reset();
}

void CReportManager::SetRegistryKey(const std::wstring& key_path, const std::wstring& value_name)
{
    key_path_ = key_path;
    value_name_ = value_name;
}

// Each part is tested on its own, so repeated calls keep what exists and fill in only what is
// missing. Exceptions end in a message box, which is why callers test report_ afterwards instead
// of relying on it.
void CReportManager::ShowView(bool show)
{
    try {
        if (!template_document_)
            template_document_ = std::make_unique<xml::Document>();
        if (!report_) {
            auto manager = std::make_unique<CArcDataSourceManager>();
            IMxDocumentPtr document = application_ ? IMxDocumentPtr(application_->Document()) : nullptr;
            manager->SetMapDocument(document);
            manager->ReadOptions();
            // Taken before the pointer is moved into the report. Moving a unique_ptr does not move
            // the object, so the reference still serves for adding tables below.
            CArcDataSourceManager& data = *manager;
            report_ = std::make_unique<CLxReportSection>(std::move(manager));
            // Runs once for each new report: a layer added to the map later is not registered here
            // until CloseView has dropped the report. Layers of another kind, or without a feature
            // class, are passed over.
            if (IMapPtr map = document ? document->FocusMap() : nullptr; map)
                for (long i = 0; i < map->LayerCount(); ++i)
                    if (IFeatureLayerPtr layer(map->Layer(i)); layer && layer->FeatureClass())
                        data.DatasetManager().AddTable(ITablePtr(layer->FeatureClass()));
        }
        // The viewer needs a windowed application; a process without one
        // still lays reports out.
        if (!viewer_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
            viewer_ = new Dlg_ReportView(*this, application_ ? application_->hWnd() : nullptr);
        if (show && viewer_) {
            viewer_->show();
            viewer_->raise();
        }
    } catch (...) {
        lx::show_current_exception();
    }
}

void CReportManager::CloseView()
{
    // Deleting through the guarded pointer also makes it null, which tells ShowView to build a new
    // viewer. The template document is kept for reuse.
    delete viewer_.data();
    report_.reset();
    viewer_title_.clear();
}

int CReportManager::OnMxDocumentChanged(int flag)
{
    // Only flag 0 closes the view; other values are ignored, and the result is 0 either way.
    if (flag == 0) {
        try {
            CloseView();
        } catch (const _com_error&) {
            // The document is closing: the viewer goes either way, and there is
            // nothing left for the user to act on.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
    return 0;
}

int CReportManager::ClearFeatureList()
{
    // Makes the report if there is none yet, without bringing the viewer to the front.
    ShowView(false);
    if (report_ && report_->DataSourceManager())
        report_->DataSourceManager()->ClearFeatureList();
    return 0;
}

// The result is 0 whether or not the feature was added; a failure reaches the user through the
// message box alone.
int CReportManager::AddFeature(IUnknown* feature, const std::wstring& name, IUnknown* layer)
{
    ShowView(false);
    try {
        if (report_ && report_->DataSourceManager())
            report_->DataSourceManager()->AddFeature(IFeaturePtr(feature), name, IFeatureLayerPtr(layer));
    } catch (...) {
        // The report goes on without it; the user learns which feature is missing and why.
        lx::show_message(lx::format_string(res::str::report_feature_not_added, {name, lx::current_exception_reason()}),
                         L"LxReport", MB_OK | MB_ICONWARNING);
    }
    return 0;
}

int CReportManager::OpenReport(const std::wstring* path)
{
    ShowView(true);
    if (!report_)
        return 0;
    // A null path with nothing kept in the registry also comes out empty and so leads to the file
    // dialog. Only a path picked in that dialog is written back; one passed by the caller is not.
    std::wstring chosen = path ? *path : ReadLastReportPath();
    if (chosen.empty()) {
        if (!ui::get_open_file_name(lx::load_string(res::str::report_files_filter), chosen))
            return 0;
        WriteLastReportPath(chosen);
    }
    // loading runs the template's scripts too: one budget and one box per
    // failing script for the whole build
    lx::repeated_messages_once once;
    if (CLxScriptHost* host = CLxScriptHost::Instance(report_.get()))
        host->StartReport();
    try {
        // Parsed into a separate document first, so a file that does not load leaves the former
        // template and the report's content in place.
        auto document = std::make_unique<xml::Document>();
        if (!document->load_file(com::to_path(chosen)))
            throw std::runtime_error("the template does not load");
        *template_document_ = std::move(*document);
        const xml::Element root = template_document_->document_element();
        report_->Layout().Clear();
        report_->Empty();
        report_->SetTemplatePath(chosen);
        report_->Load(root);
        const auto cut = chosen.find_last_of(L"\\/");
        std::wstring title = cut == std::wstring::npos ? chosen : chosen.substr(cut + 1);
        if (const auto dot = title.rfind(L'.'); dot != std::wstring::npos)
            title = title.substr(0, dot);
        viewer_title_ = lx::load_string(res::str::report_viewer_title) + (title.empty() ? L"" : L" - " + title);
        if (viewer_)
            viewer_->setWindowTitle(QString::fromStdWString(viewer_title_));
        report_->Prepare();
    } catch (...) {
        lx::show_current_exception();
    }
    // Reached after a failed load too, so the viewer is told in both cases.
    if (viewer_)
        viewer_->OnReportOpened();
    return 0;
}

HRESULT CReportManager::GetReportType(const std::wstring* path, int* tool, int* all_layers)
{
    if (!path)
        return E_FAIL;
    // Reads into a document of its own, so asking for the type does not disturb the open report.
    // The outputs are written only after both attributes were read, and either pointer may be
    // null.
    try {
        xml::Document document;
        if (!document.load_file(com::to_path(*path)))
            throw std::runtime_error("the template does not load");
        const xml::Element root = document.document_element();
        int t = 1, a = 0;
        utils::xml_get_attribute_bool(root, L"tool", t);
        utils::xml_get_attribute_bool(root, L"alllayers", a);
        if (tool)
            *tool = t;
        if (all_layers)
            *all_layers = a;
    } catch (...) {
        lx::show_current_exception();
    }
    return S_OK;
}

std::wstring CReportManager::ReadLastReportPath() const
{
    try {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, key_path_);
        if (!key)
            return {};
        auto text = key->string_value(value_name_);
        // Text of 512 characters or more counts as absent, as do a missing key or value and a
        // failed read. OpenReport then asks the user.
        return text && text->size() < 512 ? *text : std::wstring();
    } catch (...) {
        return {};
    }
}

void CReportManager::WriteLastReportPath(const std::wstring& path) const
{
    try {
        win::registry_key::create(HKEY_CURRENT_USER, key_path_).set_string(value_name_, path);
    } catch (const std::runtime_error&) {
        // Only a convenience is lost: the next open without a path asks again.
    }
}

bool CReportManager::HasDefaultPrinter()
{
    // Only a found printer is remembered. While there is none, each call asks the system again, so
    // a printer installed meanwhile is noticed.
    if (!default_printer_found_)
        default_printer_found_ = !QPrinterInfo::defaultPrinter().isNull();
    return default_printer_found_;
}

void CReportManager::Print()
{
    if (!report_)
        return;
    if (!HasDefaultPrinter()) {
        lx::show_message(lx::load_string(res::str::no_default_printer), L"", MB_OK | MB_ICONERROR);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdWString(lx::load_string(res::str::report_document_name)));
    const auto range = lx::run_print_dialog(printer, report_->PageCount());
    if (!range)
        return;
    // Copies are printed here, copy after copy, not by the printer as well.
    const int copies = printer.copyCount();
    // The count has to be read before this line, or it would come out as 1. For 3 copies
    // print_report goes through the page range three times within one job.
    printer.setCopyCount(1);
    // A failing page ends printing without a word, as a cancelled job does.
    print_report(*report_, printer, range->first, range->last, copies);
}

void CReportManager::PrintToPdf()
{
    if (!report_)
        return;
    const auto file = lx::choose_pdf_file(lx::load_string(res::str::report_pdf_filter));
    if (!file)
        return;
    // An empty text means the file may be written. The check comes before the scratch file is
    // made, so a refused target causes no file at all.
    if (const std::wstring refusal = carto::kept_file_refusal(*file); !refusal.empty()) {
        lx::show_message(refusal, L"", MB_OK | MB_ICONERROR);
        return;
    }
    if (!write_pdf_over(*report_, *file))
        lx::show_message(lx::load_string(res::str::report_pdf_not_written), L"", MB_OK | MB_ICONERROR);
}

bool CReportManager::Publish(bool send_email)
{
    if (!report_)
        return false;
    // Created before the report is rendered, so that when the publisher cannot be had the call
    // ends without that work.
    ILxExportPtr publisher;
    try {
        publisher = lx::create_word_publisher();
    } catch (...) {
        lx::show_unknown_error();
        return false;
    }
    std::unique_ptr<xml::Document> rendered;
    try {
        rendered = report_->Layout().WriteRenderedReport(*report_);
    } catch (const _com_error&) {
        // The writer has shown its own box; the missing document is told below.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
    // An exception from the writer and a null result both arrive here, and both count as told to
    // the user, hence true.
    if (!rendered) {
        lx::show_message(lx::load_string(res::str::report_not_saved_to_xml), L"", MB_OK);
        return true;
    }
    try {
        // The rendered document is moved into the DOM object, and the smart pointer holds that
        // object until Publish has returned.
        IXMLDOMDocumentPtr document = xml::make_dom_document(std::move(rendered));
        com::check(publisher->Publish(document.get(), send_email ? VARIANT_TRUE : VARIANT_FALSE));
    } catch (...) {
        lx::show_current_exception();
        return false;
    }
    return true;
}

// Shows no dialog or message: the outcome goes back to the caller. The printer's own copy count is
// left as the caller set it, so it should be 1 when copies is given here.
bool CReportManager::PrintTo(QPrinter& printer, int first, int last, int copies)
{
    if (!report_)
        return false;
    return print_report(*report_, printer, first, last, copies);
}
