/*
 * Queues texture names under a lock and deletes them in one GL call. The queue is emptied by a
 * swap and the GL call comes after the lock is released, so threads that add names do not wait for
 * GL.
 */
#include "microedition/render/OpenGLESManager.h"

#include "zo/gles/GLES.h"

namespace midp {

std::mutex OpenGLESManager::s_Lock;
std::vector<unsigned int> OpenGLESManager::s_TexturesToBeDeleted;

void OpenGLESManager::removeTexture(unsigned int name)
{
    // 0 is GL's default texture and not a generated name.
    if (name == 0)
        return;
    std::lock_guard<std::mutex> lock(s_Lock);
    s_TexturesToBeDeleted.push_back(name);
}

void OpenGLESManager::flushDeletedTextures()
{
    std::vector<unsigned int> names;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        // Without a GL interface (none yet, or gone) the names wait.
        if (s_TexturesToBeDeleted.empty() || !zo::gles::HasInterface())
            return;
        names.swap(s_TexturesToBeDeleted);
    }
    zo::gles::DeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

int OpenGLESManager::pendingCount()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return static_cast<int>(s_TexturesToBeDeleted.size());
}

} // namespace midp
