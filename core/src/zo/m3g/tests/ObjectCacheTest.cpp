// The object cache: one load per path, shared objects, remembered failures, the texture
// filename filter, texture uploads by thread, concurrent loads of one path and cycles of
// external images.

#include "zo/IThread.h"
#include "zo/Task.h"
#include "zo/m3g/ModelFileBuilder.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/m3g/tests/ModelTestSupport.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using zo::m3g::ModelFileBuilder;
using zo::m3g::ObjectList;
using zo::m3g::test::W;
namespace record = zo::m3g::record;

// The smallest file with one root. The root has no name, so it receives the path it was loaded
// from, and the tests use that to tell which file an object came from.
std::vector<uint8_t> PolygonModeFile()
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    f.BeginObject(record::POLYGON_MODE);
    f.Object3DPart(0, "");
    for (int i = 0; i < 6; ++i)
        f.Byte(0);
    f.EndObject();
    f.EndSection();
    return f.GetBytes();
}

// An image file (a 1 x 1 RGB image), optionally naming an external image file.
std::vector<uint8_t> ImageFile(const std::string& external = "")
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    f.BeginObject(record::IMAGE_2D);
    f.Int32(0);
    f.Int32(0);
    // The parameter count has to agree with the block below: 1 if an external path follows,
    // otherwise 0.
    f.Int32(external.empty() ? 0 : 1);
    if (!external.empty())
    {
        f.Int32(zo::m3g::userparam::EXTERNAL_IMAGE_PATH);
        f.Int32(static_cast<int32_t>(external.size()));
        f.Raw(external.data(), external.size());
    }
    f.Byte(m3g::Image2D::RGB);
    f.Bool(false);
    f.Int32(1);
    f.Int32(1);
    // No palette, then 3 bytes for the single RGB pixel.
    f.Int32(0);
    f.Int32(3);
    f.Raw("\x01\x02\x03", 3);
    f.EndObject();
    f.EndSection();
    return f.GetBytes();
}

// Counts the renderer's texture validations, with the thread and renderer of the last one.
struct Validations
{
    // Static, as the cache is given a plain function with no object to carry state. Atomic, as the
    // function may be called on a thread other than the test's.
    static inline std::atomic<int> count{0};
    static inline std::atomic<bool> onMainThread{false};
    static inline std::atomic<m3g::Renderer*> renderer{nullptr};

    static void Validate(m3g::Renderer* r, m3g::Texture2D* texture)
    {
        // Calls without a texture or without an image are not counted, so `count` stands for
        // images that were really presented.
        if (texture == nullptr || texture->GetImage() == nullptr)
            return;
        ++count;
        onMainThread = zo::IThread::IsMainThread();
        renderer = r;
    }
};

// Yields a unique non-null address to compare against. There is no renderer behind it, so nothing
// in a test may call through this pointer.
m3g::Renderer* FakeRenderer()
{
    static int storage;
    return reinterpret_cast<m3g::Renderer*>(&storage);
}

class ObjectCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::tie(fs, mount) = zo::m3g::test::MemoryFileSystem::Mount();
        fs->Put("/a.m3g", PolygonModeFile());
        fs->Put("/tex.m3g", ImageFile());
        // Counter and validator are shared by the whole process, unlike the cache and the file
        // system, so each test has to reset the one and set the other.
        Validations::count = 0;
        zo::m3g::ObjectCache::SetTextureValidator(&Validations::Validate);
    }
    void TearDown() override { zo::m3g::ObjectCache::SetTextureValidator(nullptr); }

    // The cache is asked with the full path including the mount point, while Put and Opens take
    // the path below it.
    zo::String P(const std::string& path) const { return mount + W(path); }
    std::string F(const std::string& path) const { return path; }

    std::shared_ptr<zo::m3g::test::MemoryFileSystem> fs;
    zo::String mount;
    zo::m3g::ObjectCache cache;
};

TEST_F(ObjectCacheTest, AFileIsReadOnceAndItsObjectsShared)
{
    ObjectList first = cache.GetObjects(P("/a.m3g"));
    ObjectList second = cache.GetObjects(P("/a.m3g"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0]->m_Name, P("/a.m3g"));
    EXPECT_EQ(fs->Opens("/a.m3g"), 1);
}

TEST_F(ObjectCacheTest, SpellingsOfOnePathShareItsEntry)
{
    ObjectList plain = cache.GetObjects(P("/a.m3g"));
    // All three reduce to /a.m3g. No /x exists in the file system, so ".." has to be resolved in
    // the path text itself.
    for (const char* spelling : {"/./a.m3g", "//a.m3g", "/x/../a.m3g"})
        EXPECT_EQ(cache.GetObjects(P(spelling)), plain) << spelling;
    EXPECT_EQ(fs->Opens("/a.m3g"), 1);
    EXPECT_EQ(cache.GetFileCount(), 1u);
}

TEST_F(ObjectCacheTest, AFailedLoadIsRememberedUntilCleared)
{
    fs->Put("/bad.m3g", std::vector<uint8_t>{1, 2, 3});
    zo::m3g::test::LogCapture log;
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(cache.GetObjects(P("/missing.m3g")).empty());
        EXPECT_TRUE(cache.GetObjects(P("/bad.m3g")).empty());
    }
    EXPECT_EQ(fs->Opens("/missing.m3g"), 1);
    EXPECT_EQ(fs->Opens("/bad.m3g"), 1);
    // A missing file is remembered without an error line. The second round adds neither an open
    // nor a line for either path.
    EXPECT_EQ(log.errors.size(), 1u); // the bad file, once

    // The file is put in place before Clear, so the next request, no longer answered by the
    // remembered failure, finds it.
    fs->Put("/missing.m3g", PolygonModeFile());
    cache.Clear();
    EXPECT_EQ(cache.GetObjects(P("/missing.m3g")).size(), 1u);
}

TEST_F(ObjectCacheTest, TheFilterRewritesExternalTexturePathsOnly)
{
    fs->Put("/a.m3g_hd", PolygonModeFile());
    // The filter changes the complete path in place, so /a.m3g becomes /a.m3g_hd before the cache
    // looks it up or opens anything.
    cache.textureFilenameFilter = [](zo::String& path) { path += u"_hd"; };
    ObjectList filtered = cache.GetExternalTextureObjects(P("/a.m3g"));
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0]->m_Name, P("/a.m3g_hd"));
    EXPECT_EQ(fs->Opens("/a.m3g"), 0);
    ObjectList plain = cache.GetObjects(P("/a.m3g"));
    ASSERT_EQ(plain.size(), 1u);
    // The filtered and the plain path are separate entries, each with its own objects.
    EXPECT_NE(plain[0], filtered[0]);
}

TEST_F(ObjectCacheTest, WithoutAnUploadTaskNothingIsValidated)
{
    EXPECT_EQ(cache.GetObjects(P("/tex.m3g")).size(), 1u);
    EXPECT_EQ(Validations::count, 0);
}

// A loader task that asks the cache for one path on its own thread.
class LoadTask : public zo::Task
{
public:
    LoadTask(zo::m3g::ObjectCache& cache, zo::String path) : zo::Task(0.0f), m_Cache(cache), m_Path(std::move(path)) {}

    void Run() override
    {
        // Set before the request, so that the cache recognises this thread as the upload task's
        // own, and withdrawn before the task reports that it is done.
        m_Cache.uploadTask = this;
        m_Result = m_Cache.GetObjects(m_Path);
        m_Cache.uploadTask = nullptr;
        // Stored last. Whoever sees `m_Done` as true may then read `m_Result` without a lock, as
        // the atomic store makes the earlier write visible.
        m_Done = true;
    }

    std::atomic<bool> m_Done{false};
    ObjectList m_Result;

private:
    zo::m3g::ObjectCache& m_Cache;
    zo::String m_Path;
};

TEST_F(ObjectCacheTest, TheUploadTasksOwnThreadHandsTheUploadToTheMainThread)
{
    auto task = std::make_shared<LoadTask>(cache, P("/tex.m3g"));
    ASSERT_TRUE(task->Start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loader's thread waits for its upload to be served, and this loop serves it by drawing on
    // the main thread. The deadline keeps a hand-off that is never completed from hanging the
    // test.
    while (!task->m_Done && std::chrono::steady_clock::now() < deadline)
        task->UpdateRender(FakeRenderer()); // the loading layer's draw
    ASSERT_TRUE(task->m_Done);
    EXPECT_EQ(task->m_Result.size(), 1u);
    EXPECT_EQ(Validations::count, 1);
    EXPECT_TRUE(Validations::onMainThread);
    EXPECT_EQ(Validations::renderer, FakeRenderer());
    // Files that are not textures hand nothing over.
    auto other = std::make_shared<LoadTask>(cache, P("/a.m3g"));
    ASSERT_TRUE(other->Start());
    // No draws here on purpose: if the cache handed something over for a polygon mode, nobody
    // would serve it and the task would not finish in time.
    while (!other->m_Done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(other->m_Done);
    EXPECT_EQ(Validations::count, 1);
}

TEST_F(ObjectCacheTest, TheMainThreadUploadsDirectlyAndOtherThreadsLeaveItToTheRenderer)
{
    auto task = std::make_shared<LoadTask>(cache, P("/a.m3g"));
    task->UpdateRender(FakeRenderer()); // a draw has happened: the renderer is known
    cache.uploadTask = task.get();

    // Another thread must not wait on the task's hand-off, which nobody serves now.
    std::thread other([this] { EXPECT_EQ(cache.GetObjects(P("/tex.m3g")).size(), 1u); });
    // Joined before the count is read. tex.m3g is now cached but not yet validated.
    other.join();
    EXPECT_EQ(Validations::count, 0);

    fs->Put("/tex2.m3g", ImageFile());
    // Loading on the main thread validates tex2.m3g and also tex.m3g, which the other thread left
    // behind, so the count goes from 0 to 2.
    EXPECT_EQ(cache.GetObjects(P("/tex2.m3g")).size(), 1u);
    // Every cached image that still has its pixels is validated, on the main thread.
    EXPECT_EQ(Validations::count, 2);
    EXPECT_TRUE(Validations::onMainThread);
    // The task is local and is destroyed before the fixture's cache, which must not keep a pointer
    // to it.
    cache.uploadTask = nullptr;
}

TEST_F(ObjectCacheTest, TwoThreadsLoadingOnePathGetOneObject)
{
    std::mutex mutex;
    std::condition_variable bothInside;
    int inside = 0;
    // Runs on the opening thread, after the file system has released its own lock, so both threads
    // can be held here at once.
    fs->onOpen = [&](const std::string& path) {
        if (path != "/tex.m3g")
            return;
        std::unique_lock<std::mutex> lock(mutex);
        ++inside;
        bothInside.notify_all();
        // Holds the first thread until the second has opened the file too. If the cache let only
        // one in, the wait ends after five seconds and the check of `inside` fails instead of the
        // test hanging.
        bothInside.wait_for(lock, std::chrono::seconds(5), [&] { return inside >= 2; });
    };
    ObjectList results[2];
    std::thread a([&] { results[0] = cache.GetObjects(P("/tex.m3g")); });
    std::thread b([&] { results[1] = cache.GetObjects(P("/tex.m3g")); });
    a.join();
    b.join();
    // The hook refers to locals of this test by reference, so it is removed before they go out of
    // scope.
    fs->onOpen = nullptr;
    EXPECT_EQ(inside, 2);
    ASSERT_EQ(results[0].size(), 1u);
    // Both threads read the file, yet both receive the same object: one result is kept and the
    // other is dropped.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(cache.GetObjects(P("/tex.m3g")), results[0]);
}

TEST_F(ObjectCacheTest, ExternalImagesThatNameEachOtherEndWithTheFilesOwnImages)
{
    fs->Put("/one.m3g", ImageFile("two.m3g"));
    fs->Put("/two.m3g", ImageFile("one.m3g"));
    fs->Put("/self.m3g", ImageFile("self.m3g"));
    zo::m3g::test::LogCapture log;
    // Loading one leads to two, which names one again. That second request is cut off, so two
    // keeps its own image, and one then takes two's image as its external one.
    ObjectList one = cache.GetObjects(P("/one.m3g"));
    ASSERT_EQ(one.size(), 1u);
    ObjectList two = cache.GetObjects(P("/two.m3g"));
    ASSERT_EQ(two.size(), 1u);
    // one's image is two's (whose own external one was cut off).
    EXPECT_EQ(one[0], two[0]);
    EXPECT_EQ(cache.GetObjects(P("/self.m3g")).size(), 1u);
    // One line for the cycle of one and two, and one for the file that names itself. Asking for
    // two afterwards adds no further line.
    EXPECT_EQ(log.errors.size(), 2u);
}

} // namespace
