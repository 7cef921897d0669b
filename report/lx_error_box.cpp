#include "report/lx_error_box.h"

#include <cstdio>

#include "platform/com/com_error.h"
#include "platform/ui/message_box.h"

namespace lx {

void show_com_error(const _com_error& error)
{
    wchar_t code[16];
    std::swprintf(code, 16, L"%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(error.Error())));
    const std::wstring text = L"Error:\nCode = " + std::wstring(code) + L"\nCode meaning = " + error.ErrorMessage() +
                              L"\nSource = " + error.Source() + L"\nError Description = " + error.Description();
    ui::message_box(nullptr, text, L"COM ERROR", MB_OK);
}

void show_unknown_error()
{
    ui::message_box(nullptr, L"Unknown error!", L"COM ERROR", MB_OK);
}

void show_current_exception()
{
    try {
        throw;
    } catch (const _com_error& error) {
        show_com_error(error);
    } catch (...) {
        show_unknown_error();
    }
}

void show_message(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    ui::message_box(nullptr, text, caption, style);
}

}  // namespace lx
