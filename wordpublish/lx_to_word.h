#pragma once
// LxToWord: the publisher class. Publish reads the rendered report, writes
// it as a .docx and hands the file to the desktop.
#include "platform/com/unknown.h"
#include "report/lx_export.h"

namespace quillfen {

class LxToWord final : public com::Object<ILxExport, ILxToWord> {
public:
    LxToWord();
    ~LxToWord() override;

    HRESULT get_Caption(std::wstring* caption) override;
    HRESULT get_Bitmap(OLE_HANDLE* bitmap) override;
    HRESULT get_Tooltip(std::wstring* tooltip) override;
    HRESULT Publish(IDispatch* document, VARIANT_BOOL send_email) override;
};

// Objects and class factories alive, which keep the library loaded.
long live_object_count();

}  // namespace quillfen
