#pragma once
// Helpers of the model, animation and render-target tests: a folder of files mounted at a
// mount point of its own (so that the process-wide caches keyed by path never mix tests), the
// object cache the models load through, the authored record files, and animation tracks.

#include "general/tests/LogCapture.h"
#include "zo/PosixFileSystem.h"
#include "zo/String.h"
#include "zo/VFS.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/tests/TempDirectory.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace general::test {

inline zo::String W(const std::string& utf8)
{
    return zo::StringFromKorvSTLString(utf8);
}

// The application's object cache as the models see it: one for the process, emptied by each
// test that asks for it.
inline zo::m3g::ObjectCache& ApplicationCache()
{
    static zo::m3g::ObjectCache cache;
    static const bool installed = (zo::m3g::Loader::SetDefaultObjectCache(cache), true);
    (void)installed;
    cache.Clear();
    return cache;
}

// A temporary folder mounted at "/gu<n>".
class MountedFolder
{
public:
    MountedFolder()
    {
        static std::atomic<int> next{1};
        mountPoint = "/gu" + std::to_string(next++);
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(directory.path().c_str()),
                                 W(mountPoint));
    }

    // The virtual path of a file in the folder.
    zo::String Path(const std::string& name) const { return W(mountPoint + "/" + name); }

    void WriteModel(const std::string& name, const zo::m3g::ObjectList& roots) const
    {
        zo::m3g::ModelWriter writer;
        ASSERT_TRUE(writer.Write(roots, Path(name))) << name;
    }

    void Write(const std::string& name, const std::string& bytes) const { directory.Write(name, bytes); }

    // A record file written from its JSON at build time, copied into the folder as name.
    void CopyAuthored(const std::string& authored, const std::string& name) const
    {
#ifdef GENERAL_AUTHORED_FILES
        std::ifstream in(std::string(GENERAL_AUTHORED_FILES) + "/" + authored, std::ios::binary);
        ASSERT_TRUE(in) << authored;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        directory.Write(name, bytes.str());
#else
        GTEST_SKIP() << "binxtool is not part of this build";
#endif
    }

    zo::test::TempDirectory directory;
    std::string mountPoint;
};

// A linear sequence of three-component keys, clamped at both ends.
inline m3g::KeyframeSequence* Keys(std::initializer_list<std::pair<int, std::array<float, 3>>> keys)
{
    auto* sequence = new m3g::KeyframeSequence(static_cast<int>(keys.size()), 3, m3g::KeyframeSequence::LINEAR);
    sequence->SetRepeatMode(m3g::KeyframeSequence::CONSTANT);
    int index = 0;
    for (const auto& [time, value] : keys)
        sequence->SetKeyframe(index++, time, value.data());
    return sequence;
}

// A translation track over keys, driven by a controller of that name (position = world time).
inline m3g::AnimationTrack* TranslationTrack(m3g::KeyframeSequence* keys, m3g::AnimationController* controller)
{
    auto* track = new m3g::AnimationTrack(keys, m3g::AnimationTrack::TRANSLATION);
    track->SetController(controller);
    return track;
}

inline m3g::AnimationController* Controller(const char16_t* name)
{
    auto* controller = new m3g::AnimationController();
    controller->m_Name = name;
    return controller;
}

} // namespace general::test
