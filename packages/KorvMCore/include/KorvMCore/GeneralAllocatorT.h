#pragma once
// A general heap with a name, as the shell keeps its heaps. The root heap "Default" is one of
// these, built in static storage and never destroyed.

#include <utility>

namespace Korv {
namespace Plarn {

template <typename T>
class GeneralAllocatorT : public T
{
public:
    // Arguments go to the heap's own constructor; the name starts null.
    template <typename... Args>
    explicit GeneralAllocatorT(Args&&... args)
        : T(std::forward<Args>(args)...)
        , mpName(nullptr)
    {
    }

    // The deleting form releases the storage through the global operator delete, which hands
    // memory the root heap does not recognise to the C library.
    virtual ~GeneralAllocatorT() {}

    const char* GetName() const { return mpName; }
    void SetName(const char* pName) { mpName = pName; }

private:
    const char* mpName;
};

} // namespace Plarn
} // namespace Korv
