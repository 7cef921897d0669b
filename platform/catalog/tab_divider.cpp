/*
 * Wraps TabBand in C functions that pass it around as a plain QWidget.
 */
#include "platform/catalog/tab_divider.h"

#include "platform/catalog/tab_band.h"

// A null callback is accepted and skipped. The context is stored as given and must stay valid
// while the band exists.
extern "C" QWidget* velkor_catalog_new_divider(QWidget* parent, int id, int band, velkor_divider_moved moved,
                                               void* context)
{
    return new catalog::TabBand(parent, id, band, [moved, context](int preview_height) {
        if (moved)
            moved(context, preview_height);
    });
}

// The cast is unchecked: pass only a divider made above.
extern "C" void velkor_catalog_place_divider(QWidget* divider, int left, int top, int width, int low, int bottom)
{
    static_cast<catalog::TabBand*>(divider)->place(left, top, width, low, bottom);
}

extern "C" int velkor_catalog_divider_top(const QWidget* divider)
{
    return divider->geometry().top();
}
