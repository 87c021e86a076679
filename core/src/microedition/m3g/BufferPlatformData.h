#pragma once
// What the renderer keeps with a vertex array or an index buffer whose contents it holds in a
// GL buffer object, so that a static mesh is handed to the graphics library once instead of
// being copied out of client memory at every draw. The array or buffer owns the record; the
// renderer fills it and links it into its list of resident buffers. GL names are plain
// integers here: only the renderer talks to the graphics library.

#include <cstdint>

namespace m3g {

struct BufferPlatformData
{
    // The renderer that holds the buffer object. When the array goes, it asks the owner to
    // delete the buffer object (the owner queues the deletion for its own thread).
    class Owner
    {
    public:
        virtual void DeleteBufferPlatformData(BufferPlatformData& data) = 0;

    protected:
        ~Owner() = default;
    };

    // Links of the owner's list of resident buffers.
    BufferPlatformData* m_Previous = nullptr;
    BufferPlatformData* m_Next = nullptr;
    unsigned int m_BufferName = 0; // 0: no buffer object
    // The contents' generation the buffer object holds.
    uint32_t m_Generation = 0;
    // Times the contents changed under an uploaded buffer object; contents that keep changing
    // are handed over from client memory instead (uploading them anew at every change costs
    // the same copy and a buffer object besides).
    int m_Changes = 0;
    bool m_Streamed = false;
    // Null until an upload; the renderer clears it when it is destroyed first.
    Owner* m_Renderer = nullptr;
};

} // namespace m3g
