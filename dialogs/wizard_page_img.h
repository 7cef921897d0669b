#pragma once
// A wizard page with a side picture, and the summary page that shows the
// frame's summary text.
#include "platform/ui/classes/cwizard.h"

namespace velkor {

class wizard_page_img : public mfc_utils::CWizardBasePage {
public:
    wizard_page_img(unsigned template_id, int picture_id, unsigned bitmap_id);

protected:
    bool OnInitDialog() override;

private:
    int picture_id_;
    unsigned bitmap_id_;
};

class summary_page_img : public wizard_page_img {
public:
    summary_page_img(unsigned template_id, int summary_id, int picture_id, unsigned bitmap_id);

    void on_activate() override;

private:
    int summary_id_;
};

}  // namespace velkor
