/*
 * Appends model-file bytes to one growing buffer and fills in lengths afterwards. Begin calls
 * write zeros where a length belongs and remember the offset; the matching End calls patch it once
 * the size is known. Records go inside sections: EndSection closes an open record, and BeginObject
 * closes the one before it. Object indices keep rising across sections.
 */
#include "zo/m3g/ModelFileBuilder.h"

#include <bit>
#include <cstring>

namespace zo {
namespace m3g {

static_assert(std::endian::native == std::endian::little, "model files are written in the machine's byte order");

uint32_t Adler32(const uint8_t* bytes, uint64_t length, uint32_t adler)
{
    constexpr uint32_t kModulus = 65521;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the reduction.
    constexpr uint64_t kRun = 5552;
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    // The modulo is put off to the end of a run. From adler 1, the single byte 0x61 gives a = 98
    // and b = 98, so the result is 0x00620062.
    while (length > 0)
    {
        uint64_t n = length < kRun ? length : kRun;
        length -= n;
        while (n-- > 0)
        {
            a += *bytes++;
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return (b << 16) | a;
}

ModelFileBuilder::ModelFileBuilder(const uint8_t* identifier)
{
    Raw(identifier, FILE_IDENTIFIER_SIZE);
}

void ModelFileBuilder::Raw(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
}

void ModelFileBuilder::Patch(size_t at, int32_t value)
{
    std::memcpy(m_Bytes.data() + at, &value, 4);
}

void ModelFileBuilder::BeginSection(uint8_t compressionScheme)
{
    m_SectionStart = m_Bytes.size();
    m_InSection = true;
    Byte(compressionScheme);
    Int32(0);
    Int32(0);
}

void ModelFileBuilder::EndSection()
{
    if (m_InObject)
        EndObject();
    if (!m_InSection)
        return;
    // The checksum is not appended yet, so its 4 bytes are added here. A section with one empty
    // record holds 9 + 5 bytes now: total 18, uncompressed length 5.
    const size_t total = m_Bytes.size() - m_SectionStart + SECTION_CHECKSUM_SIZE;
    Patch(m_SectionStart + 1, static_cast<int32_t>(total));
    Patch(m_SectionStart + 5, static_cast<int32_t>(total - SECTION_HEADER_SIZE - SECTION_CHECKSUM_SIZE));
    // Both lengths must be patched before this, because the sum covers them.
    UInt32(Adler32(m_Bytes.data() + m_SectionStart, m_Bytes.size() - m_SectionStart));
    m_InSection = false;
}

int ModelFileBuilder::BeginObject(uint8_t type)
{
    if (m_InObject)
        EndObject();
    Byte(type);
    m_ObjectStart = m_Bytes.size();
    Int32(0);
    m_InObject = true;
    return m_NextIndex++;
}

void ModelFileBuilder::EndObject()
{
    if (!m_InObject)
        return;
    Patch(m_ObjectStart, static_cast<int32_t>(m_Bytes.size() - m_ObjectStart - 4));
    m_InObject = false;
}

void ModelFileBuilder::String(const std::string& text)
{
    Raw(text.data(), text.size());
    Byte(0);
}

void ModelFileBuilder::Header()
{
    BeginSection();
    BeginObject(record::HEADER);
    Byte(1); // version 1.0
    Byte(0);
    Bool(false); // no external references
    UInt32(0);   // total file size: not read
    UInt32(0);   // approximate content size: not read
    String("");
    EndObject();
    EndSection();
}

void ModelFileBuilder::Object3DPart(int userID, const std::string& name)
{
    Int32(userID);
    Int32(0); // animation tracks
    if (name.empty())
    {
        // No user parameters follow, so the part ends here.
        Int32(0);
        return;
    }
    Int32(1);
    Int32(userparam::NAME);
    Int32(static_cast<int32_t>(name.size()));
    Raw(name.data(), name.size());
}

} // namespace m3g
} // namespace zo
