#include "microedition/midp/ReferenceCounted.h"

namespace midp {

ReferenceCounted::~ReferenceCounted() = default;

bool ReferenceCounted::_decRef()
{
    // acq_rel: the deleting holder must see every write made by the other holders.
    return m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void ReferenceCounted::_incRef()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void intrusive_ptr_add_ref(ReferenceCounted* object)
{
    if (object)
        object->_incRef();
}

void intrusive_ptr_release(ReferenceCounted* object)
{
    if (object && object->_decRef())
        delete object;
}

} // namespace midp
