#pragma once
// A flat index of boxes on the ground plane: the track finds the piece under a point with it.
// Despite the name there are no cells; lookups scan the entries in insertion order, which is
// also their tie-break. Both corners are stored with y = 0, so only X and Z count.

#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

namespace general {
namespace partitioning {

template <class T>
class SparseGrid
{
public:
    struct Entry
    {
        Vectormath::Aos::Vector3 minimum;
        Vectormath::Aos::Vector3 maximum;
        T item;
    };

    void Add(const Vectormath::Aos::Vector3& minimum, const Vectormath::Aos::Vector3& maximum, const T& item)
    {
        Vectormath::Aos::Vector3 low = minimum;
        Vectormath::Aos::Vector3 high = maximum;
        low.setY(0.0f);
        high.setY(0.0f);
        m_Entries.push_back({low, high, item});
    }

    const korvstl::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    korvstl::vector<Entry> m_Entries;
};

} // namespace partitioning
} // namespace general
