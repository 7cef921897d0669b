#pragma once
// Rows read without some of their fields carry a mark, so that storing one
// writes back what it did not read as stored instead of as NULL.

class OGRFeature;

namespace gdb {

void mark_partial(OGRFeature& feature, bool shape_unread);
bool is_partial(const OGRFeature& feature);
// Takes from the stored row what the partial feature did not read, then
// drops the mark. A feature whose shape was not read keeps the stored one
// unless given another.
void complete_partial(OGRFeature& feature, const OGRFeature& stored);

}  // namespace gdb
