#include "zo/IFFCodec.h"

#include "zo/BufferedInputStream.h"
#include "zo/DataInputStreamSwapEndian.h"
#include "zo/IFFChunk.h"
#include "zo/VFS.h"

namespace zo {

std::shared_ptr<IFFChunk> IFFCodec::Load(const String& path)
{
    VFS* vfs = VFS::GetVFS();
    if (vfs == nullptr)
        return nullptr;
    std::unique_ptr<IInputStream> file = vfs->OpenInputStream(path);
    if (file == nullptr)
        return nullptr;
    // The chunk parser makes many small reads: one block read of the file per 4096 bytes.
    return Load(std::make_unique<BufferedInputStream>(std::move(file), 4096));
}

std::shared_ptr<IFFChunk> IFFCodec::Load(std::unique_ptr<IInputStream> stream)
{
    if (stream == nullptr)
        return nullptr;
    DataInputStreamSwapEndian reader(*stream);
    bool error = false;
    std::shared_ptr<IFFChunk> chunk = IFFChunk::Load(reader, nullptr, error);
    if (error)
        return nullptr;
    return chunk;
}

} // namespace zo
