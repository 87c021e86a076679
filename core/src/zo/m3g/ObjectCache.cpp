#include "zo/m3g/ObjectCache.h"

#include "zo/Fnv1.h"
#include "zo/IThread.h"
#include "zo/log/Log.h"
#include "zo/m3g/ModelLog.h"
#include "zo/Path.h"
#include "zo/ProcessContext.h"
#include "zo/Task.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zo {
namespace m3g {

namespace {

// Set on the main thread, read where the cache's textures are uploaded (the main thread). A part
// of the process context (ObjectCache::MakeProcessPart).
struct TextureValidatorPart
{
    std::atomic<ObjectCache::TextureValidator> validator{nullptr};
};
constinit const ProcessSlot<TextureValidatorPart> kTextureValidatorSlot{"the object cache's texture validator",
                                                                        "main thread (atomic)"};

// Timing read-outs of the cache; off unless switched on in the debug menu.
namespace cachetrace {
log::LogBuffer traceLowLevel(u"ModelCache-perf-lo", &log::trace, false, false);
log::LogBuffer traceHighLevel(u"ModelCache-perf-hi", &log::trace, false, false);
} // namespace cachetrace

// The paths this thread is loading, outermost first: a file whose external image names one of
// them (itself, or a file that needs it) would otherwise load for ever.
thread_local std::vector<String> t_LoadingPaths;

// External images nest one level in real data; anything this deep is a chain gone wrong.
constexpr size_t kMaxNestedLoads = 8;

class LoadingPath
{
public:
    explicit LoadingPath(const String& path) { t_LoadingPaths.push_back(path); }
    ~LoadingPath() { t_LoadingPaths.pop_back(); }
    LoadingPath(const LoadingPath&) = delete;
    LoadingPath& operator=(const LoadingPath&) = delete;
};

} // namespace

size_t ObjectCache::PathHash::operator()(const String& path) const
{
    return Fnv1Hash32(path.data(), path.size());
}

ObjectCache::ObjectCache() = default;

ObjectCache::~ObjectCache()
{
    textureFilenameFilter = nullptr;
}

void ObjectCache::MakeProcessPart(ProcessContext& context)
{
    context.Make(kTextureValidatorSlot);
}

void ObjectCache::SetTextureValidator(TextureValidator validator)
{
    if (TextureValidatorPart* part = ProcessContext::GetCurrent().Get(kTextureValidatorSlot))
        part->validator.store(validator);
}

size_t ObjectCache::GetFileCount()
{
    ThreadLockGuard guard(m_Lock);
    return m_Files.size();
}

bool ObjectCache::IsTextureFile(const ObjectList& objects) const
{
    if (objects.empty())
        return false;
    ::m3g::Object3D* first = objects.front().get();
    return dynamic_cast<::m3g::Texture2D*>(first) != nullptr || dynamic_cast<::m3g::Image2D*>(first) != nullptr;
}

ObjectList ObjectCache::GetObjects(const String& path)
{
    const String key = Path::Normalize(path);
    {
        ThreadLockGuard guard(m_Lock);
        auto found = m_Files.find(key);
        if (found != m_Files.end())
            return found->second;
    }
    // The program is ending: no loader's file is wanted any more, and reading one would only
    // keep the end waiting for the loader.
    if (IThread::IsStopping())
        return ObjectList();

    if (std::find(t_LoadingPaths.begin(), t_LoadingPaths.end(), key) != t_LoadingPaths.end() ||
        t_LoadingPaths.size() >= kMaxNestedLoads)
    {
        LogLine(error, StringToStdString(key) + ": model files refer to each other in a cycle; left out");
        return ObjectList();
    }

    // Read without the lock: other requests go on meanwhile.
    ObjectList loaded;
    {
        LoadingPath loading(key);
        Loader loader(*this);
        loaded = loader.Load(key, true);
    }
    if (cachetrace::traceHighLevel.enabled)
        LogLine(cachetrace::traceHighLevel, StringToStdString(key) + ": " + std::to_string(loaded.size()) + " roots read");

    ThreadLockGuard guard(m_Lock);
    // Another thread that read the same path first keeps its entry.
    auto inserted = m_Files.emplace(key, std::move(loaded)).first;
    Task* task = uploadTask.load();
    if (task != nullptr && IsTextureFile(inserted->second))
    {
        const bool ownThread = IThread::GetCurrent() == task;
        if (ownThread || IThread::IsMainThread())
        {
            // The main thread runs UploadTextures, which takes the lock, while this thread
            // waits; on the main thread the task runs it at once.
            m_Lock.Unlock();
            task->RunWithRenderer([this](::m3g::Renderer* renderer) { UploadTextures(renderer); });
            m_Lock.Lock();
        }
    }
    // Entries are never removed except by Clear, which may have run meanwhile.
    auto current = m_Files.find(key);
    return current != m_Files.end() ? current->second : ObjectList();
}

ObjectList ObjectCache::GetExternalTextureObjects(const String& path)
{
    if (!textureFilenameFilter)
        return GetObjects(path);
    String filtered = path;
    textureFilenameFilter(filtered);
    return GetObjects(filtered);
}

void ObjectCache::UploadTextures(::m3g::Renderer* renderer)
{
    const TextureValidatorPart* part = ProcessContext::GetCurrent().Get(kTextureValidatorSlot);
    TextureValidator validate = part ? part->validator.load() : nullptr;
    if (validate == nullptr)
        return;
    ThreadLockGuard guard(m_Lock);
    for (const auto& file : m_Files)
    {
        for (const auto& object : file.second)
        {
            if (auto* image = dynamic_cast<::m3g::Image2D*>(object.get()))
            {
                if (image->HasMipMapData())
                {
                    boost::intrusive_ptr<::m3g::Texture2D> texture(new ::m3g::Texture2D(image));
                    validate(renderer, texture.get());
                }
            }
            else if (auto* texture = dynamic_cast<::m3g::Texture2D*>(object.get()))
            {
                if (texture->GetImage() != nullptr && texture->GetImage()->HasMipMapData())
                    validate(renderer, texture);
            }
        }
    }
}

void ObjectCache::Clear()
{
    FileMap released;
    {
        ThreadLockGuard guard(m_Lock);
        released.swap(m_Files);
    }
    textureFilenameFilter = nullptr;
    uploadTask.store(nullptr);
    // The objects go here, outside the lock.
}

} // namespace m3g
} // namespace zo
