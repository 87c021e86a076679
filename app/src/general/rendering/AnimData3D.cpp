/*
 * Turns a model's record file into channels, triggers, windows and blend excludes, and shares the
 * result between the models that ask for the same path. A request goes through GetAnimData3D,
 * which loads under the cache lock; the path overload of Load opens the file and hands its root
 * record to the other overload, which fills the fields. Lookups afterwards take no lock, so the
 * data must not be loaded again while players read it.
 */
#include "general/rendering/AnimData3D.h"

#include "general/Log.h"
#include "zo/IFFChunk.h"
#include "zo/IFFCodec.h"
#include "zo/ThreadLock.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <memory>

namespace {

using zo::serialization_old::Deserializer;

void LogLoadError(const zo::String& path, const char* what)
{
    if (general::error.enabled)
        general::error.stream << "animation data " << zo::StringToStdString(path) << ": " << what << "\n";
}

// The process-wide cache of data by path: a pure cache (what it drops is read again), so not a
// part of a process context. Loader threads ask for the data of the models they
// load at the same time; the lock is held across a load, so that one path is read once.
struct DataCache
{
    zo::ThreadLock lock; // guards map
    korvstl::hash_map<zo::String, std::shared_ptr<AnimData3D>, zo::StringHashFnv1> map;
};

DataCache& Cache()
{
    // Built on the first call; the language makes that initialization happen once even when
    // several loader threads arrive together.
    static DataCache cache;
    return cache;
}

} // namespace

AnimData3D::AnimData3D() = default;

AnimData3D::~AnimData3D() = default;

bool AnimData3D::Load(const zo::String& path)
{
    std::shared_ptr<zo::IFFChunk> file = zo::IFFCodec::Load(path);
    if (!file)
    {
        LogLoadError(path, "missing or not an IFF file");
        return false;
    }
    std::shared_ptr<zo::serialization_old::DeserializationEngine> engine =
        zo::serialization_old::DeserializationEngine::Create(file);
    if (!engine)
    {
        LogLoadError(path, "not record data");
        return false;
    }
    return Load(engine->GetRoot(), path);
}

bool AnimData3D::Load(const Deserializer& root, const zo::String& source)
{
    const std::vector<Deserializer> models = root.GetStructArrayWithType(u"Children", u"model");
    if (models.empty())
    {
        LogLoadError(source, "no \"model\" record");
        return false;
    }
    // Later "model" records are ignored. Nothing has been changed up to this point, so a failed
    // load keeps the earlier contents.
    const Deserializer& model = models.front();
    fps = model.GetFloat(u"fps");
    blended = model.GetBoolean(u"blended");

    excludes.clear();
    for (const Deserializer& record : model.GetStructArrayWithType(u"Children", u"exclude"))
    {
        auto exclude = std::make_shared<BlendExclude>();
        exclude->id = record.GetString(u"id");
        excludes.push_back(exclude);
    }

    channels.clear();
    for (const Deserializer& record : model.GetStructArrayWithType(u"Children", u"channel"))
    {
        auto channel = std::make_shared<AnimChannel>();
        const zo::String id = record.GetString(u"id");
        // Stored values replace the struct's defaults even when the field is absent: a channel
        // without "endframe" ends at frame 0, not at 100.
        channel->startFrame = record.GetUnsignedShort(u"startframe");
        channel->endFrame = record.GetUnsignedShort(u"endframe");
        channel->loop = record.GetBoolean(u"loop");
        channel->blendTime = record.GetUnsignedShort(u"blendTime");
        channel->blendSnap = record.GetBoolean(u"blendSnap");
        if (blended)
            channel->animId = u"AC_" + id;
        for (const Deserializer& t : record.GetStructArrayWithType(u"Children", u"trigger"))
        {
            auto trigger = std::make_shared<AnimTrigger>();
            trigger->id = t.GetString(u"id");
            trigger->atFrame = t.GetUnsignedShort(u"atframe");
            channel->triggers.push_back(trigger);
        }
        for (const Deserializer& w : record.GetStructArrayWithType(u"Children", u"window"))
        {
            auto window = std::make_shared<AnimWindow>();
            window->id = w.GetString(u"id");
            window->startFrame = w.GetUnsignedShort(u"startframe");
            window->endFrame = w.GetUnsignedShort(u"endframe");
            channel->windows.push_back(window);
        }
        // The table is keyed by the plain id, while animId carries the prefix: in a blended model,
        // channel "run" is stored under "run" and its controller is looked up as "AC_run".
        channels[id] = channel; // a later channel of the same id replaces the earlier one
    }
    return true;
}

std::shared_ptr<AnimData3D> AnimData3D::GetAnimData3D(const zo::String& path)
{
    DataCache& cache = Cache();
    zo::ThreadLockGuard guard(cache.lock);
    // The lookup inserts a null entry for a new path, and the reference lets the code below fill
    // that entry in place. It is used only while the lock is held, as another thread's insertion
    // would change the table.
    std::shared_ptr<AnimData3D>& data = cache.map[path];
    if (!data)
    {
        // A file that does not load is remembered as empty data, not asked for again.
        data = std::make_shared<AnimData3D>();
        data->Load(path);
    }
    return data;
}

// An unknown id gives a static object, so callers can use the reference without a check. They need
// GetChannelIsValid to tell it from a real channel.
const AnimData3D::AnimChannel& AnimData3D::GetChannel(const zo::String& id) const
{
    static const AnimChannel dummyChannel;
    auto found = channels.find(id);
    return found != channels.end() ? *found->second : dummyChannel;
}

zo::String AnimData3D::GetChannelAnimId(int index) const
{
    if (index < 0 || index >= GetChannelCount())
        return zo::String();
    auto it = channels.begin();
    // Walks from the beginning, so the cost grows with the index. The order is the hash table's,
    // not the file's, and holds only while no channel is added.
    std::advance(it, index);
    return it->first;
}

bool AnimData3D::GetChannelIsValid(const zo::String& id) const
{
    return channels.count(id) != 0;
}
