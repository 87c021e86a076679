#pragma once
// Lays out model-file bytes: the identifier, sections and records with their lengths and the
// section checksum filled in when they end, and the typed values inside records. The writer
// builds files through it; tests and the fuzzer's seeds use it to make exactly the bytes they
// want, malformed ones included. One thread at a time.

#include "zo/m3g/ModelFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zo {
namespace m3g {

class ModelFileBuilder
{
public:
    using Bytes = std::vector<uint8_t>;

    // Starts with the identifier's 12 bytes.
    explicit ModelFileBuilder(const uint8_t* identifier = M3G_FILE_IDENTIFIER);

    // A section: the scheme byte and room for its two lengths. EndSection fills the total and
    // uncompressed lengths and appends the Adler-32 checksum.
    void BeginSection(uint8_t compressionScheme = 0);
    void EndSection();
    // A record: the type byte and room for its length, which EndObject fills. Returns the
    // object index the record takes in the file's table (the header takes 1).
    int BeginObject(uint8_t type);
    void EndObject();
    // The index the next record will take.
    int GetNextObjectIndex() const { return m_NextIndex; }

    void Byte(uint8_t value) { m_Bytes.push_back(value); }
    void Bool(bool value) { Byte(value ? 1 : 0); }
    void Int8(int8_t value) { Byte(static_cast<uint8_t>(value)); }
    void Int16(int16_t value) { Raw(&value, 2); }
    void UInt16(uint16_t value) { Raw(&value, 2); }
    void Int32(int32_t value) { Raw(&value, 4); }
    void UInt32(uint32_t value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Floats(const float* values, int count) { Raw(values, static_cast<size_t>(count) * 4); }
    void ObjectIndex(int32_t index) { Int32(index); }
    // The bytes of text and a terminating 0 (the header's authoring field).
    void String(const std::string& text);
    // Bytes as they are (the machine's order is the file's: both are little-endian).
    void Raw(const void* data, size_t size);

    // The header record (type 0) in a section of its own; values that nothing reads.
    void Header();
    // The Object3D part of a record: user id, no tracks, and the name (user parameter 0) when
    // it is not empty.
    void Object3DPart(int userID, const std::string& name);

    const Bytes& GetBytes() const { return m_Bytes; }
    Bytes& GetBytes() { return m_Bytes; }
    size_t GetSize() const { return m_Bytes.size(); }

private:
    void Patch(size_t at, int32_t value);

    Bytes m_Bytes;
    size_t m_SectionStart = 0;
    size_t m_ObjectStart = 0; // where the record's length goes
    bool m_InSection = false;
    bool m_InObject = false;
    int m_NextIndex = 1;
};

} // namespace m3g
} // namespace zo
