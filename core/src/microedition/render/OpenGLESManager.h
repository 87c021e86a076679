#pragma once
// Texture deletions that wait for the main thread. Images die on any thread (loader threads
// drop whole scene graphs), but GL names may only be deleted where the context is current,
// so the name is queued here and deleted during the next draw.

#include <mutex>
#include <vector>

namespace midp {

class OpenGLESManager
{
public:
    // Any thread. Name 0 is ignored.
    static void removeTexture(unsigned int name);
    // Main thread, context current: deletes every name queued before the call. Names queued
    // while it runs wait for the next call.
    static void flushDeletedTextures();
    // Names waiting.
    static int pendingCount();

private:
    // Guards s_TexturesToBeDeleted; held only to append or to take the list over.
    static std::mutex s_Lock;
    static std::vector<unsigned int> s_TexturesToBeDeleted;
};

} // namespace midp
