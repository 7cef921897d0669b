#pragma once
// The application: its document, extensions, current tool, status bar and
// templates, and the opening and saving of documents.
#include <string>

#include "platform/carto/ilayer.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iextension.h"

class QWidget;
VK_INTERFACE(IUID);

VK_INTERFACE(IApplication);
VK_INTERFACE(ITemplates);
VK_INTERFACE(IStatusBar);
VK_INTERFACE(ICommandItem);
VK_INTERFACE(IApplicationStatusEvents);
VK_INTERFACE(IApplicationDialogs);

inline const IID IID_IApplication = com::guid_literal("{8E52B9A5-307B-11D2-94C9-080009EEBECB}");
inline const IID IID_IApplicationStatusEvents = com::guid_literal("{99C4E949-815D-40D4-873A-5A679BAECD70}");

// The template list: the normal template first, the document's own file
// last.
class ITemplates : public virtual IUnknown {
public:
    virtual long Count() = 0;
    virtual std::wstring Item(long index) = 0;
};

class IStatusBar : public virtual IUnknown {
public:
    // The text of a pane (0 is the message pane).
    virtual std::wstring Message(long pane) = 0;
    virtual void put_Message(long pane, const std::wstring& text) = 0;
};

// An item of the application's bars: a command or tool with its identity.
class ICommandItem : public virtual IUnknown {
public:
    virtual IUIDPtr ID() = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
    // The command object behind the item (ask it for ICommand or ITool).
    virtual IUnknownPtr Command() = 0;
    virtual void Execute() = 0;
};

class IApplication : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
    virtual void put_Caption(const std::wstring& caption) = 0;
    // The main window; null for an application without windows.
    virtual QWidget* hWnd() = 0;
    virtual IDocumentPtr Document() = 0;
    virtual ITemplatesPtr Templates() = 0;
    virtual IStatusBarPtr StatusBar() = 0;
    // Null when no tool is current.
    virtual ICommandItemPtr CurrentTool() = 0;
    virtual void putref_CurrentTool(ICommandItem* tool) = 0;
    // The extension of the class the UID names, or the one of that name;
    // null when there is none.
    virtual IExtensionPtr FindExtensionByCLSID(IUID* clsid) = 0;
    virtual IExtensionPtr FindExtensionByName(const std::wstring& name) = 0;

    // A new document from the template (the normal template when empty).
    // False when a listener kept the open document open.
    virtual bool NewDocument(bool select_template, const std::wstring& template_path) = 0;
    // Opens the file. A file that cannot be read raises its error and leaves
    // the open document as it was; false when a listener kept it open.
    virtual bool OpenDocument(const std::wstring& path) = 0;
    // Saves into the file; as a copy, the document keeps its own file and
    // its changed flag.
    virtual void SaveAsDocument(const std::wstring& path, bool save_as_copy) = 0;
    // Saves into the document's own file (E_FAIL for a document never saved).
    virtual void SaveDocument() = 0;
    // Shuts the extensions down and lets the application go.
    virtual void Shutdown() = 0;
};

class IApplicationStatusEvents : public virtual IUnknown {
public:
    // The application has started its extensions.
    virtual void Initialized() = 0;
    // The application is about to shut its extensions down.
    virtual void BeforeShutdown() = 0;
};

// The application's own dialogs that extensions open.
class IApplicationDialogs : public virtual IUnknown {
public:
    // The layer's properties, opened at the page of that title (the first
    // page when none has it); false when the application shows no windows.
    virtual bool ShowLayerProperties(ILayer* layer, const std::wstring& page_title) = 0;
};
