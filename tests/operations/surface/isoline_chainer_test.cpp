#include "operations/surface/isoline_chainer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Chain = IsolineChainer::Chain;
using Segment = std::pair<IsolinePoint, IsolinePoint>;

constexpr IsolinePoint p0{0, 0}, p1{1000, 0}, p2{2000, 0}, p3{3000, 0}, p4{3000, 1000}, p5{2000, 1000}, p6{1000, 1000},
    p7{0, 1000}, q1{1000, 2000}, q2{2000, 2000}, q3{2000, 1000};

struct ChainCase {
    std::string name;
    std::vector<Segment> segments;
    std::vector<Chain> expected;
};

class ChainerCases : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainerCases, JoinsSegmentsIntoChainsAndRings)
{
    IsolineChainer chainer;
    for (const auto& [a, b] : GetParam().segments)
        chainer.add_segment(a, b);
    EXPECT_EQ(chainer.chains(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chainer, ChainerCases,
    testing::Values(
        ChainCase{"InOrder", {{p0, p1}, {p1, p2}, {p2, p3}}, {{p0, p1, p2, p3}}},
        ChainCase{"Backwards", {{p2, p3}, {p1, p2}, {p0, p1}}, {{p0, p1, p2, p3}}},
        ChainCase{"BridgeJoinsTwoChains", {{p0, p1}, {p2, p3}, {p1, p2}}, {{p0, p1, p2, p3}}},
        // The joined chain takes the place of the one that ends at the
        // bridge's start, after the chain started before it.
        ChainCase{"JoinKeepsFirstPartsPlace", {{p2, p3}, {p5, p6}, {p0, p1}, {p1, p2}}, {{p5, p6}, {p0, p1, p2, p3}}},
        ChainCase{"LongSecondPartJoins",
                  {{p1, p2}, {p2, p3}, {p3, p4}, {p4, p5}, {p0, p7}, {p7, p1}},
                  {{p0, p7, p1, p2, p3, p4, p5}}},
        ChainCase{"RingClosesAndComesFirst",
                  {{p4, p5}, {p0, p7}, {p7, p6}, {p6, p1}, {p1, p0}},
                  {{p1, p0, p7, p6, p1}, {p4, p5}}},
        ChainCase{"TriangleRingKept", {{p0, p7}, {p7, p1}, {p1, p0}}, {{p1, p0, p7, p1}}},
        ChainCase{"TwoPointRingDropped", {{p0, p7}, {p7, p0}}, {}},
        // Two rings touching at p6 (a saddle): one after the other they stay
        // apart, interleaved they become one figure of eight; no vertex is
        // lost either way.
        ChainCase{"SaddleRingsApart",
                  {{p0, p7}, {p7, p6}, {p6, p1}, {p1, p0}, {p6, q1}, {q1, q2}, {q2, q3}, {q3, p6}},
                  {{p1, p0, p7, p6, p1}, {q3, p6, q1, q2, q3}}},
        ChainCase{"SaddleRingsInterleaved",
                  {{p0, p7}, {p7, p6}, {p6, q1}, {q1, q2}, {q2, q3}, {q3, p6}, {p6, p1}, {p1, p0}},
                  {{p1, p0, p7, p6, q1, q2, q3, p6, p1}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
