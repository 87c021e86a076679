#pragma once
// How an int is stored in four bytes. Two orders exist, each one static instance, and byte
// orders are compared by pointer: ByteOrder::BIG_ENDIAN and ByteOrder::NATIVE.

// The C library's <endian.h> (reached through most standard headers) defines BIG_ENDIAN as
// a macro. It is taken in here once, so that its include guard holds, and the macro is
// dropped so that the name can be the constant below; BYTE_ORDER and __BIG_ENDIAN remain.
#include <endian.h>
#undef BIG_ENDIAN

namespace nio {

class ByteOrder
{
public:
    // value into out[0..3].
    virtual void PutInt(signed char* out, int value) const = 0;
    // The int stored in in[0..3].
    virtual int GetInt(const signed char* in) const = 0;
    virtual ~ByteOrder();

    static const ByteOrder* const BIG_ENDIAN;
    // The processor's own order (little-endian on the engine's targets).
    static const ByteOrder* const NATIVE;
};

// Most significant byte first.
class BigEndianByteOrder : public ByteOrder
{
public:
    void PutInt(signed char* out, int value) const override;
    int GetInt(const signed char* in) const override;
};

class NativeByteOrder : public ByteOrder
{
public:
    void PutInt(signed char* out, int value) const override;
    int GetInt(const signed char* in) const override;
};

extern const BigEndianByteOrder s_BIgEndianByteOrder;
extern const NativeByteOrder s_NAtiveByteOrder;

} // namespace nio
