#pragma once
// Reads IFF chunk files into trees of IFFChunk (record files, animation data, particle
// definitions). Loader threads call it; the result is shared read-only.

#include "zo/String.h"

#include <memory>

namespace zo {

class IFFChunk;
class IInputStream;

class IFFCodec
{
public:
    // The file at a virtual path, read through a 4096-byte buffer; null when it is missing or
    // not a well-formed chunk file.
    static std::shared_ptr<IFFChunk> Load(const String& path);
    // The outermost chunk of a stream; bytes after it are ignored.
    static std::shared_ptr<IFFChunk> Load(std::unique_ptr<IInputStream> stream);
};

} // namespace zo
