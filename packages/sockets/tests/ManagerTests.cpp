/*
 * Checks how sockets are made, counted and destroyed. A Manager hands out datagram and stream
 * sockets that carry one reference, and the last Release gives the memory back to gpCoreAllocator
 * and closes the descriptor unless the socket was told to keep it. The current manager and
 * gpCoreAllocator are shared by the whole process, so the tests that replace them put the old
 * value back before they end. Raw calls such as getsockopt and fcntl check the descriptor without
 * relying on the library's own answers.
 */
#include "SocketTestSupport.h"

#include <sockets/CoreAllocatorDefault.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

TEST(SocketManager, LifeFlagsAndFixedAnswers)
{
    Manager manager;
    EXPECT_FALSE(manager.IsInitialised());
    EXPECT_TRUE(manager.Init());
    EXPECT_TRUE(manager.IsInitialised());
    EXPECT_EQ(manager.GetMaxSockets(), 0xFFFF);
    EXPECT_EQ(manager.GetLastError(), 0);
    EXPECT_TRUE(manager.IsNetworkConnected(nullptr, false));
    EXPECT_TRUE(manager.Shutdown());
    EXPECT_FALSE(manager.IsInitialised());
}

TEST(SocketManager, SetManagerReturnsThePreviousOne)
{
    Manager first;
    Manager second;
    // Holds only while no other test leaves a manager installed. The closing SetManager(nullptr)
    // restores that state, and it also keeps the global from pointing at the two local managers
    // after they are gone.
    EXPECT_EQ(GetManager(), nullptr);
    EXPECT_EQ(SetManager(&first), nullptr);
    EXPECT_EQ(GetManager(), &first);
    EXPECT_EQ(SetManager(&second), &first);
    EXPECT_EQ(SetManager(nullptr), &second);
    EXPECT_EQ(gpManager, nullptr);
}

TEST(SocketManager, CreatesOnlyDatagramAndStreamSockets)
{
    Manager manager;
    // The cast lets numbers outside the accepted kinds reach the factory, which must answer null
    // for them. Nothing has to be released after a refusal.
    for (int type : {-1, 0, 1, 4, 100})
        EXPECT_EQ(manager.CreateSocket(static_cast<SocketType>(type)), nullptr) << type;

    // Ref takes over the reference that CreateSocket returns and adds none of its own. That is why
    // AddRef below gives 2, and the matching Release leaves 1 for the end of the scope.
    Ref<ISocket> datagram(manager.CreateSocket(kSocketTypeDatagram));
    ASSERT_TRUE(datagram);
    EXPECT_FALSE(datagram->IsCreated());
    EXPECT_EQ(datagram->GetSocketId(), -1);
    EXPECT_EQ(datagram->AddRef(), 2);  // created with one reference
    EXPECT_EQ(datagram->Release(), 1);
    EXPECT_TRUE(datagram->Create());
    int type = 0;
    // getsockopt reads this as the room available and writes back the size used. Both options are
    // ints, so the value is still right for the stream check further down.
    socklen_t length = sizeof(type);
    ASSERT_EQ(getsockopt(datagram->GetSocketId(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, SOCK_DGRAM);

    Ref<ISocket> stream(manager.CreateSocket(kSocketTypeStream));
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->Create());
    ASSERT_EQ(getsockopt(stream->GetSocketId(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, SOCK_STREAM);
    auto* streamFace = static_cast<IStreamSocket*>(stream->AsInterface(IStreamSocket::kIID));
    ASSERT_NE(streamFace, nullptr);
    EXPECT_EQ(streamFace->GetConnectStatus(), kConnectStatusNotConnected);
}

TEST(SocketManager, AsInterfaceAnswersEachIdWithTheRightFace)
{
    Ref<DatagramSocket> datagram(NewDatagram());
    Ref<StreamSocket> stream(NewStream());
    DatagramSocket* d = datagram.get();
    StreamSocket* s = stream.get();

    // Expected answers are kept as void* after a cast to the exact base. Base parts of one object
    // can sit at different addresses, and a caller casts the void* straight back to the interface
    // it asked for, so the right object at the wrong address would still be an error.
    struct Case
    {
        uint32_t id;
        void* datagramFace;
        void* streamFace;
    };
    const Case cases[] = {
        {0x23E12220u, static_cast<ISocket*>(d), static_cast<ISocket*>(s)},
        {0x23E12230u, static_cast<Socket*>(d), static_cast<Socket*>(s)},
        {0x23E12221u, static_cast<IDatagramSocket*>(d), nullptr},
        {0x23E12231u, d, nullptr},
        {0x23E12222u, nullptr, static_cast<IStreamSocket*>(s)},
        {0x23E12232u, nullptr, s},
        {0x23E12223u, nullptr, nullptr},
        {0u, nullptr, nullptr},
    };
    // Each id is put to both sockets. The two general ids work on both, the datagram and stream
    // ids only on their own kind, and the last two rows on neither.
    for (const Case& c : cases)
    {
        EXPECT_EQ(d->AsInterface(c.id), c.datagramFace) << std::hex << c.id;
        EXPECT_EQ(s->AsInterface(c.id), c.streamFace) << std::hex << c.id;
    }

    // The faces forward to the same object.
    IDatagramSocket* face = static_cast<IDatagramSocket*>(d->AsInterface(IDatagramSocket::kIID));
    EXPECT_EQ(face->AsISocket(), static_cast<ISocket*>(d));
    EXPECT_EQ(face->AsInterface(DatagramSocket::kIID), d);
    // The count goes from 1 to 2 although AsInterface has already been called many times, so
    // AsInterface adds no reference. It also shows that the face and the object share one count.
    EXPECT_EQ(face->AddRef(), 2);
    EXPECT_EQ(d->Release(), 1);

    // The SOCK_DGRAM style does not give a plain Socket the datagram face: the answer depends on
    // the class of the object, not on the kind of descriptor it would open.
    Socket plain(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(plain.AsInterface(ISocket::kIID), static_cast<ISocket*>(&plain));
    EXPECT_EQ(plain.AsInterface(Socket::kIID), &plain);
    EXPECT_EQ(plain.AsInterface(IDatagramSocket::kIID), nullptr);
}

namespace {

// Records what the library asks of its allocator.
class RecordingAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override
    {
        // Forwards to the longer form so that a request is recorded once whichever form is called,
        // with 0 standing for no stated alignment.
        return Alloc(size, name, flags, 0, 0);
    }
    void* Alloc(size_t size, const char* name, unsigned, unsigned align, unsigned) override
    {
        // Building a std::string from a null pointer is undefined, so a missing name is stored as
        // empty text, which the test below then reports.
        names.push_back(name ? name : "");
        aligns.push_back(align);
        ++allocs;
        return gCoreAllocatorDefault.Alloc(size, name, 0);
    }
    void Free(void* p, size_t) override
    {
        ++frees;
        gCoreAllocatorDefault.Free(p);
    }

    std::vector<std::string> names;
    std::vector<unsigned> aligns;
    int allocs = 0;
    int frees = 0;
};

} // namespace

TEST(SocketManager, SocketsComeFromAndReturnToTheLibraryAllocator)
{
    RecordingAllocator recorder;
    Korv::Allocator::ICoreAllocator* saved = gpCoreAllocator;
    // This assertion leaves the test on failure, so it comes before the swap. After the swap only
    // EXPECT checks are used: they carry on, so the line that restores the allocator is reached
    // and the global does not outlive the local recorder.
    ASSERT_EQ(saved, &gCoreAllocatorDefault);
    gpCoreAllocator = &recorder;
    {
        Manager manager;
        ISocket* a = manager.CreateSocket(kSocketTypeDatagram);
        ISocket* b = manager.CreateSocket(kSocketTypeStream);
        EXPECT_EQ(manager.CreateSocket(static_cast<SocketType>(1)), nullptr);
        // Two sockets were made and the refused type took no memory, so the count is 2 and not 3.
        EXPECT_EQ(recorder.allocs, 2);
        a->AddRef();
        EXPECT_EQ(a->Release(), 1);
        EXPECT_EQ(recorder.frees, 0);
        EXPECT_EQ(a->Release(), 0);
        EXPECT_EQ(b->Release(), 0);
        EXPECT_EQ(recorder.frees, 2);
    }
    gpCoreAllocator = saved;
    // Alloc appends to names and aligns together, so one index describes the same request in both.
    for (size_t i = 0; i < recorder.names.size(); ++i)
    {
        EXPECT_FALSE(recorder.names[i].empty());
        EXPECT_EQ(recorder.aligns[i], 8u);
    }
}

TEST(SocketManager, DefaultAllocatorServesEveryForm)
{
    CoreAllocatorDefault allocator;
    allocator.Free(nullptr, 0);  // accepted
    void* a = allocator.Alloc(24, "a", 0);
    void* b = allocator.Alloc(24, "b", 0, 8, 0);
    Korv::Allocator::ICoreAllocator::DebugParams params;
    params.mName = "c";
    void* c = allocator.AllocDebug(24, params, 0);
    void* d = allocator.AllocDebug(24, params, 0, 8, 0);
    for (void* p : {a, b, c, d})
    {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        // Writes all 24 bytes of the block, so that the full size asked for is really used before
        // it is freed.
        std::memset(p, 0xAB, 24);
        allocator.Free(p, 24);
    }
}

TEST(SocketManager, LastReleaseClosesTheDescriptorUnlessSaved)
{
    Manager manager;
    for (bool save : {false, true})
    {
        ISocket* socket = manager.CreateSocket(kSocketTypeDatagram);
        ASSERT_TRUE(socket->Create());
        // Read before Release, because the object no longer exists once the count reaches 0.
        const int fd = socket->GetSocketId();
        socket->SetSaveSocketOnDelete(save);
        EXPECT_EQ(socket->Release(), 0);
        errno = 0;
        // F_GETFD only asks about the descriptor, so it tells an open number from a closed one
        // without changing anything. errno is cleared first so that EBADF can only come from this
        // call.
        const int flags = fcntl(fd, F_GETFD);
        if (save)
        {
            EXPECT_NE(flags, -1) << "a saved descriptor stays open";
            // With saving on, the socket no longer closes the descriptor, so the test has to.
            close(fd);
        }
        else
        {
            EXPECT_EQ(flags, -1);
            EXPECT_EQ(errno, EBADF);
        }
    }
}

TEST(SocketManager, SocketsOutliveTheManager)
{
    ISocket* socket = nullptr;
    {
        Manager manager;
        ASSERT_TRUE(manager.Init());
        socket = manager.CreateSocket(kSocketTypeDatagram);
    }
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->Create());
    EXPECT_TRUE(socket->Bind(Loopback()));
    EXPECT_EQ(socket->Release(), 0);
}

TEST(SocketManager, ReferenceCountsAreSafeAcrossThreads)
{
    Manager manager;
    ISocket* socket = manager.CreateSocket(kSocketTypeStream);
    ASSERT_NE(socket, nullptr);
    std::vector<std::thread> threads;
    // The creating thread keeps its own reference throughout, so the count cannot reach 0 while
    // the 4 threads make their 80000 pairs of calls. A lost update would leave a count other than
    // 1, which the AddRef after the joins would show.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([socket] {
            for (int i = 0; i < 20000; ++i)
            {
                socket->AddRef();
                socket->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(socket->AddRef(), 2);
    EXPECT_EQ(socket->Release(), 1);
    EXPECT_EQ(socket->Release(), 0);
}
