#include "microedition/m3g/TriangleStripArray.h"

#include "microedition/m3g/Constants.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace m3g {

TriangleStripArray::TriangleStripArray()
{
    SetPrimitiveType(TRIANGLES);
}

TriangleStripArray::~TriangleStripArray() = default;

Object3D* TriangleStripArray::NewInstance() const
{
    return new TriangleStripArray();
}

int TriangleStripArray::GetM3GUniqueClassID() const
{
    return classid::TRIANGLE_STRIP_ARRAY;
}

IndexBuffer* TriangleStripArray::CommitDuplicate() const
{
    std::vector<int> list;
    const midp::array<unsigned short>& indices = GetIndices();
    if (GetFirstIndex() < 0)
    {
        int64_t start = 0;
        for (int length : GetStripLengths())
        {
            for (int64_t t = 0; t + 2 < length; ++t)
            {
                int64_t v = start + t;
                // The reader's strip lengths may claim more indices than it stored; only
                // triangles within the indices are read.
                if (v + 2 >= indices.Length())
                    break;
                const int i = static_cast<int>(v);
                int a = indices[i], b = indices[i + 1], c = indices[i + 2];
                // Degenerate triangles join strips; they draw nothing.
                if (a == b || b == c || a == c)
                    continue;
                if (t % 2 == 0)
                    list.insert(list.end(), {a, b, c});
                else
                    list.insert(list.end(), {a, c, b});
            }
            start += length;
        }
    }
    else
    {
        // Counted in 64 bits: a first index near the top of the range must not overflow
        // (the stored indices keep their low 16 bits in any case).
        int64_t k = GetFirstIndex();
        auto at = [&k](int64_t t) { return static_cast<int>(k + t); };
        for (int length : GetStripLengths())
        {
            for (int t = 0; t + 2 < length; ++t)
            {
                if (t % 2 == 0)
                    list.insert(list.end(), {at(t), at(t + 1), at(t + 2)});
                else
                    list.insert(list.end(), {at(t), at(t + 2), at(t + 1)});
            }
            k += length;
        }
    }
    midp::array<int> triangles(static_cast<int>(list.size()));
    std::copy(list.begin(), list.end(), triangles.begin());
    return new IndexBuffer(TRIANGLES, static_cast<int>(list.size() / 3), triangles);
}

} // namespace m3g
