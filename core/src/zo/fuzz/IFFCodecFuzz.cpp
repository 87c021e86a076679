// Fuzzes the IFF chunk reader: any input must load or fail cleanly, without a crash, a read
// outside the input or an allocation beyond the input's size. The first byte chooses whether
// the stream tells its size, so both checking paths are covered.

#include "zo/IFFChunk.h"
#include "zo/IFFCodec.h"
#include "zo/MemoryInputStream.h"
#include "zo/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class SizeHidingStream : public zo::MemoryInputStream
{
public:
    using zo::MemoryInputStream::MemoryInputStream;
    int GetSize() override { return -1; }
};

// Walks the tree as a reader would.
int64_t Visit(const zo::IFFChunk& chunk)
{
    int64_t total = chunk.GetSize() + chunk.GetChunkSize();
    if (auto stream = chunk.GetDataStream())
        total += stream->GetSize();
    chunk.GetNamedChild(u"DATA");
    chunk.GetNamedProperty(u"NAME", chunk.name, true);
    for (const auto& child : chunk.children)
        total += Visit(*child);
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Corrupt input is the normal case here: keep the error lines off the console.
    zo::log::error.enabled = false;
    if (size == 0)
        return 0;
    const bool hideSize = (data[0] & 1) != 0;
    std::unique_ptr<zo::IInputStream> stream;
    if (hideSize)
        stream = std::make_unique<SizeHidingStream>(data + 1, size - 1);
    else
        stream = std::make_unique<zo::MemoryInputStream>(data + 1, size - 1);
    if (auto root = zo::IFFCodec::Load(std::move(stream)))
        Visit(*root);
    return 0;
}
