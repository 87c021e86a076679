/*
 * Draws with plain GL calls on headless surfaces, reads the pixels back and compares exact bytes,
 * once per API for the main round trip. The GL calls name no surface: they act on whichever
 * context is current on the thread, so the order of create, draw and read decides what each test
 * proves. The frame read back also goes through PngWriter and the test reader, which ties the
 * surface's row order to that of the file. The rest covers refused calls, switching between two
 * surfaces and sharing objects with a worker thread.
 */
#include <plat/GLSurface.h>
#include <plat/PngWriter.h>

#include "PngTestSupport.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

using namespace plat;

namespace {

// The process id keeps test processes that run side by side apart: process 42 asking for "x.png"
// gets /tmp/plat-42-x.png when TMPDIR is unset or empty. The same name gives the same path within
// one process.
std::string tempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/plat-" + std::to_string(getpid()) + "-" + name;
}

::testing::AssertionResult pixelIs(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (p[0] == r && p[1] == g && p[2] == b && p[3] == a)
        return ::testing::AssertionSuccess();
    // The casts to int matter: a uint8_t streams as a character, not as a number.
    return ::testing::AssertionFailure() << "pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ","
                                         << int(p[3]) << " expected " << int(r) << "," << int(g) << "," << int(b)
                                         << "," << int(a);
}

class HeadlessSurface : public ::testing::TestWithParam<GLApi> {};

} // namespace

// The colour cleared into the bottom half (GL's y = 0 is the bottom row) must come back in
// the lower rows of the top-down image, and the same pixels must survive a PNG round trip.
TEST_P(HeadlessSurface, ClearsReadsBackTopDownAndWritesPng) {
    const GLApi api = GetParam();
    constexpr int kWidth = 64, kHeight = 32;
    GLSurface surface;
    ASSERT_TRUE(surface.create(api, kWidth, kHeight)) << surface.lastError();
    EXPECT_EQ(surface.size().width, kWidth);
    EXPECT_EQ(surface.size().height, kHeight);
    EXPECT_EQ(surface.defaultFramebuffer(), 0u);
    EXPECT_EQ(surface.api(), api);

    // glGetString gives null without a current context, so this also shows that create left its
    // own context current for the drawing below.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // rfind with position 0 can match only at the start, which makes it a prefix test. The ES2
    // case leaves the number open, as a driver may answer with a later compatible version.
    if (api == GLApi::ES1)
        EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.1", 0), 0u) << version;
    else
        EXPECT_EQ(std::string(version).rfind("OpenGL ES ", 0), 0u) << version;

    // The full clear has to come first. glClear obeys the scissor box, so the second clear touches
    // only GL rows 0 to 15; in the other order blue would cover the orange.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth, kHeight / 2);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> rgba;
    ASSERT_TRUE(surface.readPixels(rgba)) << surface.lastError();
    ASSERT_EQ(rgba.size(), size_t(kWidth * kHeight * 4));
    // Rows count from the top here: pixel (0, 16) starts at byte (16 * 64 + 0) * 4 = 4096.
    auto at = [&](int x, int y) { return rgba.data() + (size_t(y) * kWidth + x) * 4; };
    EXPECT_TRUE(pixelIs(at(0, 0), 0, 0, 255, 255));
    // The checks sit on both sides of the border: image row 15 is GL row 16, still blue, and image
    // row 16 is GL row 15, the top one inside the scissor box. A flipped or shifted image fails.
    // The green of 0.5 is 127.5 in bytes and must arrive as 128.
    EXPECT_TRUE(pixelIs(at(kWidth - 1, kHeight / 2 - 1), 0, 0, 255, 255));
    EXPECT_TRUE(pixelIs(at(0, kHeight / 2), 255, 128, 0, 255));
    EXPECT_TRUE(pixelIs(at(kWidth - 1, kHeight - 1), 255, 128, 0, 255));
    EXPECT_TRUE(surface.present());

    // Packed either way, the file reads back as the frame.
    for (const PngWriter::Packing packing : {PngWriter::Packing::Small, PngWriter::Packing::Fast}) {
        SCOPED_TRACE(packing == PngWriter::Packing::Fast ? "fast" : "small");
        const std::string path = tempPath(api == GLApi::ES1 ? "es1.png" : "es2.png");
        std::string error;
        ASSERT_TRUE(PngWriter::write(path, kWidth, kHeight, rgba.data(), &error, packing)) << error;
        test::PngImage image;
        ASSERT_TRUE(test::readPng(path, image));
        // Both packings use the same path, so the file goes before the next round, which then
        // can't read a leftover.
        unlink(path.c_str());
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        EXPECT_EQ(image.rgba, rgba);
    }
}

INSTANTIATE_TEST_SUITE_P(Api, HeadlessSurface, ::testing::Values(GLApi::ES1, GLApi::ES2),
                         [](const ::testing::TestParamInfo<GLApi>& info) {
                             // The suffix becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return info.param == GLApi::ES1 ? "ES1" : "ES2";
                         });

TEST(GLSurface, RefusesBadSizesAndASecondCreate) {
    // The oversized cases exceed the limit by one on one side and keep the other at 1, so the
    // limit must hold for each side and not for the area.
    const struct {
        int width, height;
    } bad[] = {{0, 10}, {10, 0}, {-1, 5}, {GLSurface::kMaxSize + 1, 1}, {1, GLSurface::kMaxSize + 1}};
    for (const auto& size : bad) {
        GLSurface surface;
        EXPECT_FALSE(surface.create(GLApi::ES1, size.width, size.height)) << size.width << "x" << size.height;
        EXPECT_FALSE(surface.isCreated());
        EXPECT_FALSE(surface.lastError().empty());
        std::vector<uint8_t> pixels;
        EXPECT_FALSE(surface.readPixels(pixels));
        EXPECT_FALSE(surface.present());
    }
    GLSurface surface;
    ASSERT_TRUE(surface.create(GLApi::ES1, 8, 8));
    // Even the same arguments are refused while the surface exists. After destroy the object can
    // be used again, also with another API and size.
    EXPECT_FALSE(surface.create(GLApi::ES1, 8, 8));
    EXPECT_EQ(surface.width(), 8);
    surface.destroy();
    EXPECT_FALSE(surface.isCreated());
    EXPECT_TRUE(surface.create(GLApi::ES2, 4, 4)) << surface.lastError();
}

// Two surfaces keep their own contents; reading one makes its context current again.
TEST(GLSurface, ReadPixelsUsesItsOwnContext) {
    GLSurface red, green;
    ASSERT_TRUE(red.create(GLApi::ES1, 4, 4));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(green.create(GLApi::ES1, 4, 4));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<uint8_t> pixels;
    // Creating green left its context current, so red's read has to switch by itself or it would
    // return green. The vector is used again for the second read, which must replace the old
    // pixels rather than append to them.
    ASSERT_TRUE(red.readPixels(pixels));
    EXPECT_TRUE(pixelIs(pixels.data(), 255, 0, 0, 255));
    ASSERT_TRUE(green.readPixels(pixels));
    EXPECT_TRUE(pixelIs(pixels.data(), 0, 255, 0, 255));
}

// A texture made on a worker thread's shared context is a texture of the main context too.
TEST(GLSurface, WorkerContextSharesObjects) {
    GLSurface surface;
    ASSERT_TRUE(surface.create(GLApi::ES1, 8, 8));
    // The worker writes both variables and this thread reads them only after join, so they need no
    // lock.
    GLuint texture = 0;
    bool workerOk = false;
    std::thread worker([&] {
        // The context is owned inside the lambda and is destroyed on the worker before join
        // returns, so the texture must outlive the context that made it.
        std::unique_ptr<SharedGLContext> context = surface.createSharedContextForCurrentThread();
        if (!context)
            return;
        const uint8_t texel[4] = {10, 20, 30, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        // Waits until the upload is complete before another context looks at the texture.
        glFinish();
        workerOk = glGetError() == GL_NO_ERROR && context->makeCurrent();
    });
    worker.join();
    ASSERT_TRUE(workerOk);
    ASSERT_NE(texture, 0u);
    ASSERT_TRUE(surface.makeCurrent());
    // glIsTexture is true only for a name that has been bound at least once, so the bind on the
    // worker is needed as well as the generated name.
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
}

TEST(PngWriter, RefusesBadImagesAndUnwritablePaths) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    std::string error;
    EXPECT_FALSE(PngWriter::write(tempPath("x.png"), 1, 1, nullptr, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PngWriter::write(tempPath("x.png"), 0, 1, pixel, &error));
    EXPECT_FALSE(PngWriter::write(tempPath("x.png"), 1, -1, pixel, &error));
    // Emptied so that the text checked below can only come from the last call.
    error.clear();
    EXPECT_FALSE(PngWriter::write("/nonexistent-folder-of-plat/x.png", 1, 1, pixel, &error));
    EXPECT_NE(error.find("/nonexistent-folder-of-plat/x.png"), std::string::npos) << error;
}
