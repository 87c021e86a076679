#include <KorvMCore/view/ViewScreen.h>

#include <KorvMCore/view/NativeView.h>
#include <plat/AppHost.h>
#include <plat/Screen.h>

namespace Korv {
namespace Plarn {

namespace {

// The running host's one screen, whose placements are kept in screen pixels. Used only while
// a host runs.
class HostViewScreen : public IViewScreen
{
public:
    float GetScale() override { return Screen().scale(); }

    void GetBoundsSize(float& width, float& height) override
    {
        const float scale = ScaleOrOne();
        width = static_cast<float>(Screen().width()) / scale;
        height = static_cast<float>(Screen().height()) / scale;
    }

    int32_t GetStatusBarOrientation() override { return Screen().interfaceOrientation(); }

    void PlaceView(const NativeView& view) override
    {
        const float scale = ScaleOrOne();
        plat::ViewPlacement placement;
        placement.view = view.mName ? view.mName : "";
        placement.x = view.mX * scale;
        placement.y = view.mY * scale;
        placement.width = view.mWidth * scale;
        placement.height = view.mHeight * scale;
        placement.rotation = view.mRotation;
        Screen().placeView(placement);
    }

private:
    static plat::Screen& Screen() { return plat::AppHost::running()->screen(); }
    static float ScaleOrOne() { return Screen().scale() > 0.0f ? Screen().scale() : 1.0f; }
};

HostViewScreen gHostScreen;
IViewScreen* gInstalledScreen = nullptr;

} // namespace

void SetViewScreen(IViewScreen* screen)
{
    gInstalledScreen = screen;
}

IViewScreen* GetViewScreen()
{
    if (gInstalledScreen)
        return gInstalledScreen;
    return plat::AppHost::running() ? &gHostScreen : nullptr;
}

} // namespace Plarn
} // namespace Korv
