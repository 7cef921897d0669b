/*
 * Publishes a rendered report as a Word document. Publish reads the report's XML into a layout,
 * writes that as a new file, and then mails the file or opens it. Failures pass through failure(),
 * which leaves a description in the thread's error information and returns the HRESULT. The class
 * enters itself in the class registry through a static object, and a shared counter follows how
 * many instances are alive.
 */
#include "wordpublish/lx_to_word.h"

#include <atomic>
#include <memory>
#include <system_error>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/win/temp_files.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_style.h"
#include "platform/xml/dom_document.h"
#include "res/string_ids.h"
#include "wordpublish/desktop_handoff.h"
#include "wordpublish/document_place.h"
#include "wordpublish/map_picture_files.h"
#include "wordpublish/quillfen_strings.h"
#include "wordpublish/rendered_report_reader.h"

namespace quillfen {
namespace {

// Raised by the constructor and lowered by the destructor. It is atomic, so objects made and
// released on different threads still give an exact count.
std::atomic<long> live_objects{0};

// The class is in the process's class registry while the library is loaded.
struct class_entry {
    class_entry()
    {
        com::class_registry().add({CLSID_LxToWord,
                                   prog_id,
                                   versioned_prog_id,
                                   L"LxToWord Class",
                                   {CATID_LxExport},
                                   false,
                                   com::creator<LxToWord>()});
    }
    ~class_entry() { com::class_registry().remove(CLSID_LxToWord); }
};
const class_entry entry;

// The failure for the caller to show, described in the thread's error information.
HRESULT failure(HRESULT code, const std::wstring& description)
{
    auto info = std::make_shared<ErrorInfo>();
    info->description = description;
    info->source = versioned_prog_id;
    info->interface_id = IID_ILxExport;
    SetErrorInfo(std::move(info));
    return code;
}

std::wstring reason_text(const std::exception& error)
{
    // A message that does not convert from UTF-8 becomes "?", so the caller still gets a
    // description.
    return com::wide_from_utf8(error.what()).value_or(L"?");
}

HRESULT write_failure(const std::filesystem::path& folder, const std::system_error& error)
{
    // These three causes become E_ACCESSDENIED; another one, such as a full disk, becomes E_FAIL.
    // The text names the folder, not the document.
    const bool denied = error.code() == std::errc::permission_denied ||
        error.code() == std::errc::operation_not_permitted || error.code() == std::errc::read_only_file_system;
    const std::wstring reason = com::wide_from_utf8(error.code().message()).value_or(L"?");
    return failure(denied ? E_ACCESSDENIED : E_FAIL,
                   format_string(res::str::publisher_cant_write, com::path_text(folder), reason));
}

}  // namespace

LxToWord::LxToWord()
{
    ++live_objects;
}

LxToWord::~LxToWord()
{
    --live_objects;
}

long live_object_count()
{
    return live_objects;
}

HRESULT LxToWord::get_Caption(std::wstring* caption)
{
    if (!caption)
        return E_POINTER;
    *caption = load_string(res::str::publisher_caption);
    return S_OK;
}

// Succeeds with a zero handle: there is no bitmap to show.
HRESULT LxToWord::get_Bitmap(OLE_HANDLE* bitmap)
{
    if (!bitmap)
        return E_POINTER;
    *bitmap = 0;
    return S_OK;
}

HRESULT LxToWord::get_Tooltip(std::wstring* tooltip)
{
    return get_Caption(tooltip);
}

HRESULT LxToWord::Publish(IDispatch* document, VARIANT_BOOL send_email)
{
    if (!document)
        return E_POINTER;
    IXMLDOMDocument* dom = com::query<IXMLDOMDocument>(document);
    if (!dom)
        return failure(E_INVALIDARG, L"The document to publish is no XML document.");
    // Declared ahead of the try block, so the picture files last until Publish returns and are
    // then deleted on success and failure alike. The layout holds only their paths, so they must
    // still exist while the document is written.
    const map_picture_files pictures(dom->Document());
    // Anything but VARIANT_FALSE asks for mail, not just VARIANT_TRUE.
    const bool send = send_email != VARIANT_FALSE;
    // Lives outside the try block so that the handlers can name it. It is still empty when reading
    // the report fails.
    std::filesystem::path folder;
    try {
        const WordLayout layout = read_rendered_report(dom->Document());
        // A published document is the user's to keep, as a spreadsheet
        // export is: it goes to the documents folder, not a scratch one.
        // Without a mail program the document cannot be sent: it is kept
        // where Publish keeps it, and the user hears why and where.
        const bool mail = send && has_mail_program();
        folder = mail ? mail_attachment_folder() : com::to_path(desktop::services().documents_folder());
        const std::filesystem::path written = write_new_document(layout, folder);
        // The missing mail program counts as success: the document exists, so after the notice the
        // caller gets S_OK.
        if (send && !mail) {
            ui::message_box(nullptr,
                            L"The document was saved as:\n" + com::path_text(written) +
                                L"\n\nIt was not sent: no mail program is set up.",
                            load_string(res::str::publisher_caption), MB_OK | MB_ICONINFORMATION);
        } else if (send) {
            if (!attach_to_new_mail(written)) {
                std::error_code ignored;
                // The document goes before its folder, because remove deletes a directory only
                // when it is empty. Errors are dropped here so that a failed clean-up does not
                // replace the mail failure being reported.
                std::filesystem::remove(written, ignored);
                // The folder is made again for the next mail.
                std::filesystem::remove(folder, ignored);
                return failure(E_FAIL, load_string(res::str::publisher_cant_send));
            }
        } else if (!open_with_default_application(written)) {
            // Nothing failed but the desktop's set-up: the user hears where the document is.
            ui::message_box(nullptr, format_string(res::str::publisher_document_not_opened, com::path_text(written)),
                            load_string(res::str::publisher_caption), MB_OK | MB_ICONINFORMATION);
        }
        return S_OK;
    } catch (const _com_error& error) {
        return failure(error.Error(), com::reason_of(error));
    } catch (const std::system_error& error) {
        // This handler has to precede the one for std::exception, a base of std::system_error, or
        // the error code would be lost. With no folder chosen yet, the temporary directory is
        // named instead.
        return write_failure(folder.empty() ? win::user_temp_directory() : folder, error);
    } catch (const std::exception& error) {
        return failure(E_FAIL,
                       format_string(res::str::publisher_cant_write, com::path_text(folder), reason_text(error)));
    } catch (...) {
        return failure(E_UNEXPECTED, L"Unknown error!");
    }
}

}  // namespace quillfen
