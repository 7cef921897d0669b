#include "identify/window/result_node.h"

#include <QTreeWidget>

namespace velkor {
namespace {

// The tree's property that says which order its nodes compare in.
constexpr const char* by_insertion = "velkorInsertionOrder";

}  // namespace

ResultNode::ResultNode(QTreeWidget* tree, const QString& text, long long inserted)
    : QTreeWidgetItem(tree, QStringList(text)), inserted_(inserted)
{
}

ResultNode::ResultNode(QTreeWidgetItem* parent, const QString& text, long long inserted)
    : QTreeWidgetItem(parent, QStringList(text)), inserted_(inserted)
{
}

bool ResultNode::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    if (!tree || !tree->property(by_insertion).toBool())
        return QTreeWidgetItem::operator<(other);
    // A node of another kind has no insertion time and goes last.
    const auto* node = dynamic_cast<const ResultNode*>(&other);
    return !node || inserted_ < node->inserted_;
}

void ResultNode::sort(QTreeWidget& tree, bool alphabetical)
{
    tree.setProperty(by_insertion, !alphabetical);
    tree.sortItems(0, Qt::AscendingOrder);
}

void ResultNode::sort_children(QTreeWidgetItem& parent, bool alphabetical)
{
    if (QTreeWidget* tree = parent.treeWidget())
        tree->setProperty(by_insertion, !alphabetical);
    parent.sortChildren(0, Qt::AscendingOrder);
}

}  // namespace velkor
