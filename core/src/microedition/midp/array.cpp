/*
 * Gives arrays a length and a counted share of one storage block, which is either allocated here
 * or borrowed from the caller. Copying an array copies the length and the share, not the elements.
 */
#include "microedition/midp/array.h"

#include <cstring>

namespace midp {

// An element size of 4 and a count of 10 give 40 bytes. Both factors are widened before the
// multiplication, so the product is not formed in int.
array_data::array_data(int elementSize, int count)
    : m_Storage(new unsigned char[static_cast<size_t>(elementSize) * static_cast<size_t>(count)]())
    , m_ElementSize(elementSize)
    , m_Count(count)
    , m_OwnsStorage(true)
{
}

array_data::array_data(void* storage, int elementSize, int count)
    : m_Storage(storage), m_ElementSize(elementSize), m_Count(count), m_OwnsStorage(false)
{
}

array_data::~array_data()
{
    // The cast restores the type used with new[]; delete[] cannot work on a void pointer.
    if (m_OwnsStorage)
        delete[] static_cast<unsigned char*>(m_Storage);
}

array_base::array_base(const array_base& other) : Object(other), m_Length(other.m_Length), m_Data(other.m_Data) {}

array_base& array_base::operator=(const array_base& other)
{
    // The new share is taken before the old one goes, so self-assignment keeps the storage.
    m_Data = other.m_Data;
    m_Length = other.m_Length;
    return *this;
}

array_base::~array_base() = default;

void array_base::Discard()
{
    m_Length = 0;
    m_Data.reset();
}

void array_base::Allocate(int elementSize, int length)
{
    if (length <= 0)
    {
        Discard();
        return;
    }
    m_Data = new array_data(elementSize, length);
    m_Length = length;
}

void array_base::Wrap(void* storage, int elementSize, int length)
{
    if (!storage || length <= 0)
    {
        Discard();
        return;
    }
    m_Data = new array_data(storage, elementSize, length);
    m_Length = length;
}

} // namespace midp
