/*
 * Checks that a LayerTree mirrors nested group layers as nodes with ids, hanging from a root that
 * has id 0 and no layer. The helpers leaf and group build real layer objects, the tests hand them
 * to a tree, and outline turns the tree back into one string, so that names, nesting and order are
 * compared at once. Every test makes its own layers and trees, so nothing carries over between
 * tests.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/layer_tree.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/raster/iraster_dataset.h"

namespace {

using velkor::LayerTree;

ILayerPtr leaf(const std::wstring& name)
{
    auto layer = com::make<carto::RasterLayer>();
    ILayerPtr result(layer.get());
    result->put_Name(name);
    return result;
}

ILayerPtr group(const std::wstring& name, std::initializer_list<ILayerPtr> members)
{
    auto layer = com::make<carto::GroupLayer>();
    ILayerPtr result(layer.get());
    result->put_Name(name);
    // Members are added on top, so the last added is first.
    for (auto member = std::rbegin(members); member != std::rend(members); ++member)
        IGroupLayerPtr(result)->Add(*member);
    return result;
}

// Names of the tree's layers, depth first from the root, groups as "name(...)".
std::wstring outline(const LayerTree& tree, int id = LayerTree::root_id)
{
    // Only children are printed, so the root, which has no layer to ask for a name, is skipped. A
    // group without child nodes prints just like a leaf.
    std::wstring text;
    for (int child : tree.find(id)->children) {
        if (!text.empty())
            text += L" ";
        text += tree.find(child)->layer->Name();
        if (!tree.find(child)->children.empty())
            text += L"(" + outline(tree, child) + L")";
    }
    return text;
}

TEST(LayerTree, ANewTreeHoldsOnlyAVisibleRoot)
{
    LayerTree tree;
    ASSERT_NE(tree.find(0), nullptr);
    EXPECT_EQ(tree.find(0)->layer, nullptr);
    EXPECT_EQ(tree.find(0)->parent_id, -1);
    EXPECT_TRUE(tree.root_children().empty());
    EXPECT_TRUE(tree.is_visible(0));
    // Unknown ids are answered with null or false, not with an exception. The null lookup must not
    // match the root, although the root's own layer is null.
    EXPECT_EQ(tree.find(1), nullptr);
    EXPECT_FALSE(tree.is_visible(1));
    EXPECT_EQ(tree.find_by_layer(nullptr), nullptr);
}

TEST(LayerTree, RecursiveAddTakesEveryDepthInDepthFirstIdOrder)
{
    const ILayerPtr deep = leaf(L"deep");
    const ILayerPtr outer = group(L"outer", {leaf(L"a"), group(L"inner", {deep}), leaf(L"b")});
    LayerTree tree;
    tree.add(outer, 0, true);

    EXPECT_EQ(outline(tree), L"outer(a inner(deep) b)");
    std::vector<std::wstring> in_id_order;
    for (const auto& [id, node] : tree.nodes())
        in_id_order.push_back(node.layer ? node.layer->Name() : L"root");
    EXPECT_EQ(in_id_order, (std::vector<std::wstring>{L"root", L"outer", L"a", L"inner", L"deep", L"b"}));
    // Layer(1) is the inner group, since index 0 is the top member a.
    EXPECT_EQ(tree.find_parent(deep), tree.find_by_layer(ICompositeLayerPtr(outer)->Layer(1)));

    // Without the flag only the group itself is added; adding it again with
    // the flag fills in the missing members under the same node.
    LayerTree shallow;
    const int id = shallow.add(outer, 0, false).id;
    EXPECT_EQ(outline(shallow), L"outer");
    EXPECT_EQ(shallow.add(outer, 0, true).id, id);
    EXPECT_EQ(outline(shallow), L"outer(a inner(deep) b)");
}

TEST(LayerTree, FindOrAddFollowsTheGroupWhenItIsInTheTree)
{
    const ILayerPtr member = leaf(L"member");
    const ILayerPtr outer = group(L"outer", {member});

    LayerTree without_group;
    // The member belongs to outer, but outer has no node here, so the member goes directly under
    // the root.
    without_group.find_or_add(member, true);
    EXPECT_EQ(outline(without_group), L"member");

    LayerTree with_group;
    with_group.add(outer, 0, false);
    with_group.find_or_add(member, true);
    EXPECT_EQ(outline(with_group), L"outer(member)");
    const auto before = with_group.nodes().size();
    with_group.find_or_add(member, true);
    EXPECT_EQ(with_group.nodes().size(), before);
}

TEST(LayerTree, ALayerIsVisibleOnlyWhenEveryGroupAboveItIs)
{
    const ILayerPtr shown = leaf(L"shown");
    const ILayerPtr outer = group(L"outer", {shown});
    LayerTree tree;
    const int id = tree.add(outer, 0, true).children.front();
    EXPECT_TRUE(tree.is_visible(id));
    // Visibility is switched on the layers after they were added, so the tree has to read it from
    // them at each call.
    outer->put_Visible(false);
    EXPECT_FALSE(tree.is_visible(id));
    outer->put_Visible(true);
    shown->put_Visible(false);
    EXPECT_FALSE(tree.is_visible(id));
}

TEST(LayerTree, PruningDropsGroupsWithoutALeafBelowThem)
{
    LayerTree tree;
    // These groups hold nothing but groups, so empty may go only because hollow, deeper and void
    // count as empty too.
    tree.add(group(L"empty", {group(L"hollow", {}), group(L"void", {group(L"deeper", {})})}), 0, true);
    tree.add(group(L"kept", {group(L"holder", {group(L"low", {leaf(L"leaf")})}), group(L"gone", {})}), 0, true);
    tree.add(leaf(L"alone"), 0, true);
    tree.prune_empty_groups();
    EXPECT_EQ(outline(tree), L"kept(holder(low(leaf))) alone");
    // No surviving node may point to a removed parent; the root is exempt because its parent id is
    // -1.
    for (const auto& [id, node] : tree.nodes())
        EXPECT_TRUE(id == 0 || tree.find(node.parent_id)) << id;
}

TEST(LayerTree, AnUnknownParentIsRefusedAndKeepsWhatWasAdded)
{
    LayerTree tree;
    tree.add(leaf(L"first"), 0, false);
    try {
        tree.add(leaf(L"orphan"), 42, false);
        FAIL() << "no exception";
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Parent not found");
    }
    EXPECT_EQ(outline(tree), L"first");

    // After rebuild the tree is down to its root and numbering starts over, so the next layer gets
    // id 1.
    tree.rebuild();
    EXPECT_TRUE(tree.root_children().empty());
    EXPECT_EQ(tree.add(leaf(L"again"), 0, false).id, 1);
}

}  // namespace
