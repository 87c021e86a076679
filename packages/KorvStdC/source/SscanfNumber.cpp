// Numeric fields of the scanf engines: integers in any base up to 36 and floating point.

#include "SscanfLocal.h"

#include <bit>
#include <limits>

namespace Korv {
namespace StdC {
namespace ScanfLocal {

namespace {

// A NaN read from text: all payload bits set; a '-' sets the sign bit too.
constexpr uint64_t kNaNBits = 0x7FFFFFFFFFFFFFFFull;

// Reads characters while the width lasts; -2 once it has run out (nothing is read then).
class WidthReader
{
public:
    static constexpr int kWidthOut = -2;

    WidthReader(Input& input, int width) : mInput(input), mnWidth(width) {}

    int Next()
    {
        if (mnWidth <= 0)
            return kWidthOut;
        --mnWidth;
        return mInput.Read();
    }
    // Pushes back the last character read, unless the width had run out before it.
    void PushBack(int c)
    {
        if (c != kWidthOut)
            mInput.Unread(c);
    }

private:
    Input& mInput;
    int mnWidth;
};

// Matches the rest of a word (lower case) without regard to case; pushes back a mismatch.
bool MatchWord(WidthReader& reader, const char* rest)
{
    for (; *rest != 0; ++rest)
    {
        const int c = reader.Next();
        if (LowerAscii(c) != *rest)
        {
            reader.PushBack(c);
            return false;
        }
    }
    return true;
}

template <typename T>
T FloatResult(const FloatValue& v)
{
    T magnitude;
    switch (v.kind)
    {
    case FloatValue::kInfinity:
        magnitude = std::numeric_limits<T>::infinity();
        break;
    case FloatValue::kNaN:
        return static_cast<T>(std::bit_cast<double>(v.negative ? kNaNBits | (1ull << 63) : kNaNBits));
    default:
        if constexpr (sizeof(T) == sizeof(float))
            magnitude = v.digits.ToFloat();
        else
            magnitude = static_cast<T>(v.digits.ToDouble());
        break;
    }
    return v.negative ? -magnitude : magnitude; // the sign is applied last
}

} // namespace

// Reads an integer in the given base (0: chosen by prefix). Fails on a bad base, a width of
// 0, or when no digit was read.
bool ReadUint64(Input& input, int base, int width, IntegerValue& out)
{
    if (base == 1 || base > 36 || width == 0)
        return false;

    SkipSpace(input); // leading whitespace does not count against the width

    int c = input.Read();
    if (c == '+' || c == '-')
    {
        out.negative = c == '-';
        if (--width == 0)
            return false;
        c = input.Read();
    }

    bool anyDigit = false;
    if ((base == 0 || base == 16) && c == '0')
    {
        anyDigit = true; // a lone '0' is a number of its own
        if (--width == 0)
            return true;
        c = input.Read();
        if (c == 'x' || c == 'X')
        {
            base = 16;
            anyDigit = false; // the prefix needs a digit after it
            if (--width == 0)
                return false;
            c = input.Read();
        }
        else if (base == 0)
            base = 8;
    }
    if (base == 0)
        base = 10;

    // No clamping: the value wraps modulo 2^64 and is later truncated to its destination.
    uint64_t value = 0;
    bool widthUsed = false;
    for (;;)
    {
        const int digit = DigitValue(c);
        if (digit >= base)
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        anyDigit = true;
        if (--width == 0)
        {
            widthUsed = true;
            break;
        }
        c = input.Read();
    }
    if (!widthUsed)
        input.Unread(c);
    out.value = out.negative ? 0 - value : value;
    return anyDigit;
}

// Stores an integer by modifier; values wider than the destination are truncated.
void StoreInteger(void* dest, int modifier, const IntegerValue& v)
{
    switch (modifier)
    {
    case kModifierNone:
    case kModifierI32:
        *static_cast<int32_t*>(dest) = static_cast<int32_t>(v.value);
        break;
    case kModifierhh:
    case kModifierI8:
        *static_cast<int8_t*>(dest) = static_cast<int8_t>(v.value);
        break;
    case kModifierh:
    case kModifierI16:
        *static_cast<int16_t*>(dest) = static_cast<int16_t>(v.value);
        break;
    case kModifierl:
    case kModifierll:
    case kModifierI64:
    // intmax_t, size_t and ptrdiff_t are all 64 bits wide here.
    case kModifierj:
    case kModifierz:
    case kModifiert:
        *static_cast<int64_t*>(dest) = static_cast<int64_t>(v.value);
        break;
    case kModifierI128:
    {
        // The 64-bit value, widened as signed after a '-' and as unsigned otherwise, so that
        // every magnitude the 64-bit accumulation holds keeps its value.
        const unsigned __int128 wide =
            v.negative ? static_cast<unsigned __int128>(static_cast<__int128>(static_cast<int64_t>(v.value)))
                       : static_cast<unsigned __int128>(v.value);
        *static_cast<unsigned __int128*>(dest) = wide;
        break;
    }
    default:
        break;
    }
}

bool ReadDouble(Input& input, int width, char decimalPoint, FloatValue& out)
{
    SkipSpace(input);
    WidthReader reader(input, width);

    int c = reader.Next();
    if (c == '+' || c == '-')
    {
        out.negative = c == '-';
        c = reader.Next();
    }

    if (LowerAscii(c) == 'i')
    {
        // INF or INFINITY; a partial word fails.
        if (!MatchWord(reader, "nf"))
            return false;
        c = reader.Next();
        if (LowerAscii(c) == 'i')
        {
            if (!MatchWord(reader, "nity"))
                return false;
        }
        else
            reader.PushBack(c);
        out.kind = FloatValue::kInfinity;
        return true;
    }
    if (LowerAscii(c) == 'n')
    {
        // NAN, optionally with up to 32 letters and digits in parentheses.
        if (!MatchWord(reader, "an"))
            return false;
        c = reader.Next();
        if (c == '(')
        {
            int count = 0;
            for (;;)
            {
                c = reader.Next();
                if (c == ')')
                    break;
                if (!IsAlnum(c) || ++count > 32)
                {
                    reader.PushBack(c);
                    return false;
                }
            }
        }
        else
            reader.PushBack(c);
        out.kind = FloatValue::kNaN;
        return true;
    }

    bool anyDigit = false;
    while (IsDigit(c))
    {
        out.digits.AddIntegerDigit(c - '0');
        anyDigit = true;
        c = reader.Next();
    }
    if (c == decimalPoint)
    {
        c = reader.Next();
        while (IsDigit(c))
        {
            out.digits.AddFractionDigit(c - '0');
            anyDigit = true;
            c = reader.Next();
        }
    }
    if (!anyDigit)
    {
        reader.PushBack(c);
        return false;
    }
    if (c == 'e' || c == 'E')
    {
        c = reader.Next();
        bool negativeExponent = false;
        if (c == '+' || c == '-')
        {
            negativeExponent = c == '-';
            c = reader.Next();
        }
        if (!IsDigit(c)) // an exponent needs a digit
        {
            reader.PushBack(c);
            return false;
        }
        // Beyond a million the value is infinity or zero whatever the digits; stop growing
        // there so that no length of input can overflow the exponent.
        int64_t exponent = 0;
        while (IsDigit(c))
        {
            if (exponent < 1000000)
                exponent = exponent * 10 + (c - '0');
            c = reader.Next();
        }
        out.digits.AddExponent(negativeExponent ? -exponent : exponent);
    }
    reader.PushBack(c);
    return true;
}

void StoreFloat(void* dest, int modifier, const FloatValue& v)
{
    switch (modifier)
    {
    case kModifierl:
    case kModifierL: // a double too: callers pass a double's address to %Lf
        *static_cast<double*>(dest) = FloatResult<double>(v);
        break;
    default:
        *static_cast<float*>(dest) = FloatResult<float>(v);
        break;
    }
}

} // namespace ScanfLocal
} // namespace StdC
} // namespace Korv
