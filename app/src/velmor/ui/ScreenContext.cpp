#include "velmor/ui/ScreenContext.h"

#include "zo/LayerStack.h"
#include "zo/M3GApplication.h"
#include "zo/Orientation.h"

#include <KorvStdC/Random.h>

#include <atomic>

namespace velmor {
namespace ui {

namespace {

std::atomic<int> gWidth{0};
std::atomic<int> gHeight{0};
std::function<int32_t()> gLocale;         // main thread
std::function<int32_t()> gSelectedCareer; // main thread

} // namespace

void ScreenContext::GetScreenSize(int& width, int& height)
{
    width = gWidth.load();
    height = gHeight.load();
    if (width > 0 && height > 0)
        return;
    auto* application = dynamic_cast<zo::M3GApplication*>(zo::IApplication::GetApplication());
    if (application && application->GetLayerStack())
    {
        if (const auto& orientation = application->GetLayerStack()->GetOrientation())
        {
            width = orientation->GetWidth();
            height = orientation->GetHeight();
            return;
        }
    }
    width = kDefaultWidth;
    height = kDefaultHeight;
}

zo::BaseRectangle<float> ScreenContext::GetScreenRect()
{
    int width = 0;
    int height = 0;
    GetScreenSize(width, height);
    return zo::BaseRectangle<float>{0.0f, 0.0f, float(width), float(height)};
}

void ScreenContext::SetScreenSize(int width, int height)
{
    gWidth = width;
    gHeight = height;
}

int32_t ScreenContext::GetLocaleOption()
{
    return gLocale ? gLocale() : 0;
}

int32_t ScreenContext::GetSelectedCareer()
{
    return gSelectedCareer ? gSelectedCareer() : kCareerCop;
}

void ScreenContext::SetPlayerChoices(std::function<int32_t()> locale, std::function<int32_t()> selectedCareer)
{
    gLocale = std::move(locale);
    gSelectedCareer = std::move(selectedCareer);
}

static ScreenContext::RandomSource& RandomSourceSlot()
{
    static ScreenContext::RandomSource source;
    return source;
}

Korv::StdC::RandomLinearCongruential* ScreenContext::GetRandom()
{
    if (RandomSourceSlot())
        return RandomSourceSlot()();
    static Korv::StdC::RandomLinearCongruential own;
    return &own;
}

void ScreenContext::SetRandomSource(RandomSource source)
{
    RandomSourceSlot() = std::move(source);
}

} // namespace ui
} // namespace velmor
