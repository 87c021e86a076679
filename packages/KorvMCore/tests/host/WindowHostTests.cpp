// The shell on the window back end, under a virtual X server: the delegate starts it, the
// OpenGL ES 1.1 view renders and the frames swap.

#include "host/HostFixture.h"
#include "XvfbServer.h"

#include <plat/GLSurface.h>

#include <GLES/gl.h>

#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {
namespace {

class WindowHostTest : public HostFixture
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!mServer.start(why))
            GTEST_SKIP() << "no virtual X server: " << why;
    }
    plat::test::XvfbServer mServer;
};

TEST_F(WindowHostTest, StartsAndRendersAFrame)
{
    mConfig.backend = plat::Backend::Window;
    mConfig.x11Display = mServer.display();
    mConfig.frameLimit = 2;
    Module().clear[0] = 0.0f;
    Module().clear[1] = 1.0f;
    Module().clear[2] = 0.0f;
    std::vector<uint8_t> centre;
    Module().beforeSwap = [&centre](HostTestModule&) {
        if (!centre.empty())
            return;
        centre.resize(4);
        glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
    };

    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(Module().viewCreated);
    EXPECT_GE(Module().drawn, 1);
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
