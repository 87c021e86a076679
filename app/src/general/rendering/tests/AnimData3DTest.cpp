// 3D animation data: what a record file written with the record tool gives, the shared cache,
// and files that are not what they claim to be.

#include "RenderingTestSupport.h"

#include "general/rendering/AnimData3D.h"

#include <memory>

#include <set>
#include <thread>

namespace {

using general::test::LogCapture;
using general::test::MountedFolder;

class AnimData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"runner", "prop", "edge", "nomodel"})
            folder.CopyAuthored(std::string(name) + ".bin", std::string(name) + ".bin");
    }

    MountedFolder folder;
};

std::set<zo::String> Ids(const AnimData3D& data)
{
    std::set<zo::String> ids;
    for (int i = 0; i < data.GetChannelCount(); ++i)
        ids.insert(data.GetChannelAnimId(i));
    return ids;
}

TEST_F(AnimData, BlendedModelComesOutAsWritten)
{
    AnimData3D data;
    ASSERT_TRUE(data.Load(folder.Path("runner.bin")));
    EXPECT_FLOAT_EQ(data.fps, 30.0f);
    EXPECT_TRUE(data.blended);
    ASSERT_EQ(data.excludes.size(), 2u);
    EXPECT_EQ(data.excludes[0]->id, u"Head");
    EXPECT_EQ(data.excludes[1]->id, u"Tail");
    EXPECT_EQ(Ids(data), (std::set<zo::String>{u"idle", u"run", u"jump"}));

    const AnimData3D::AnimChannel& idle = data.GetChannel(u"idle");
    EXPECT_EQ(idle.startFrame, 1);
    EXPECT_EQ(idle.endFrame, 50);
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(idle.blendTime, 200);
    EXPECT_FALSE(idle.blendSnap);
    EXPECT_EQ(idle.animId, u"AC_idle");
    ASSERT_EQ(idle.triggers.size(), 1u);
    EXPECT_EQ(idle.triggers[0]->id, u"tick");
    EXPECT_EQ(idle.triggers[0]->atFrame, 25);
    ASSERT_EQ(idle.windows.size(), 1u);
    EXPECT_EQ(idle.windows[0]->id, u"sway");
    EXPECT_EQ(idle.windows[0]->startFrame, 10);
    EXPECT_EQ(idle.windows[0]->endFrame, 20);
    EXPECT_TRUE(data.GetChannel(u"jump").blendSnap);
    EXPECT_TRUE(data.GetChannelIsValid(u"run"));
    EXPECT_FALSE(data.GetChannelIsValid(u"Run"));
}

TEST_F(AnimData, MissingFieldsDuplicatesAndLaterModels)
{
    AnimData3D data;
    ASSERT_TRUE(data.Load(folder.Path("edge.bin")));
    // Only the first "model" record counts; an "exclude" outside it is not the model's.
    EXPECT_FLOAT_EQ(data.fps, 12.5f);
    EXPECT_FALSE(data.blended);
    EXPECT_TRUE(data.excludes.empty());
    EXPECT_EQ(Ids(data), (std::set<zo::String>{u"twice", u"sparse"}));

    // The later of two channels of one id is stored; an unblended model has no controllers.
    const AnimData3D::AnimChannel& twice = data.GetChannel(u"twice");
    EXPECT_EQ(twice.startFrame, 5);
    EXPECT_EQ(twice.endFrame, 8);
    EXPECT_FALSE(twice.loop);
    EXPECT_TRUE(twice.animId.empty());
    // Fields a record lacks read as 0 and false, not as the channel defaults.
    const AnimData3D::AnimChannel& sparse = data.GetChannel(u"sparse");
    EXPECT_EQ(sparse.startFrame, 0);
    EXPECT_EQ(sparse.endFrame, 7);
    EXPECT_EQ(sparse.blendTime, 0);
    EXPECT_FALSE(sparse.blendSnap);

    // An unknown id gives the shared default channel.
    const AnimData3D::AnimChannel& missing = data.GetChannel(u"missing");
    EXPECT_EQ(&missing, &data.GetChannel(u"other"));
    EXPECT_EQ(missing.startFrame, 1);
    EXPECT_EQ(missing.endFrame, 100);
    EXPECT_TRUE(missing.loop);
    EXPECT_EQ(missing.blendTime, 50);
    EXPECT_TRUE(missing.blendSnap);
    EXPECT_FALSE(data.GetChannelIsValid(u"missing"));

    for (int index : {-1, data.GetChannelCount(), 1000})
        EXPECT_TRUE(data.GetChannelAnimId(index).empty()) << index;
    // The enumeration is stable between calls.
    EXPECT_EQ(data.GetChannelAnimId(0), data.GetChannelAnimId(0));
}

TEST_F(AnimData, FilesThatAreNotAnimationDataLeaveTheDataAlone)
{
    // An IFF file whose chunks are not record data, one of record data without a model, one
    // that is no IFF file at all and one that does not exist.
    auto bigEndian = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    folder.Write("other.bin", "FORM" + bigEndian(10) + "DATA" + bigEndian(2) + "hi");
    folder.Write("text.bin", "not an animation");
    const struct
    {
        const char* file;
        const char* logged;
    } cases[] = {
        {"other.bin", "not record data"},
        {"nomodel.bin", "no \"model\" record"},
        {"text.bin", "missing or not an IFF file"},
        {"absent.bin", "missing or not an IFF file"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        AnimData3D data;
        ASSERT_TRUE(data.Load(folder.Path("prop.bin")));
        EXPECT_FALSE(data.Load(folder.Path(c.file))) << c.file;
        EXPECT_TRUE(log.Has(c.logged)) << c.file;
        EXPECT_FLOAT_EQ(data.fps, 25.0f) << c.file;
        EXPECT_EQ(data.GetChannelCount(), 2) << c.file;
    }
}

TEST_F(AnimData, CacheGivesOneObjectPerPathFailuresIncluded)
{
    const std::shared_ptr<AnimData3D> first = AnimData3D::GetAnimData3D(folder.Path("runner.bin"));
    EXPECT_EQ(AnimData3D::GetAnimData3D(folder.Path("runner.bin")), first);
    EXPECT_EQ(first->GetChannelCount(), 3);

    LogCapture log;
    const std::shared_ptr<AnimData3D> missing = AnimData3D::GetAnimData3D(folder.Path("absent.bin"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetChannelCount(), 0);
    EXPECT_EQ(AnimData3D::GetAnimData3D(folder.Path("absent.bin")), missing);
    // The failure was logged once: the second request did not read again.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(AnimData, LoaderThreadsShareOneLoad)
{
    // Loader threads ask for the data of the models they build at the same time.
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<AnimData3D>> results(kThreads * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            results[t * 2] = AnimData3D::GetAnimData3D(folder.Path("prop.bin"));
            results[t * 2 + 1] = AnimData3D::GetAnimData3D(folder.Path(t % 2 ? "runner.bin" : "edge.bin"));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(results[t * 2], results[0]);
        EXPECT_EQ(results[t * 2 + 1], results[(t % 2) * 2 + 1]); // edge from thread 0, runner from 1
    }
    EXPECT_EQ(results[0]->GetChannelCount(), 2);
    EXPECT_EQ(results[1]->GetChannelCount(), 2);  // edge
    EXPECT_EQ(results[3]->GetChannelCount(), 3);  // runner
}

} // namespace
