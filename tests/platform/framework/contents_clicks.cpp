/*
 * Finds items in the contents tree by their text and clicks them by sending mouse events to its
 * viewport, so that the tree's own handlers run.
 */
#include "tests/platform/framework/contents_clicks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace framework::test {

QTreeWidgetItem* item_named(ContentsTree& tree, const std::wstring& name)
{
    // Visits nested items too; with equal names the first in tree order wins.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0) == QString::fromStdWString(name))
            return *it;
    return nullptr;
}

void click_item(ContentsTree& tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(item);
    // In viewport coordinates; the item must be visible to have a usable rectangle.
    const QPoint at = tree.visualItemRect(item).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(tree.viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   modifiers);
    QApplication::sendEvent(tree.viewport(), &up);
}

}  // namespace framework::test
