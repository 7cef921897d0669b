#pragma once
// The publisher's interface as the report engine uses it: the class LxToWord
// of libQuillfen.so, made through the library's DllGetClassObject, answers
// ILxExport (and the memberless ILxToWord).
#include <cstdint>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

using OLE_HANDLE = std::uint32_t;

class ILxExport : public virtual IUnknown {
public:
    // "Publish to Word Document"; E_POINTER for a null out pointer.
    virtual HRESULT get_Caption(std::wstring* caption) = 0;
    // Always a null handle; E_POINTER for a null out pointer.
    virtual HRESULT get_Bitmap(OLE_HANDLE* bitmap) = 0;
    // "Publish to Word Document"; E_POINTER for a null out pointer.
    virtual HRESULT get_Tooltip(std::wstring* tooltip) = 0;
    // Writes the rendered report `document` (an IXMLDOMDocument) as a .docx
    // and opens it with the desktop's default application, or with
    // `send_email` (VARIANT_TRUE) attaches it to a new mail. Shows nothing:
    // a failure returns a failing HRESULT and leaves its description in the
    // thread's error information for the caller's "COM ERROR" box. Map
    // picture files named by the document are deleted in every case.
    virtual HRESULT Publish(IDispatch* document, VARIANT_BOOL send_email) = 0;
};
VK_SMARTPTR(ILxExport);

class ILxToWord : public virtual IUnknown {};
VK_SMARTPTR(ILxToWord);

namespace quillfen {

inline const CLSID CLSID_LxToWord = com::guid_literal("{9CD1D9DF-C120-46CD-AC3F-22E52CBCD204}");
inline const IID IID_ILxExport = com::guid_literal("{51390B85-8A47-47E1-A17F-4DF42754F6F5}");
inline const IID IID_ILxToWord = com::guid_literal("{38A10827-59A4-451C-80D7-C3248B485951}");
inline const GUID LIBID_QuillfenLib = com::guid_literal("{F910B383-558D-45F4-8065-1BA81B58E1A9}");
inline const GUID quillfen_app_id = com::guid_literal("{5CE762AF-B60E-46A6-87ED-BC68F65062F8}");
inline const GUID CATID_LxExport = com::guid_literal("{A1523ADD-FB92-11D4-80FC-00C04FA0ADF8}");

inline constexpr const wchar_t* prog_id = L"Quillfen.LxToWord";
inline constexpr const wchar_t* versioned_prog_id = L"Quillfen.LxToWord.1";
inline constexpr const char* library_file_name = "libQuillfen.so";

}  // namespace quillfen
