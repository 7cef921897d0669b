#pragma once
// Property sheets: a window with one tab per page, each page a child dialog
// from its own template, and OK, Cancel and Apply below.
//
//   CPropertySheet sheet(L"Options");
//   sheet.AddPage(general);             // pages belong to the caller
//   sheet.AddPage(map);
//   if (sheet.DoModal() == IDOK) ...
//
// A page is created when it is first shown (OnInitDialog, data exchange).
// Leaving a page asks its OnKillActive first (by default UpdateData): false
// keeps the page and its tab. Apply starts disabled; a page's
// SetModified(true) enables it. Apply and OK ask the shown page's
// OnKillActive, then OnApply of every page created so far (false shows that
// page and keeps the sheet open); Apply then clears the modified state, OK
// ends the sheet with IDOK. Cancel asks the shown page's OnQueryCancel,
// then calls OnCancel of every page created so far and ends with IDCANCEL.
// Enter and Escape in a page act as OK and Cancel of the sheet.
//
// A page also works on its own, embedded in another window: Create(parent)
// makes it a child there, and its owner calls OnSetActive, OnKillActive,
// OnApply and OnCancel itself.
#include <string>
#include <vector>

#include "platform/ui/classes/cdialog.h"

// Ids of the sheet's own controls.
inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
inline constexpr int ID_APPLY_NOW = 0x3021;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    // `caption` names the tab; empty: the template's caption.
    CPropertyPage(unsigned template_id, std::string script, std::wstring caption = {});

    const std::wstring& caption() const { return caption_; }
    // The template's size in dialog units.
    int width_units() const { return width_; }
    int height_units() const { return height_; }

    CPropertySheet* sheet() const { return sheet_; }
    bool is_modified() const { return modified_; }

    // The page's content changed (true) or was applied (false); the sheet's
    // Apply button follows.
    virtual void SetModified(bool changed = true);

    // The page is shown; false refuses, and the page shown before stays.
    virtual bool OnSetActive();
    // The page is left (another tab, Apply, OK); false keeps it.
    virtual bool OnKillActive();
    // Apply or OK: by default OnOK, then true. False keeps the sheet open on this page.
    virtual bool OnApply();
    // Cancel of the sheet, asked of the shown page; false keeps the sheet open.
    virtual bool OnQueryCancel();

protected:
    // What a page does on OK and Cancel of its sheet; by default nothing.
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

private:
    friend class CPropertySheet;
    CPropertySheet* sheet_ = nullptr;
    std::wstring caption_;
    int width_ = 0;
    int height_ = 0;
    bool modified_ = false;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(std::wstring caption, CDialog* parent = nullptr, int first_page = 0);

    // Pages belong to the caller and must outlive the sheet's run.
    void AddPage(CPropertyPage& page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const { return GetPage(active_); }
    // Shows that page as a tab click would (the shown page may refuse to go).
    bool SetActivePage(int index);

    int DoModal() override;

    // What the buttons do; also reached from the pages' Enter and Escape.
    void press_ok();
    void press_cancel();
    bool press_apply();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool OnNotify(int id, int code, std::intptr_t parameter) override;
    void OnOK() override { press_ok(); }
    void OnCancel() override { press_cancel(); }

private:
    friend class CPropertyPage;
    std::string frame_script() const;
    bool show_page(int index, bool ask_current);
    bool apply_pages();
    void update_apply();

    std::wstring caption_;
    std::vector<CPropertyPage*> pages_;
    int first_page_;
    int active_ = -1;
    int page_width_ = 0;
    int page_height_ = 0;
};
