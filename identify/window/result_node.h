#pragma once
// A node of the Identify results tree that remembers when it was inserted,
// so that the tree can go back from alphabetical order to the order in
// which the searches listed its nodes.
#include <QTreeWidgetItem>

namespace velkor {

class ResultNode final : public QTreeWidgetItem {
public:
    ResultNode(QTreeWidget* tree, const QString& text, long long inserted);
    ResultNode(QTreeWidgetItem* parent, const QString& text, long long inserted);

    bool operator<(const QTreeWidgetItem& other) const override;

    // Every level of the tree by label, or back in insertion order.
    static void sort(QTreeWidget& tree, bool alphabetical);
    static void sort_children(QTreeWidgetItem& parent, bool alphabetical);

private:
    long long inserted_;
};

}  // namespace velkor
