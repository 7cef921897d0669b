/*
 * Builds a tabbed dialog at run time: the frame's template text is computed from the page sizes,
 * and page dialogs are created as its children when first shown. Page constructors read size and
 * caption from their scripts; DoModal takes the largest size and sets the frame script before the
 * window exists. Tab clicks, SetActivePage on an open sheet and a refused apply meet in show_page,
 * which moves active_ and the tab together. Pages reach the sheet through sheet_, to refresh Apply
 * or to pass on Enter and Escape.
 */
#include "platform/ui/classes/cproperty_sheet.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "platform/com/text_encoding.h"

namespace {

// A sheet's margins and buttons, in dialog units.
constexpr int margin = 7;
constexpr int tab_height = 13;
constexpr int frame_padding = 4;
constexpr int button_width = 50;
constexpr int button_height = 14;
constexpr int button_gap = 4;
// Room for the three buttons in a row, 3 * 50 + 2 * 4 = 158 units, so narrow pages still leave the
// whole row inside the sheet.
constexpr int smallest_page_width = 3 * button_width + 2 * button_gap;

struct page_outline {
    int width = 0;
    int height = 0;
    std::wstring caption;
};

// The result is a view into the caller's text and must not outlive it. Dropping '\r' lets scripts
// with CRLF line ends compare equal to words such as "end".
std::string_view trimmed(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The text of a quoted script string, escapes undone.
std::string unquoted(std::string_view text)
{
    std::string out;
    const auto open = text.find('"');
    if (open == std::string_view::npos)
        return out;
    // A backslash takes the next character with it, so an escaped quote does not end the string.
    // Without a closing quote the rest of the text is returned.
    for (std::size_t i = open + 1; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (const char c : com::utf8_from_wide(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        // Scripts are read line by line, so a line feed in the caption would break its line in
        // two; a space takes its place.
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// The size and caption of a template: its "dialog ID W H" and "caption" lines.
page_outline outline_of(const std::string& script)
{
    page_outline outline;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view text = trimmed(line);
        if (text.starts_with("dialog ")) {
            std::istringstream words{std::string(text)};
            std::string keyword;
            int id = 0;
            // "dialog 100 200 150" gives width 200 and height 150.
            words >> keyword >> id >> outline.width >> outline.height;
        } else if (text.starts_with("caption ")) {
            outline.caption = com::wide_from_utf8(unquoted(text)).value_or(L"");
        } else if (text.starts_with("control ") || text == "end") {
            // Size and caption are taken only from the lines before the first control.
            break;
        }
    }
    return outline;
}

// Pages are always children of the sheet (or of whatever window embeds them).
std::string as_child(const std::string& script)
{
    std::istringstream lines(script);
    std::string out;
    std::string line;
    bool added = false;
    while (std::getline(lines, line)) {
        out += line + "\n";
        // Only the first "dialog" line gets the style line after it; a script without one gains no
        // style.
        if (!added && trimmed(line).starts_with("dialog ")) {
            out += "  style child\n";
            added = true;
        }
    }
    return out;
}

}  // namespace

CPropertyPage::CPropertyPage(unsigned template_id, std::string script, std::wstring caption)
    : CDialog(template_id, as_child(script)), caption_(std::move(caption))
{
    // The outline comes from the script as passed in, which as_child has only read, not taken
    // over.
    const page_outline outline = outline_of(script);
    width_ = outline.width;
    height_ = outline.height;
    if (caption_.empty())
        caption_ = outline.caption;
}

void CPropertyPage::SetModified(bool changed)
{
    modified_ = changed;
    // A page embedded without a sheet has no sheet_ and just keeps the flag.
    if (sheet_)
        sheet_->update_apply();
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

bool CPropertyPage::OnQueryCancel()
{
    return true;
}

// Both are empty because ending the run is left to the sheet, whose press_ok and press_cancel call
// EndDialog.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

// A page that has its own control with the id IDOK or IDCANCEL keeps that click, and so does a
// page without a sheet; both go on to CDialog.
bool CPropertyPage::OnCommand(int id, int code)
{
    // Enter and Escape in a page belong to its sheet.
    if (sheet_ && code == BN_CLICKED && (id == IDOK || id == IDCANCEL) && !(window() && window()->has_item(id))) {
        if (id == IDOK)
            sheet_->press_ok();
        else
            sheet_->press_cancel();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

CPropertySheet::CPropertySheet(std::wstring caption, CDialog* parent, int first_page)
    : CDialog(0, {}, parent), caption_(std::move(caption)), first_page_(first_page)
{
}

void CPropertySheet::AddPage(CPropertyPage& page)
{
    // Add pages before DoModal: the frame size and the tabs are taken from pages_ once, as the run
    // starts.
    page.sheet_ = this;
    pages_.push_back(&page);
}

// Returns null for an index out of range. That includes -1, the value of active_ while no page is
// shown, so GetActivePage needs no check of its own.
CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    // Without a window the index is only noted as the page to start with, and no page is asked.
    if (!window()) {
        if (!GetPage(index))
            return false;
        first_page_ = index;
        return true;
    }
    return show_page(index, true);
}

int CPropertySheet::DoModal()
{
    page_width_ = smallest_page_width;
    page_height_ = 0;
    for (const CPropertyPage* page : pages_) {
        page_width_ = std::max(page_width_, page->width_units());
        page_height_ = std::max(page_height_, page->height_units());
    }
    // A second run must forget the page shown last, or show_page would take it for already shown
    // and return early.
    active_ = -1;
    set_script(frame_script());
    return CDialog::DoModal();
}

// Lays out tabs, frame and buttons from page_width_ and page_height_, which DoModal must set
// first. For a page of 158 by 100, the frame is 166 by 108 at (7, 19), right is 173, the buttons
// start at y 134 and the sheet is 180 by 155.
std::string CPropertySheet::frame_script() const
{
    const int frame_width = page_width_ + 2 * frame_padding;
    const int frame_top = margin + tab_height - 1;
    const int frame_height = page_height_ + 2 * frame_padding;
    const int buttons_top = frame_top + frame_height + margin;
    const int right = margin + frame_width;
    auto number = [](int value) { return std::to_string(value); };
    auto button = [&](int id, const char* text, int slot, const char* styles) {
        // Slots count from the left but are placed from the right edge: with right at 173, OK is
        // at 15, Cancel at 69 and Apply at 123.
        const int x = right - (3 - slot) * button_width - (2 - slot) * button_gap;
        return "  control " + number(id) + " Button \"" + text + "\" " + number(x) + " " + number(buttons_top) + " " +
            number(button_width) + " " + number(button_height) + " " + styles + "\n";
    };
    std::string script = "dialog " + number(AFX_IDC_TAB_CONTROL) + " " + number(right + margin) + " " +
        number(buttons_top + button_height + margin) + "\n";
    script += "  caption " + quoted(caption_) + "\n";
    script += "  font 8 \"MS Shell Dlg\"\n";
    script += "  control " + number(AFX_IDC_TAB_CONTROL) + " SysTabControl32 \"\" " + number(margin) + " " +
        number(margin) + " " + number(frame_width) + " " + number(tab_height) + " tabstop\n";
    script += "  control -1 Static \"\" " + number(margin) + " " + number(frame_top) + " " + number(frame_width) + " " +
        number(frame_height) + " frame\n";
    script += button(IDOK, "OK", 0, "defpushbutton tabstop");
    script += button(IDCANCEL, "Cancel", 1, "pushbutton tabstop");
    script += button(ID_APPLY_NOW, "&Apply", 2, "pushbutton tabstop disabled");
    script += "end\n";
    return script;
}

bool CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Tabs are added in the order of pages_, so a tab's position is also its page index.
    for (const CPropertyPage* page : pages_)
        window()->add_item(AFX_IDC_TAB_CONTROL, page->caption());
    // A starting index that names no page falls back to the first page.
    const int first = GetPage(first_page_) ? first_page_ : 0;
    show_page(first, false);
    update_apply();
    return true;
}

bool CPropertySheet::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == ID_APPLY_NOW) {
        press_apply();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

bool CPropertySheet::OnNotify(int id, int code, std::intptr_t parameter)
{
    if (id == AFX_IDC_TAB_CONTROL && code == TCN_SELCHANGE) {
        const int wanted = static_cast<int>(parameter);
        // When the change is refused, the tab goes back to the page still shown. The window is
        // tested again because page code has run in between.
        if (wanted != active_ && !show_page(wanted, true) && window())
            window()->set_position(AFX_IDC_TAB_CONTROL, active_);
        return true;
    }
    return CDialog::OnNotify(id, code, parameter);
}

// The order lets either page refuse: the current one is asked first, then the next is created if
// needed and asked, and only then are windows swapped and active_ changed. Until that point the
// current page stays visible.
bool CPropertySheet::show_page(int index, bool ask_current)
{
    CPropertyPage* next = GetPage(index);
    if (!next || !window())
        return false;
    if (index == active_)
        return true;
    CPropertyPage* current = GetPage(active_);
    if (current && ask_current && !current->OnKillActive())
        return false;
    if (!next->window()) {
        next->Create(this);
        if (!next->window())
            return false;
        // Pages sit inside the frame at (11, 23) in dialog units, converted to the pixels that
        // place_child takes.
        const ui::pixel_rect at =
            window()->map_dialog_rect({margin + frame_padding, margin + tab_height - 1 + frame_padding, 0, 0});
        window()->place_child(*next->window(), at.left, at.top);
    }
    if (!next->OnSetActive()) {
        // The refusing page may just have been created, so it is hidden to leave only the current
        // one in view.
        next->window()->show_window(false);
        return false;
    }
    if (current && current->window())
        current->window()->show_window(false);
    next->window()->show_window(true);
    active_ = index;
    window()->set_position(AFX_IDC_TAB_CONTROL, index);
    return true;
}

// Pages without a window were never shown and are skipped. The others are applied in tab order, so
// those before a refusing page have already been applied when this returns false.
bool CPropertySheet::apply_pages()
{
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (!page->window())
            continue;
        if (!page->OnApply()) {
            // The shown page has already passed OnKillActive above, so it is not asked again.
            show_page(i, false);
            return false;
        }
    }
    return true;
}

bool CPropertySheet::press_apply()
{
    if (!apply_pages())
        return false;
    // The flags are cleared directly rather than through SetModified, so the button is refreshed
    // once, after all of them.
    for (CPropertyPage* page : pages_)
        page->modified_ = false;
    update_apply();
    return true;
}

void CPropertySheet::press_ok()
{
    if (apply_pages())
        EndDialog(IDOK);
}

void CPropertySheet::press_cancel()
{
    if (CPropertyPage* current = GetActivePage(); current && !current->OnQueryCancel())
        return;
    // OnCancel runs before EndDialog, and only for pages that have a window.
    for (CPropertyPage* page : pages_) {
        if (page->window())
            page->OnCancel();
    }
    EndDialog(IDCANCEL);
}

void CPropertySheet::update_apply()
{
    // A page may call SetModified before the sheet is open; its flag is kept, and the call in
    // OnInitDialog brings the button up to date.
    if (!window())
        return;
    const bool modified =
        std::any_of(pages_.begin(), pages_.end(), [](const CPropertyPage* page) { return page->is_modified(); });
    window()->enable_item(ID_APPLY_NOW, modified);
}
