#pragma once
// Showroom scenes edited for a test: the sample racer showroom read, changed and written to a
// folder that is then mounted over the sample data's scenes, so the loader reads the edited
// file by its usual name.

#include "velmor/showroom/ShowroomLoaderTask.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/serialization/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace showroomtest {

// The racer showroom with the actor the car stands on renamed, as a scene made without it.
// Fails the test (and returns false) when the scene cannot be read, has no such actor or
// cannot be written.
inline bool MountRacerShowroomWithoutLocator(const std::filesystem::path& folder)
{
    zo::serialization::Database scene(velmor::showroom::ShowroomLoaderTask::kRacerScene, false);
    EXPECT_TRUE(scene.IsValid()) << "the sample racer showroom";
    if (!scene.IsValid())
        return false;
    int renamed = 0;
    for (int i = 0; i < scene.GetObjectCount(); ++i)
    {
        zo::serialization::Object object = scene.GetObject(i);
        if (!scene.ObjectIsArray(object) && object.Get<zo::String>(u"name") == u"car_locator")
            renamed += object.Set<zo::String>(u"name", u"stand") ? 1 : 0;
    }
    EXPECT_EQ(renamed, 1) << "the showroom's one car locator";
    std::filesystem::create_directories(folder);
    zo::VFS* vfs = zo::VFS::GetVFS();
    const zo::String where = zo::StringFromCString(folder.c_str());
    vfs->Mount(std::make_shared<zo::PosixFileSystem>(), where, u"/edited_scenes");
    const bool saved = scene.Save(u"/edited_scenes/showroom_racer.scene.sb");
    EXPECT_TRUE(saved) << "the edited showroom written to " << folder;
    if (renamed != 1 || !saved)
        return false;
    // Mounted after the file is there: a mount lists its folder when it is made.
    vfs->Mount(std::make_shared<zo::PosixFileSystem>(), where, u"/published/scenes");
    return true;
}

} // namespace showroomtest
