#pragma once
// The bitmaps and icons of the windows' resources, drawn here: the layer
// image strip (10504, 23 images of 16 x 16), the table image (10514), the
// unit images (10505 and the report's 7001: ruler, angle), the validity
// images (10042: valid, invalid), the product icon (10000), the report
// viewer's icon (7000) and the folder icon of "Select File"
// (10003) and the system's exclamation icon (32515). Strips are 16 pixels high, images side by side.
class QPixmap;
class QIcon;

namespace ui {

// A null pixmap for an id that is not drawn here.
QPixmap resource_bitmap(unsigned id);
QIcon resource_icon(unsigned id);
// Image `index` of a strip, 16 x 16; null when out of range.
QPixmap strip_image(const QPixmap& strip, int index);

}  // namespace ui
