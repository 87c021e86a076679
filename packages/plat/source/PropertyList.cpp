/*
 * Converts between Value trees and the binary property list format, in which a tree is stored as a
 * flat run of objects that refer to each other by index. The bytes are a header, the objects, a
 * table with each object's offset, and a trailer that locates the table and the top object.
 * Reading therefore starts at the end of the buffer and follows indexes down from the top object.
 * Writing numbers the whole tree first and encodes it second, because the width of a reference
 * depends on how many objects there are.
 */
#include <plat/PropertyList.h>

#include <cstring>

namespace plat {

namespace {

constexpr char kMagic[] = "bplist00";
// One less than sizeof kMagic, since the terminating zero is not part of the header.
constexpr size_t kMagicSize = 8;
constexpr size_t kTrailerSize = 32;

// The high nibble is the type and the low nibble a size or count, so 0x53 is an ASCII string of
// three characters. Null, the booleans and the date are complete marker bytes.
enum Marker : uint8_t {
    kNull = 0x00,
    kFalse = 0x08,
    kTrue = 0x09,
    kInteger = 0x10,
    kReal = 0x20,
    kDate = 0x33,
    kData = 0x40,
    kAsciiString = 0x50,
    kUtf16String = 0x60,
    kUid = 0x80,
    kArray = 0xA0,
    kDictionary = 0xD0,
};

// The count must be at most 8, or the leading bytes are shifted out. The bytes 01 02 give 258.
uint64_t readBigEndian(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Appends a UTF-16 code point sequence as UTF-8; false for an unpaired surrogate.
bool utf16ToUtf8(const uint8_t* units, size_t count, std::string& out) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t point = readBigEndian(units + 2 * i, 2);
        if (point >= 0xD800 && point <= 0xDBFF) {
            // A high surrogate as the last unit has no partner, and reading one would run past the
            // text.
            if (i + 1 >= count)
                return false;
            const uint32_t low = static_cast<uint32_t>(readBigEndian(units + 2 * (i + 1), 2));
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
            // The low half is used up here; the loop would otherwise meet it again and reject it
            // as unpaired.
            ++i;
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            return false;
        }
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits, so 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return true;
}

// UTF-8 (already valid) to UTF-16 units.
std::vector<uint16_t> utf8ToUtf16(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        // char may be signed, so the comparisons and masks work on the unsigned byte.
        const auto lead = static_cast<uint8_t>(text[i]);
        uint32_t point;
        size_t length;
        if (lead < 0x80) {
            point = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            point = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            point = lead & 0x0F;
            length = 3;
        } else {
            point = lead & 0x07;
            length = 4;
        }
        // The second condition keeps a sequence cut off by the end of the text from reading past
        // it.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            // The reverse of the pairing in utf16ToUtf8: 0x1F600 leaves 0xF600, which splits into
            // 0x3D and 0x200, giving D83D DE00.
            units.push_back(static_cast<uint16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(point));
        }
    }
    return units;
}

// Decodes one list from a buffer it does not own; the buffer and the error string must outlive it.
// read checks the trailer and sets the limits that the other methods rely on. object then resolves
// an index to bytes through offsetOf and decode, and containers call object again for their
// children. The first failure unwinds the whole walk.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size, std::string& error) : mBytes(bytes), mSize(size), mError(error) {}

    bool read(Value& root) {
        // The smallest list has a header, a trailer, one object byte and one table byte: 42 bytes.
        if (!mBytes || mSize < kMagicSize + kTrailerSize + 2)
            return fail("too short for a binary property list");
        if (std::memcmp(mBytes, kMagic, kMagicSize) != 0)
            return fail("not a binary property list (bad header)");
        // Within the trailer, bytes 6 and 7 are widths, followed by three 8-byte numbers: object
        // count, top index and table offset.
        const uint8_t* trailer = mBytes + mSize - kTrailerSize;
        mOffsetSize = trailer[6];
        mRefSize = trailer[7];
        const uint64_t count = readBigEndian(trailer + 8, 8);
        const uint64_t top = readBigEndian(trailer + 16, 8);
        const uint64_t tableOffset = readBigEndian(trailer + 24, 8);
        if (mOffsetSize < 1 || mOffsetSize > 8 || mRefSize < 1 || mRefSize > 8)
            return fail("bad offset or reference size in the trailer");
        const uint64_t tableRoom = mSize - kTrailerSize;
        // Dividing the room avoids an overflow that count * mOffsetSize could have. In 100 bytes
        // tableRoom is 68, so a table at 60 with 2-byte offsets holds at most (68 - 60) / 2 = 4
        // objects.
        if (count == 0 || top >= count || tableOffset < kMagicSize || tableOffset > tableRoom ||
            count > (tableRoom - tableOffset) / mOffsetSize)
            return fail("object table outside the data");
        mCount = count;
        mTable = mBytes + tableOffset;
        mLimit = static_cast<size_t>(tableOffset);
        // The count is bounded by the buffer's size at this point, so a false one in the trailer
        // cannot cause a huge allocation.
        mCache.assign(static_cast<size_t>(count), Value());
        mState.assign(static_cast<size_t>(count), 0);
        return object(top, 0, root);
    }

private:
    bool fail(const std::string& reason) {
        if (mError.empty())
            mError = reason;
        return false;
    }

    // The number of the object's bytes left before the table.
    size_t room(size_t position) const { return position < mLimit ? mLimit - position : 0; }

    // The index must be below mCount: read checks the top one and references checks the others.
    bool offsetOf(uint64_t index, size_t& position) {
        const uint64_t offset = readBigEndian(mTable + index * mOffsetSize, mOffsetSize);
        // An accepted offset has at least one byte before the table, which lets decode read the
        // marker without a check of its own.
        if (offset < kMagicSize || offset >= mLimit)
            return fail("object offset outside the data");
        position = static_cast<size_t>(offset);
        return true;
    }

    // The length in the marker's low nibble, or the integer object that follows it.
    bool length(size_t& position, uint8_t marker, uint64_t& value) {
        // A nibble of 15 is an escape, not a length: 5F 10 14 is an ASCII string whose length, 20,
        // sits in a one-byte integer. The position is advanced past that integer, so the caller
        // finds the contents there.
        value = marker & 0x0F;
        if (value != 0x0F)
            return true;
        if (room(position) < 1)
            return fail("truncated length");
        const uint8_t intMarker = mBytes[position++];
        // The low nibble is a power of two, so lengths of 1, 2, 4 or 8 bytes are accepted.
        if ((intMarker & 0xF0) != kInteger || (intMarker & 0x0F) > 3)
            return fail("mistyped length");
        const size_t bytes = size_t(1) << (intMarker & 0x0F);
        if (room(position) < bytes)
            return fail("truncated length");
        value = readBigEndian(mBytes + position, bytes);
        position += bytes;
        return true;
    }

    // Returns an object by index, decoding it at most once. The depth limit bounds the recursion
    // through array and dictionary, and mState tells finished objects from those still being
    // decoded.
    bool object(uint64_t index, size_t depth, Value& result) {
        if (depth > PropertyList::kMaxDepth)
            return fail("nesting too deep");
        switch (mState[index]) {
        // Several containers may refer to the same object; later uses take the stored value.
        case 2: result = mCache[index]; return true;
        case 1: return fail("cyclic reference");
        default: break;
        }
        // Set before decoding, so a container that reaches itself through its children finds state
        // 1 and fails instead of recursing without end.
        mState[index] = 1;
        size_t position = 0;
        if (!offsetOf(index, position) || !decode(position, depth, result))
            return false;
        mState[index] = 2;
        mCache[index] = result;
        return true;
    }

    bool decode(size_t position, size_t depth, Value& result) {
        const uint8_t marker = mBytes[position++];
        const uint8_t low = marker & 0x0F;
        // The masked marker selects the type; types that allow only certain low nibbles check the
        // rest inside their case.
        switch (marker & 0xF0) {
        case 0x00:
            if (marker == kNull) {
                result = Value::null();
                return true;
            }
            if (marker == kFalse || marker == kTrue) {
                result = Value::fromBool(marker == kTrue);
                return true;
            }
            return fail("unknown object type");
        case kInteger: return integer(position, low, result);
        case kReal: {
            // The low nibble is again a power of two: 2 means a 4-byte float and 3 an 8-byte
            // double.
            if (low != 2 && low != 3)
                return fail("mistyped real");
            const size_t bytes = size_t(1) << low;
            if (room(position) < bytes)
                return fail("truncated real");
            const uint64_t raw = readBigEndian(mBytes + position, bytes);
            if (bytes == 4) {
                const auto bits = static_cast<uint32_t>(raw);
                float real;
                // Copying the bits reinterprets them without breaking the aliasing rules.
                std::memcpy(&real, &bits, sizeof real);
                result = Value::fromFloat(real);
            } else {
                double real;
                std::memcpy(&real, &raw, sizeof real);
                result = Value::fromDouble(real);
            }
            return true;
        }
        // kDate is 0x33 and the switch value has its low nibble cleared, so kDate itself could not
        // match as a label.
        case 0x30: {
            if (marker != kDate)
                return fail("mistyped date");
            if (room(position) < 8)
                return fail("truncated date");
            const uint64_t raw = readBigEndian(mBytes + position, 8);
            double seconds;
            std::memcpy(&seconds, &raw, sizeof seconds);
            result = Value::dateSince2001(seconds);
            return true;
        }
        case kData: {
            uint64_t count = 0;
            if (!length(position, marker, count))
                return false;
            // Compared while count still has 64 bits; the narrowing to size_t below cannot lose
            // anything afterwards.
            if (room(position) < count)
                return fail("truncated data");
            result = Value::data(mBytes + position, static_cast<size_t>(count));
            return true;
        }
        case kAsciiString: {
            uint64_t count = 0;
            if (!length(position, marker, count))
                return false;
            if (room(position) < count)
                return fail("truncated text");
            const auto* first = reinterpret_cast<const char*>(mBytes + position);
            for (uint64_t i = 0; i < count; ++i) {
                if (static_cast<uint8_t>(first[i]) >= 0x80)
                    return fail("non-ASCII byte in an ASCII text");
            }
            result = Value::string(std::string_view(first, static_cast<size_t>(count)));
            return true;
        }
        case kUtf16String: {
            uint64_t count = 0;
            if (!length(position, marker, count))
                return false;
            // The count is in 2-byte units. Halving the room, not doubling the count, keeps a huge
            // count from wrapping round.
            if (room(position) / 2 < count)
                return fail("truncated text");
            std::string text;
            if (!utf16ToUtf8(mBytes + position, static_cast<size_t>(count), text))
                return fail("unpaired surrogate in a text");
            result = Value::string(text);
            return true;
        }
        case kUid: {
            // The nibble holds the byte count minus one, unlike the powers of two elsewhere: 0x80
            // has one byte and 0x81 two.
            const size_t bytes = size_t(low) + 1;
            if (bytes > 8)
                return fail("mistyped uid");
            if (room(position) < bytes)
                return fail("truncated uid");
            result = Value::uid(readBigEndian(mBytes + position, bytes));
            return true;
        }
        case kArray: return array(position, marker, depth, result);
        case kDictionary: return dictionary(position, marker, depth, result);
        default: return fail("unknown object type");
        }
    }

    bool integer(size_t position, uint8_t low, Value& result) {
        if (low > 4)
            return fail("mistyped integer");
        const size_t bytes = size_t(1) << low;
        if (room(position) < bytes)
            return fail("truncated integer");
        if (bytes < 8) {
            // Short integers are unsigned: a single FF is 255, while eight of them, in the next
            // case, are -1.
            result = Value::fromLongLong(static_cast<int64_t>(readBigEndian(mBytes + position, bytes)));
            return true;
        }
        if (bytes == 8) {
            result = Value::fromLongLong(static_cast<int64_t>(readBigEndian(mBytes + position, 8)));
            return true;
        }
        // 16 bytes, signed: only values that fit 64 bits are kept.
        const uint64_t high = readBigEndian(mBytes + position, 8);
        const uint64_t lowWord = readBigEndian(mBytes + position + 8, 8);
        // A zero high half means the value is not negative, so the low word is taken as it is, and
        // as unsigned once it passes INT64_MAX.
        if (high == 0) {
            result = lowWord > uint64_t(INT64_MAX) ? Value::fromUnsignedLongLong(lowWord)
                                                   : Value::fromLongLong(static_cast<int64_t>(lowWord));
            return true;
        }
        // A high half of all ones is mere sign extension if the low word's top bit is set too; the
        // low word alone is then the negative value.
        if (high == ~uint64_t(0) && lowWord > uint64_t(INT64_MAX)) {
            result = Value::fromLongLong(static_cast<int64_t>(lowWord));
            return true;
        }
        return fail("integer out of range");
    }

    bool references(size_t& position, uint64_t count, std::vector<uint64_t>& out) {
        // Checked by division before the resize, so the list can never have more entries than the
        // buffer has bytes for.
        if (room(position) / mRefSize < count)
            return fail("truncated reference list");
        out.resize(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            out[i] = readBigEndian(mBytes + position, mRefSize);
            position += mRefSize;
            // Checked here so that object can use the index on mState and mCache directly.
            if (out[i] >= mCount)
                return fail("reference to a missing object");
        }
        return true;
    }

    bool array(size_t position, uint8_t marker, size_t depth, Value& result) {
        uint64_t count = 0;
        std::vector<uint64_t> refs;
        if (!length(position, marker, count) || !references(position, count, refs))
            return false;
        // Sized up front, so each child is decoded straight into its place.
        Value::Array items(refs.size());
        for (size_t i = 0; i < refs.size(); ++i) {
            if (!object(refs[i], depth + 1, items[i]))
                return false;
        }
        result = Value::array(std::move(items));
        return true;
    }

    bool dictionary(size_t position, uint8_t marker, size_t depth, Value& result) {
        uint64_t count = 0;
        std::vector<uint64_t> keys;
        std::vector<uint64_t> values;
        // All key references come first, then all value references, so keys[i] belongs to
        // values[i].
        if (!length(position, marker, count) || !references(position, count, keys) ||
            !references(position, count, values))
            return false;
        Value::Dictionary entries;
        for (size_t i = 0; i < keys.size(); ++i) {
            Value key;
            if (!object(keys[i], depth + 1, key))
                return false;
            // A key is an object like any other and could have any type, but entries are looked up
            // by text.
            if (!key.isString())
                return fail("map key that is not a text");
            Value value;
            if (!object(values[i], depth + 1, value))
                return false;
            entries[key.asString()] = std::move(value);
        }
        result = Value::dictionary(std::move(entries));
        return true;
    }

    const uint8_t* mBytes;
    size_t mSize;
    std::string& mError;
    uint8_t mOffsetSize = 0;
    // read refuses widths outside 1 to 8 before anything divides by them.
    uint8_t mRefSize = 0;
    uint64_t mCount = 0;
    const uint8_t* mTable = nullptr;
    size_t mLimit = 0; // objects lie before the offset table
    std::vector<Value> mCache;
    std::vector<uint8_t> mState; // 0 not read, 1 being read, 2 read
};

// Writes one tree in two passes: collect flattens it into mObjects, where an object's position is
// its index, and encode turns each entry into bytes in the same order. An instance serves a single
// write, as mObjects is not cleared.
class Writer {
public:
    explicit Writer(std::string* error) : mError(error) {}

    std::vector<uint8_t> write(const Value& root) {
        if (!collect(root, 0))
            return {};
        // Must follow collect and precede encode: with 300 objects, for example, each reference
        // takes two bytes.
        mRefSize = bytesFor(mObjects.size());
        std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
        std::vector<uint64_t> offsets;
        offsets.reserve(mObjects.size());
        for (const Item& item : mObjects) {
            offsets.push_back(out.size());
            encode(item, out);
        }
        const uint64_t tableOffset = out.size();
        // The table starts after every object, so a width that fits its offset fits all the
        // offsets in it.
        const uint8_t offsetSize = bytesFor(tableOffset);
        for (uint64_t offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        // Zeroed, so the bytes before the two widths are written as 0.
        uint8_t trailer[kTrailerSize] = {};
        trailer[6] = offsetSize;
        trailer[7] = mRefSize;
        putBigEndian(trailer + 8, mObjects.size());
        // collect numbers the root first, so the top object has index 0.
        putBigEndian(trailer + 16, 0);
        putBigEndian(trailer + 24, tableOffset);
        out.insert(out.end(), trailer, trailer + kTrailerSize);
        return out;
    }

private:
    struct Item {
        Value value;
        std::vector<uint64_t> refs; // lists: items; maps: keys, then values
    };

    // Zero still takes one byte; 255 takes one and 256 two. Stopping at 8 avoids a shift by 64,
    // which is undefined.
    static uint8_t bytesFor(uint64_t value) {
        uint8_t bytes = 1;
        while (bytes < 8 && (value >> (8 * bytes)) != 0)
            ++bytes;
        return bytes;
    }
    static void appendBigEndian(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
        // The decrement sits in the test because i is unsigned and could never drop below 0.
        for (size_t i = bytes; i-- > 0;)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    static void putBigEndian(uint8_t* at, uint64_t value) {
        for (size_t i = 0; i < 8; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * (7 - i)));
    }

    bool fail(const char* reason) {
        if (mError && mError->empty())
            *mError = reason;
        return false;
    }

    // Depth first: each object gets its index before its children.
    bool collect(const Value& value, size_t depth) {
        // The same limit as in Reader, so nesting that is accepted here can be read back.
        if (depth > PropertyList::kMaxDepth)
            return fail("nesting too deep");
        switch (value.kind()) {
        case Value::Kind::Absent: return fail("an absent value cannot be written");
        case Value::Kind::Error:
        case Value::Kind::Record: return fail("records and errors need the keyed archiver");
        default: break;
        }
        // An index, not a reference, because the recursive calls append to mObjects and may move
        // its elements.
        const size_t index = mObjects.size();
        mObjects.push_back({value, {}});
        if (value.isArray()) {
            for (const Value& item : value.asArray()) {
                // The size now is the index the child is about to get, so it must be noted before
                // collect adds it.
                mObjects[index].refs.push_back(mObjects.size());
                if (!collect(item, depth + 1))
                    return false;
            }
        } else if (value.isDictionary()) {
            // Keys and values alternate in mObjects but not in refs. For a root map {a: 1, b: 2}
            // the objects are 0 map, 1 "a", 2 the 1, 3 "b", 4 the 2, and refs ends as 1 3 2 4.
            std::vector<uint64_t> keys;
            std::vector<uint64_t> values;
            for (const auto& [key, entry] : value.asDictionary()) {
                keys.push_back(mObjects.size());
                mObjects.push_back({Value::string(key), {}});
                values.push_back(mObjects.size());
                if (!collect(entry, depth + 1))
                    return false;
            }
            keys.insert(keys.end(), values.begin(), values.end());
            mObjects[index].refs = std::move(keys);
        }
        return true;
    }

    // Counts up to 14 fit the nibble. For 300 the nibble is 15 and the integer 11 01 2C follows,
    // which is what Reader::length expects.
    static void marker(std::vector<uint8_t>& out, uint8_t type, uint64_t count) {
        if (count < 15) {
            out.push_back(static_cast<uint8_t>(type | count));
            return;
        }
        out.push_back(static_cast<uint8_t>(type | 0x0F));
        integer(out, count);
    }

    // Widths are rounded up to a power of two: 70000 needs three bytes and is written in four, as
    // 12 00 01 11 70. Values above INT64_MAX must not come here, since eight bytes are read back
    // as signed.
    static void integer(std::vector<uint8_t>& out, uint64_t value) {
        const uint8_t bytes = bytesFor(value);
        const uint8_t power = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes <= 4 ? 2 : 3;
        out.push_back(static_cast<uint8_t>(kInteger | power));
        appendBigEndian(out, value, size_t(1) << power);
    }

    void encode(const Item& item, std::vector<uint8_t>& out) const {
        const Value& value = item.value;
        switch (value.kind()) {
        case Value::Kind::Null: out.push_back(kNull); return;
        case Value::Kind::Number: {
            // The type code decides the stored form, so a boolean, a float and a double each come
            // back as what they were.
            const char code = value.typeCode();
            if (code == 'B') {
                out.push_back(value.asBool() ? kTrue : kFalse);
            } else if (code == 'f') {
                const float real = static_cast<float>(value.asDouble());
                uint32_t bits;
                std::memcpy(&bits, &real, sizeof bits);
                out.push_back(kReal | 2);
                appendBigEndian(out, bits, 4);
            } else if (code == 'd') {
                const double real = value.asDouble();
                uint64_t bits;
                std::memcpy(&bits, &real, sizeof bits);
                out.push_back(kReal | 3);
                appendBigEndian(out, bits, 8);
            } else if (code == 'Q' || code == 'L' || code == 'I' || code == 'S' || code == 'C') {
                const uint64_t unsignedValue = value.asUInt64();
                if (unsignedValue > uint64_t(INT64_MAX)) {
                    // Sixteen bytes with a zero high half; in eight bytes the value would read
                    // back as negative.
                    out.push_back(kInteger | 4);
                    appendBigEndian(out, 0, 8);
                    appendBigEndian(out, unsignedValue, 8);
                } else {
                    integer(out, unsignedValue);
                }
            } else {
                const int64_t signedValue = value.asInt64();
                if (signedValue < 0) {
                    // Negative numbers take the full eight bytes, because Reader treats shorter
                    // integers as unsigned.
                    out.push_back(kInteger | 3);
                    appendBigEndian(out, static_cast<uint64_t>(signedValue), 8);
                } else {
                    integer(out, static_cast<uint64_t>(signedValue));
                }
            }
            return;
        }
        case Value::Kind::String: {
            const std::string& text = value.asString();
            bool ascii = true;
            for (char c : text)
                ascii = ascii && static_cast<uint8_t>(c) < 0x80;
            if (ascii) {
                marker(out, kAsciiString, text.size());
                out.insert(out.end(), text.begin(), text.end());
            } else {
                const std::vector<uint16_t> units = utf8ToUtf16(text);
                // The length counts UTF-16 units, not bytes or characters; a character above
                // 0xFFFF counts twice.
                marker(out, kUtf16String, units.size());
                for (uint16_t unit : units)
                    appendBigEndian(out, unit, 2);
            }
            return;
        }
        case Value::Kind::Data:
            marker(out, kData, value.asData().size());
            out.insert(out.end(), value.asData().begin(), value.asData().end());
            return;
        case Value::Kind::Date: {
            const double seconds = value.secondsSince2001();
            uint64_t bits;
            std::memcpy(&bits, &seconds, sizeof bits);
            out.push_back(kDate);
            appendBigEndian(out, bits, 8);
            return;
        }
        case Value::Kind::Uid: {
            const uint8_t bytes = bytesFor(value.uidIndex());
            out.push_back(static_cast<uint8_t>(kUid | (bytes - 1)));
            appendBigEndian(out, value.uidIndex(), bytes);
            return;
        }
        case Value::Kind::Array:
        case Value::Kind::Dictionary: {
            const bool isArray = value.isArray();
            // refs holds a map's keys and values together, so its entry count is half the size.
            marker(out, isArray ? kArray : kDictionary, isArray ? item.refs.size() : item.refs.size() / 2);
            for (uint64_t ref : item.refs)
                appendBigEndian(out, ref, mRefSize);
            return;
        }
        // The remaining kinds are turned away by collect and do not get this far.
        default: return;
        }
    }

    std::string* mError;
    std::vector<Item> mObjects;
    uint8_t mRefSize = 1;
};

} // namespace

bool PropertyList::readBinary(const uint8_t* bytes, size_t size, Value& root, std::string& error) {
    // Reader keeps the first reason by writing only to an empty string, so an old message would
    // hide the new one.
    error.clear();
    Reader reader(bytes, size, error);
    // Decoded into a local, so the caller's root is untouched when reading fails.
    Value result;
    if (!reader.read(result))
        return false;
    root = std::move(result);
    return true;
}

// An empty result means failure, as a written list has at least its header and trailer.
std::vector<uint8_t> PropertyList::writeBinary(const Value& root, std::string* error) {
    if (error)
        error->clear();
    return Writer(error).write(root);
}

} // namespace plat
