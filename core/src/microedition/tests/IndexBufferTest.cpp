/*
 * Checks how index buffers are built, converted from strips, joined and shifted, comparing the
 * results with index lists and vertex ranges worked out by hand. IndicesOf and RangesOf turn a
 * buffer's state into plain vectors, so one expectation compares a whole list. Two strip
 * conversions are kept apart: CollapseStrips keeps degenerate triangles and swaps the first two
 * corners of an odd triangle, while CommitDuplicate on a TriangleStripArray drops degenerates and
 * swaps the last two corners. Joining refuses buffers it cannot append index by index, and the
 * offset copy rewrites its source as a triangle list.
 */
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/MeshUtil.h"
#include "microedition/m3g/TriangleStripArray.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using m3g::IndexBuffer;
using m3g::TriangleStripArray;
using midp::ReferenceCountedPointer;
using Ranges = std::vector<std::pair<int, int>>;

using m3gtest::Ints;

// Indices are widened to int, so a stored 0xFFFF reads as 65535. The result is a copy that later
// changes to the buffer do not touch.
std::vector<int> IndicesOf(const IndexBuffer& buffer)
{
    return std::vector<int>(buffer.GetIndices().begin(), buffer.GetIndices().end());
}

// Each pair is the lowest vertex and the width of the span up to the highest one, in the order the
// buffer keeps its ranges.
Ranges RangesOf(const IndexBuffer& buffer)
{
    Ranges out;
    for (const IndexBuffer::IndexRange& r : buffer.GetIndexRanges())
        out.emplace_back(r.m_FirstVertex, r.m_VertexCount);
    return out;
}

TEST(IndexBuffer, ConstructionForms)
{
    ReferenceCountedPointer<IndexBuffer> empty(new IndexBuffer());
    // -1 marks the first index and the primitive count as unset, which keeps them apart from a
    // valid first index of 0.
    EXPECT_EQ(empty->GetFirstIndex(), -1);
    EXPECT_EQ(empty->GetPrimitiveCount(), -1);
    EXPECT_EQ(empty->GetPrimitiveType(), 0);
    EXPECT_EQ(empty->GetIndexCount(), 0);
    EXPECT_TRUE(empty->GetStripLengths().IsEmpty());
    EXPECT_TRUE(empty->GetIndexRanges().empty());
    EXPECT_FALSE(empty->IsCommitted());
    EXPECT_EQ(empty->GetM3GUniqueClassID(), m3g::classid::INDEX_BUFFER);

    // The final 0 is a first index, not an array, so the vertices are counted up from it.
    ReferenceCountedPointer<IndexBuffer> implicit(new IndexBuffer(IndexBuffer::LINES, 10, 0));
    EXPECT_EQ(implicit->GetFirstIndex(), 0);
    EXPECT_EQ(implicit->GetPrimitiveCount(), 10);
    EXPECT_EQ(implicit->GetPrimitiveType(), IndexBuffer::LINES);
    // An implicit buffer has no range until CalculateIndexRanges is called; one built from an
    // index array has its range at once.
    EXPECT_TRUE(implicit->GetIndexRanges().empty());
    implicit->CalculateIndexRanges(); // implicit: three vertices a primitive, whatever the type
    EXPECT_EQ(RangesOf(*implicit), (Ranges{{0, 30}}));

    ReferenceCountedPointer<IndexBuffer> explicitList(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({5, 2, 9})));
    EXPECT_EQ(IndicesOf(*explicitList), (std::vector<int>{5, 2, 9}));
    // The lowest index is 2 and the highest 9, so the count is 9 - 2 + 1 = 8, with the unused
    // vertices between them included.
    EXPECT_EQ(RangesOf(*explicitList), (Ranges{{2, 8}}));

    // The strip constructor converts at once, and the result is triangles even though LINES is
    // passed. Lengths 4 and 3 give 4 - 2 = 2 and 3 - 2 = 1 triangles, 3 in all, and no strip
    // lengths remain.
    ReferenceCountedPointer<IndexBuffer> strips(
        new IndexBuffer(IndexBuffer::LINES, Ints({4, 3}), Ints({0, 1, 2, 3, 10, 11, 12})));
    EXPECT_EQ(strips->GetPrimitiveType(), IndexBuffer::TRIANGLES);
    EXPECT_EQ(strips->GetPrimitiveCount(), 3);
    EXPECT_EQ(IndicesOf(*strips), (std::vector<int>{0, 1, 2, 2, 1, 3, 10, 11, 12}));
    EXPECT_TRUE(strips->GetStripLengths().IsEmpty());
    // One range covers both strips, 0 to 12, along with the gap from 4 to 9.
    EXPECT_EQ(RangesOf(*strips), (Ranges{{0, 13}}));

    strips->Commit();
    EXPECT_TRUE(strips->IsCommitted());
    EXPECT_EQ(strips->CommitDuplicate(), strips.get()); // a plain buffer is kept as it is
}

TEST(IndexBuffer, IndicesAreSixteenBits)
{
    ReferenceCountedPointer<IndexBuffer> buffer(new IndexBuffer());
    // Only the low 16 bits are kept: 65537 becomes 1 and -1 becomes 65535. The range is taken from
    // the cut values, so it has 65535 - 1 + 1 = 65535 vertices.
    buffer->SetIndices(Ints({65537, 65535, 7, -1}));
    EXPECT_EQ(IndicesOf(*buffer), (std::vector<int>{1, 65535, 7, 65535}));
    EXPECT_EQ(RangesOf(*buffer), (Ranges{{1, 65535}}));

    // The -9 filler shows which elements GetIndices leaves alone.
    int out[6] = {-9, -9, -9, -9, -9, -9};
    buffer->GetIndices(out, 2);
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{1, 65535, -9, -9, -9, -9}));
    buffer->GetIndices(out, 6); // no more than there are
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{1, 65535, 7, 65535, -9, -9}));

    // Lengths are cut to 16 bits too, 65538 to 2. Setting them only records them; the four indices
    // are not collapsed.
    buffer->SetStripLengths(Ints({65538, 3}));
    EXPECT_EQ(std::vector<int>(buffer->GetStripLengths().begin(), buffer->GetStripLengths().end()),
              (std::vector<int>{2, 3}));
    EXPECT_EQ(IndicesOf(*buffer).size(), 4u); // nothing else changed

    // An empty list still yields one range, with INT_MAX as its first vertex and a negative count,
    // so code that walks the ranges must not take a range as proof that there are vertices.
    buffer->SetIndices(midp::array<int>());
    ASSERT_EQ(buffer->GetIndexRanges().size(), 1u);
    EXPECT_EQ(buffer->GetIndexRanges()[0].m_FirstVertex, INT_MAX);
    EXPECT_LT(buffer->GetIndexRanges()[0].m_VertexCount, 0);
}

TEST(IndexBuffer, SharedIndicesSeeTheCallersWrites)
{
    midp::array<unsigned short> mine(3);
    mine[0] = 4;
    mine[1] = 5;
    mine[2] = 6;
    ReferenceCountedPointer<IndexBuffer> buffer(new IndexBuffer());
    // An unsigned short array is held as it is instead of being copied, so the caller and the
    // buffer go on using the same elements.
    buffer->SetIndices(mine);
    EXPECT_EQ(RangesOf(*buffer), (Ranges{{4, 3}}));
    mine[1] = 40;
    EXPECT_EQ(IndicesOf(*buffer), (std::vector<int>{4, 40, 6}));
    // One reference is held by mine, the other by the buffer, which gives it back when it is
    // destroyed.
    EXPECT_EQ(mine.GetArrayData()->GetReferenceCount(), 2);
    buffer.reset();
    EXPECT_EQ(mine.GetArrayData()->GetReferenceCount(), 1);
}

TEST(IndexBuffer, CollapseStripsKeepsWindingAndDegenerates)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths;
        std::vector<int> indices;
        std::vector<int> expected;
    };
    // Triangle i of a strip takes corners i to i + 2, an odd one with its first two swapped: 0, 1,
    // 2, 3 gives 0 1 2 and 2 1 3. Strips too short for a triangle still use up their indices:
    // lengths 2, 1 and 0 pass over 7, 8, 9, so the strip of 3 starts at 0. A negative length does
    // not move the position, and a strip is cut where the indices end.
    const Case cases[] = {
        {"two strips", {4, 3}, {0, 1, 2, 3, 10, 11, 12}, {0, 1, 2, 2, 1, 3, 10, 11, 12}},
        {"odd and even along one strip", {5}, {0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {"short strips give nothing", {2, 1, 0, 3}, {7, 8, 9, 0, 1, 2}, {0, 1, 2}},
        {"degenerate triangles stay", {4}, {0, 1, 1, 2}, {0, 1, 1, 1, 1, 2}},
        {"no strips", {}, {0, 1, 2}, {}},
        {"a strip longer than the indices", {6}, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {"strips beyond the indices", {3, 3}, {0, 1, 2}, {0, 1, 2}},
        {"a negative length takes no indices", {-5, 3}, {4, 5, 6}, {4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<IndexBuffer> buffer(new IndexBuffer());
        midp::array<int> list = buffer->CollapseStrips(Ints(c.lengths), Ints(c.indices));
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.expected) << c.name;
        // The call also sets the buffer's own primitive count, which becomes 0 instead of -1 when
        // no triangle comes out.
        EXPECT_EQ(buffer->GetPrimitiveCount(), static_cast<int>(c.expected.size() / 3)) << c.name;
    }
}

TEST(TriangleStripArray, CommitDuplicateGivesATriangleList)
{
    struct Case
    {
        const char* name;
        int firstIndex; // -1: the indices below
        std::vector<int> lengths;
        std::vector<int> indices;
        std::vector<int> expected;
    };
    // An odd triangle keeps its first corner and swaps the other two: 4, 5, 6, 7 gives 4 5 6 and 5
    // 7 6, the same winding as the 6 5 7 of CollapseStrips. A triangle with two equal corners is
    // dropped, so 0, 1, 1, 2, 3 leaves only 1 2 3. Implicit strips count the vertices on, short
    // strips included: lengths 3, 2, 3 start at 0, 3 and 5.
    const Case cases[] = {
        {"degenerates skipped", -1, {5}, {0, 1, 1, 2, 3}, {1, 2, 3}},
        {"odd triangles swap their last corners", -1, {4}, {4, 5, 6, 7}, {4, 5, 6, 5, 7, 6}},
        {"two strips joined", -1, {3, 4}, {0, 1, 2, 7, 8, 9, 9}, {0, 1, 2, 7, 8, 9}},
        {"first and last corners equal", -1, {3}, {3, 4, 3}, {}},
        {"a strip longer than the indices", -1, {5}, {0, 1, 2, 3}, {0, 1, 2, 1, 3, 2}},
        {"implicit", 10, {4}, {}, {10, 11, 12, 11, 13, 12}},
        {"implicit strips advance by their length", 0, {3, 2, 3}, {}, {0, 1, 2, 5, 6, 7}},
        {"implicit keeps nothing out", 0, {5}, {}, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<TriangleStripArray> strips(new TriangleStripArray());
        EXPECT_EQ(strips->GetPrimitiveType(), IndexBuffer::TRIANGLES);
        EXPECT_EQ(strips->GetM3GUniqueClassID(), m3g::classid::TRIANGLE_STRIP_ARRAY);
        if (c.firstIndex >= 0)
            strips->SetFirstIndex(c.firstIndex);
        else
            strips->SetIndices(Ints(c.indices));
        strips->SetStripLengths(Ints(c.lengths));
        const std::vector<int> before = IndicesOf(*strips);

        ReferenceCountedPointer<IndexBuffer> list(strips->CommitDuplicate());
        // A plain IndexBuffer returns itself from this call, but a strip array must return a new
        // object; otherwise the checks below would be looking at the source.
        ASSERT_NE(list.get(), strips.get()) << c.name;
        EXPECT_EQ(list->GetReferenceCount(), 1) << c.name;
        EXPECT_EQ(list->GetM3GUniqueClassID(), m3g::classid::INDEX_BUFFER) << c.name;
        EXPECT_EQ(list->GetPrimitiveType(), IndexBuffer::TRIANGLES) << c.name;
        // The list is explicit even when the strips were implicit, and it has one range even when
        // it is empty.
        EXPECT_EQ(list->GetFirstIndex(), -1) << c.name;
        EXPECT_EQ(IndicesOf(*list), c.expected) << c.name;
        EXPECT_EQ(list->GetPrimitiveCount(), static_cast<int>(c.expected.size() / 3)) << c.name;
        EXPECT_EQ(list->GetIndexRanges().size(), 1u) << c.name;
        EXPECT_EQ(IndicesOf(*strips), before) << c.name; // the strip array is unchanged
        EXPECT_EQ(strips->GetStripLengths().Length(), static_cast<int>(c.lengths.size())) << c.name;
    }
}

TEST(MeshUtil, ConcatIndexBuffersJoinsOnlyPlainListsOfOneType)
{
    using Ptr = boost::intrusive_ptr<IndexBuffer>;
    Ptr six(new IndexBuffer(IndexBuffer::TRIANGLES, 2, Ints({0, 1, 2, 2, 1, 3})));
    Ptr three(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({7, 8, 9})));
    Ptr lines(new IndexBuffer(IndexBuffer::LINES, 1, Ints({4, 5})));
    // The last argument is a first index, so this buffer has no index array to append.
    Ptr implicit(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0));
    // Its indices could be joined; the strip lengths set on the next line are what makes it
    // refused.
    Ptr stripped(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    stripped->SetStripLengths(Ints({3}));

    struct Case
    {
        const char* name;
        Ptr a, b;
    };
    const Case refused[] = {
        {"triangles and lines", six, lines},      {"lines and triangles", lines, six},
        {"implicit first", implicit, three},      {"implicit second", three, implicit},
        {"strip lengths first", stripped, three}, {"strip lengths second", three, stripped},
        {"null first", nullptr, three},           {"null second", three, nullptr},
    };
    for (const Case& c : refused)
        EXPECT_EQ(zo::m3g::MeshUtil::ConcatIndexBuffers(c.a, c.b), nullptr) << c.name;

    Ptr joined = zo::m3g::MeshUtil::ConcatIndexBuffers(six, three);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetReferenceCount(), 1);
    EXPECT_EQ(joined->GetPrimitiveType(), IndexBuffer::TRIANGLES);
    EXPECT_EQ(joined->GetPrimitiveCount(), 3);
    EXPECT_EQ(IndicesOf(*joined), (std::vector<int>{0, 1, 2, 2, 1, 3, 7, 8, 9}));
    // Ranges are appended, not merged: a single range over 0 to 9 would take in vertices 4 to 6,
    // which no index uses.
    EXPECT_EQ(RangesOf(*joined), (Ranges{{0, 4}, {7, 3}}));
    // Joining a joined buffer keeps every part's range.
    Ptr again = zo::m3g::MeshUtil::ConcatIndexBuffers(joined, three);
    EXPECT_EQ(RangesOf(*again), (Ranges{{0, 4}, {7, 3}, {7, 3}}));
    EXPECT_EQ(RangesOf(*six), (Ranges{{0, 4}})); // the parts are unchanged
}

TEST(MeshUtil, DuplicateOffsetIndexBuffer)
{
    using Ptr = boost::intrusive_ptr<IndexBuffer>;
    struct Case
    {
        const char* name;
        Ptr source;
        int offset;
        std::vector<int> expected;
        int primitives;
    };
    Ptr lines(new IndexBuffer(IndexBuffer::LINES, 1, Ints({0, 1, 2})));
    Ptr wrapping(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({65534, 65535, 0})));
    Ptr stripped(new IndexBuffer(IndexBuffer::TRIANGLES, 2, Ints({0, 1, 2, 3})));
    stripped->SetStripLengths(Ints({4}));
    Ptr implicit(new IndexBuffer(IndexBuffer::TRIANGLES, 5, 3));
    // Offsets are added in 16 bits: 65534 + 2 wraps to 0, and 0 - 1 to 65535. Strips are expanded
    // as well as shifted: 0 1 2 2 1 3 plus 10. An implicit source passes on its primitive count of
    // 5, but not its first index.
    const Case cases[] = {
        {"lines become triangles", lines, 100, {100, 101, 102}, 1},
        {"sums keep 16 bits", wrapping, 2, {0, 1, 2}, 1},
        {"negative offset", lines, -1, {65535, 0, 1}, 1},
        {"strips are collapsed", stripped, 10, {10, 11, 12, 12, 11, 13}, 2},
        {"implicit gives no indices", implicit, 10, {}, 5},
    };
    for (const Case& c : cases)
    {
        Ptr result = zo::m3g::MeshUtil::DuplicateOffsetIndexBuffer(c.source, c.offset);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_NE(result, c.source) << c.name;
        EXPECT_EQ(result->GetReferenceCount(), 1) << c.name;
        EXPECT_EQ(result->GetPrimitiveType(), IndexBuffer::TRIANGLES) << c.name;
        EXPECT_EQ(result->GetFirstIndex(), -1) << c.name;
        EXPECT_EQ(IndicesOf(*result), c.expected) << c.name;
        EXPECT_EQ(result->GetPrimitiveCount(), c.primitives) << c.name;
        EXPECT_TRUE(result->GetStripLengths().IsEmpty()) << c.name;
    }
    EXPECT_EQ(zo::m3g::MeshUtil::DuplicateOffsetIndexBuffer(nullptr, 3), nullptr);
}

} // namespace
