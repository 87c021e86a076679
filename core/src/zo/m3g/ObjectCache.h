#pragma once
// Loads each model file once and hands the same root objects to every later request for it.
// The application owns one for the whole game; a scene lookup owns a private one. Thread-safe:
// loader threads and the main thread share it.
//
// A path that did not load is remembered as empty until the cache is cleared. From the
// program's end on (IThread::IsStopping) a path not yet loaded is not read: it answers empty. The lock guards
// the map only and is released while a file loads, so nested loads (external images) and
// slow loads block nobody; two threads that ask for one new path both read it, the first
// insertion wins and both return its objects.
//
// Texture files (first root an image or a texture) loaded while an upload task is set are
// validated on the GPU at once, with the renderer: a request from the upload task's own
// thread hands the work to the main thread and waits for it; a request from the main thread
// validates directly; a request from any other thread leaves the upload to the renderer's
// first draw, since only the upload task's frames serve its hand-off and waiting on them from
// elsewhere could wait for ever.

#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/ThreadLock.h"
#include "zo/m3g/Loader.h"

#include <atomic>
#include <functional>

namespace m3g {
class Renderer;
class Texture2D;
} // namespace m3g

namespace zo {

class Task;

namespace m3g {

class ObjectCache
{
public:
    // Rewrites an external image path in place before it is looked up.
    using TextureFilenameFilter = std::function<void(String& path)>;
    // How the renderer validates (uploads) one texture; installed by the renderer.
    using TextureValidator = void (*)(::m3g::Renderer* renderer, ::m3g::Texture2D* texture);

    ObjectCache();
    ~ObjectCache();

    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // The root objects of the file (its normalised path is the key), loaded on the first
    // request; empty when it did not load. A file that asks, through its external images, for
    // a path this thread is already loading gets nothing for it (the cycle is logged).
    ObjectList GetObjects(const String& path);
    // GetObjects of the path after the texture filename filter has rewritten a copy of it.
    ObjectList GetExternalTextureObjects(const String& path);
    // Validates with the renderer every cached image that still has its pixels, and every
    // cached texture whose image has them. Main thread.
    void UploadTextures(::m3g::Renderer* renderer);
    // Releases every cached list and empties the filter and the upload task.
    void Clear();

    // The number of paths held, loaded or not.
    size_t GetFileCount();

    // The renderer's texture upload; nothing is validated until one is set. The renderer
    // library sets it (m3g::InstallCacheTextureUpload), so this library needs no GL.
    static void SetTextureValidator(TextureValidator validator);
    // The validator is a part of the process context (Loader::MakeProcessParts makes it).
    static void MakeProcessPart(ProcessContext& context);

    // Set by the loader that owns the current loading phase, before and after the loading that
    // uses it, not under the lock.
    TextureFilenameFilter textureFilenameFilter;
    // The loader task whose thread hands texture uploads to the main thread; null when none.
    std::atomic<Task*> uploadTask{nullptr};

private:
    struct PathHash
    {
        size_t operator()(const String& path) const;
    };
    using FileMap = korvstl::hash_map<String, ObjectList, PathHash>;

    bool IsTextureFile(const ObjectList& objects) const;

    FileMap m_Files;
    ThreadLock m_Lock; // guards m_Files
};

} // namespace m3g
} // namespace zo
