#pragma once
// The animation description of one 3D model: named channels (frame ranges of the model's
// animation timeline with loop and cross-fade settings), the triggers and windows inside each
// channel, and the nodes kept out of blending. It is read from the record file beside the
// model file (the model's path up to its last "." plus ".bin") and shared, through a
// process-wide cache keyed by path, by every model loaded from that path.
//
// The record file: root "Children" -> the first record of type "model" ("fps", "blended",
// "Children") -> records "exclude" ("id") and "channel" ("id", "startframe", "endframe",
// "loop", "blendTime", "blendSnap", "Children") -> records "trigger" ("id", "atframe") and
// "window" ("id", "startframe", "endframe"). Frames and times are unsigned 16-bit; a field a
// record lacks reads as 0, false or empty.
//
// Loader threads fill the cache (it takes its own lock); a data object is filled once on the
// loading thread and only read afterwards.

#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include <memory>

#include <cstdint>
#include <vector>

namespace zo::serialization_old {
class Deserializer;
}

class AnimData3D
{
public:
    struct AnimTrigger
    {
        zo::String id;       // reported to trigger listeners
        int32_t atFrame = 0; // fires when the position passes this frame
    };

    struct AnimWindow
    {
        zo::String id;
        int32_t startFrame = 0;
        int32_t endFrame = 0;
    };

    struct BlendExclude
    {
        zo::String id; // a node animated on the frame timeline instead of by the blend
    };

    struct AnimChannel
    {
        int32_t startFrame = 1;
        int32_t endFrame = 100;
        bool loop = true;
        int32_t blendTime = 50; // milliseconds of the cross-fade towards this channel
        bool blendSnap = true;  // switch weights at once instead of cross-fading
        // The controller that plays the channel in a blended model: "AC_" + the channel id;
        // empty when the model is not blended.
        zo::String animId;
        std::vector<std::shared_ptr<AnimTrigger>> triggers;
        std::vector<std::shared_ptr<AnimWindow>> windows;
    };

    using ChannelMap = korvstl::hash_map<zo::String, std::shared_ptr<AnimChannel>, zo::StringHashFnv1>;

    AnimData3D();
    virtual ~AnimData3D();

    // Fills the data from the record file at the path. False, with the data unchanged, when
    // the file cannot be read as an IFF file, is not record data, or has no "model" record.
    bool Load(const zo::String& path);
    // The same from the root record of a record file already read; source names it in log
    // lines.
    bool Load(const zo::serialization_old::Deserializer& root, const zo::String& source);

    // The cached data of the path, loaded on its first request; a path whose file does not
    // load keeps yielding the same empty data.
    static std::shared_ptr<AnimData3D> GetAnimData3D(const zo::String& path);

    // The channel of that id, or the shared default channel (frames 1 to 100, looping, 50 ms
    // blend, snapping) when there is none.
    const AnimChannel& GetChannel(const zo::String& id) const;
    // The id of the channel at that position of the table's own (stable, unsorted) order;
    // empty outside 0 .. channel count - 1.
    zo::String GetChannelAnimId(int index) const;
    bool GetChannelIsValid(const zo::String& id) const;
    int GetChannelCount() const { return static_cast<int>(channels.size()); }

    float fps = 0.0f; // as stored; the player keeps its own frame time
    bool blended = false;
    std::vector<std::shared_ptr<BlendExclude>> excludes;
    ChannelMap channels;
};
