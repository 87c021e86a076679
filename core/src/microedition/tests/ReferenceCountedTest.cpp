/*
 * Checks the intrusive count inside each object: who raises it, who deletes at zero, and that it
 * holds up across pointer types and threads. CountedGroup bumps a local counter in its destructor,
 * so the tests can see exactly when an object dies.
 */
#include "microedition/midp/ReferenceCounted.h"
#include "microedition/m3g/Group.h"
#include "TestSupport.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using m3gtest::CountedGroup;

TEST(ReferenceCounted, NewObjectHasNoHolders)
{
    int destroyed = 0;
    auto* group = new CountedGroup(&destroyed);
    EXPECT_EQ(group->GetReferenceCount(), 0);
    midp::intrusive_ptr_add_ref(group);
    EXPECT_EQ(group->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    midp::intrusive_ptr_release(group);
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceCounted, DecRefReportsTheLastReferenceWithoutDeleting)
{
    int destroyed = 0;
    auto* group = new CountedGroup(&destroyed);
    group->_incRef();
    group->_incRef();
    EXPECT_FALSE(group->_decRef());
    // True means the count reached zero. Unlike intrusive_ptr_release, _decRef leaves the deletion
    // to its caller, hence the explicit delete.
    EXPECT_TRUE(group->_decRef());
    EXPECT_EQ(destroyed, 0);
    delete group;
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceCounted, NullIsIgnoredByTheFreeFunctions)
{
    midp::intrusive_ptr_add_ref(nullptr);
    midp::intrusive_ptr_release(nullptr);
}

TEST(ReferenceCounted, BothPointerKindsShareOneCount)
{
    int destroyed = 0;
    {
        midp::ReferenceCountedPointer<m3g::Group> a(new CountedGroup(&destroyed));
        {
            boost::intrusive_ptr<m3g::Group> b(a.get());
            midp::ReferenceCountedPointer<m3g::Node> c(a);
            EXPECT_EQ(a->GetReferenceCount(), 3);
        }
        EXPECT_EQ(a->GetReferenceCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceCounted, PointerAssignmentTakesTheNewReferenceFirst)
{
    int destroyed = 0;
    midp::ReferenceCountedPointer<m3g::Group> p(new CountedGroup(&destroyed));
    m3g::Group* held = p.get();
    // Releasing the old reference first would drop the count to 0 and delete the object before it
    // was taken again.
    p = held; // the only reference, assigned again
    p = p;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(held->GetReferenceCount(), 1);

    midp::ReferenceCountedPointer<m3g::Group> q(std::move(p));
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(held->GetReferenceCount(), 1);
    q.reset(new CountedGroup(&destroyed));
    EXPECT_EQ(destroyed, 1);
    q = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(ReferenceCounted, CountsStayBalancedAcrossThreads)
{
    int destroyed = 0;
    midp::ReferenceCountedPointer<m3g::Group> root(new CountedGroup(&destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Captures the raw pointer, so root's single reference keeps the count above zero
        // throughout. The threads make 160000 add and release pairs; a lost update would leave the
        // final count off 1.
        threads.emplace_back([object = root.get()] {
            for (int i = 0; i < 20000; ++i)
            {
                midp::ReferenceCountedPointer<m3g::Group> held(object);
                boost::intrusive_ptr<m3g::Group> other(object);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(root->GetReferenceCount(), 1);
    root.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(MidpObject, EqualityIsIdentityAndTheHashIsTheAddress)
{
    m3g::Group a;
    m3g::Group b;
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    // The cast matters: the hash is the address of the midp::Object base, which need not equal
    // that of the whole Group.
    EXPECT_EQ(a.HashCode(), reinterpret_cast<intptr_t>(static_cast<midp::Object*>(&a)));
}

} // namespace
