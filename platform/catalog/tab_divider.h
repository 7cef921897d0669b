#pragma once
// The catalog tab's band between its tree and preview, made here for the
// core library, which loads this library (and the windows under it) only
// when a window is shown. Plain C entries, so that a changed signature shows
// at compile time on both sides.
class QWidget;

extern "C" {

using velkor_divider_moved = void (*)(void* context, int preview_height);

// A band with that id, owned by `parent`, `band` pixels high; `moved` gets
// the preview's new height after every finished drag.
QWidget* velkor_catalog_new_divider(QWidget* parent, int id, int band, velkor_divider_moved moved, void* context);
// Puts the band at (left, top) across `width`. A drag holds the pointer
// between `low` and `bottom` - 5; `bottom` is the page's bottom edge.
void velkor_catalog_place_divider(QWidget* divider, int left, int top, int width, int low, int bottom);
// The band's top edge in its parent.
int velkor_catalog_divider_top(const QWidget* divider);
}
