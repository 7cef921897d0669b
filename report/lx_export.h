#pragma once
// The publisher's side of publishing: the class `LxToWord` of
// libQuillfen.so answers ILxExport, whose Publish takes the rendered report
// as a DOM document object (IXMLDOMDocument, seen as IDispatch).
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace xml {
class Document;
}

VK_INTERFACE(ILxExport);
VK_INTERFACE(IXMLDOMDocument);

inline const CLSID CLSID_LxToWord = com::guid_literal("{9CD1D9DF-C120-46CD-AC3F-22E52CBCD204}");
inline const IID IID_ILxExport = com::guid_literal("{51390B85-8A47-47E1-A17F-4DF42754F6F5}");

// A DOM document handed between libraries; the receiver only reads it.
class IXMLDOMDocument : public IDispatch {
public:
    virtual const xml::Document& document() = 0;
};

class ILxExport : public virtual IUnknown {
public:
    virtual HRESULT get_Caption(std::wstring* caption) = 0;
    virtual HRESULT get_Bitmap(void** bitmap) = 0;
    virtual HRESULT get_Tooltip(std::wstring* tooltip) = 0;
    virtual HRESULT Publish(IDispatch* document, VARIANT_BOOL send_email) = 0;
};
