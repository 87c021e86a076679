#include <KorvMCore/host/ESRenderer.h>

#include <KorvMCore/host/EAGLView.h>
#include <plat/GLSurface.h>

#include <cstdio>

namespace Korv {
namespace Plarn {

namespace {

// Renderers on the shared context of each API (index: the API's client version).
int gSharedContextUsers[3] = {0, 0, 0};

int& SharedUsers(plat::GLApi api)
{
    return gSharedContextUsers[static_cast<int>(api) == 2 ? 2 : 1];
}

} // namespace

ESRenderer::ESRenderer(plat::GLApi api, plat::GLSurface& surface)
    : mApi(api)
    , mSurface(surface)
{
}

ESRenderer::~ESRenderer()
{
    {
        std::lock_guard<std::mutex> guard(mWorkerLock);
        mWorkerContexts.clear();
    }
    if (mUsingSharedContext)
        --SharedUsers(mApi);
}

int ESRenderer::GetSharedContextUsers(plat::GLApi api)
{
    return SharedUsers(api);
}

bool ESRenderer::initUsingSharedContext(bool shared)
{
    if (mHasContext)
        return true;
    // The host made the drawable and its context at start-up for one API; a renderer of
    // another API has no context to draw with.
    if (!mSurface.isCreated() || mSurface.api() != mApi || !mSurface.makeCurrent())
        return false;
    mHasContext = true;
    // There is one drawable and one context on it, so a private context is the same context,
    // only not counted among the shared one's users.
    mUsingSharedContext = shared;
    if (shared)
        ++SharedUsers(mApi);
    defaultFramebuffer = mSurface.defaultFramebuffer();
    return true;
}

bool ESRenderer::initSecondaryThread()
{
    if (!mHasContext)
    {
        std::fprintf(stderr, "Could not get sharegroup from the main context\n");
        return false;
    }
    std::unique_ptr<plat::SharedGLContext> context = mSurface.createSharedContextForCurrentThread();
    if (!context)
    {
        std::fprintf(stderr, "Could not create WorkingContext\n");
        return false;
    }
    std::lock_guard<std::mutex> guard(mWorkerLock);
    mWorkerContexts.push_back(std::move(context));
    return true;
}

void ESRenderer::beginRender()
{
    // The default framebuffer is the drawable itself, bound with the context.
    if (mHasContext)
        mSurface.makeCurrent();
}

void ESRenderer::endRender()
{
    if (mHasContext)
        mSurface.present();
}

bool ESRenderer::resizeFromLayer(EAGLView& view)
{
    (void)view;
    backingWidth = mSurface.width();
    backingHeight = mSurface.height();
    if (!mHasContext || backingWidth <= 0 || backingHeight <= 0)
    {
        // The status of a framebuffer without attachments.
        std::fprintf(stderr, "Failed to make complete framebuffer object %x\n", 0x8CD7u);
        return false;
    }
    return true;
}

} // namespace Plarn
} // namespace Korv
