#include "platform/catalog/tab_divider.h"

#include <QRect>

#include "platform/ui/splitter_control.h"

extern "C" QWidget* velkor_catalog_new_divider(QWidget* parent, int id, int band, velkor_divider_moved moved,
                                               void* context)
{
    auto* divider = new ui::CSplitterControl(ui::CSplitterControl::orientation::horizontal, parent, id);
    divider->SetNotify([moved, context](int code, int distance) {
        if (code == ui::SPN_MOVED && moved)
            moved(context, distance);
    });
    divider->Create(QRect(0, 0, 1, band));
    return divider;
}

extern "C" void velkor_catalog_place_divider(QWidget* divider, int left, int top, int width, int low, int high)
{
    auto* splitter = static_cast<ui::CSplitterControl*>(divider);
    splitter->setGeometry(left, top, width, splitter->height());
    splitter->SetRange(low, high);
}

extern "C" int velkor_catalog_divider_top(const QWidget* divider)
{
    return divider->geometry().top();
}
