#pragma once
// The table of contents as the mouse uses it in the desktop tests.
#include <string>

#include <QTreeWidgetItem>

#include "platform/framework/contents_tree.h"

namespace framework::test {

// The item of that text (a layer's name); null when it is not listed.
QTreeWidgetItem* item_named(ContentsTree& tree, const std::wstring& name);
// A left click on the item, with the modifier keys held.
void click_item(ContentsTree& tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace framework::test
