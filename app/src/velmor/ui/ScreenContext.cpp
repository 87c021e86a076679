/*
 * Answers what the screens ask about screen size, locale, career and random numbers from one state
 * object held in a slot of the current process context. MakeProcessParts puts that state in the
 * context; while there is none, the setters drop what they are given and the getters fall back on
 * defaults or null. The choices and the random source are kept as callbacks and called anew at
 * each question, so an answer follows its source without being set again.
 */
#include "velmor/ui/ScreenContext.h"

#include "zo/LayerStack.h"
#include "zo/M3GApplication.h"
#include "zo/Orientation.h"
#include "zo/ProcessContext.h"

#include <KorvStdC/Random.h>

#include <atomic>

namespace velmor {
namespace ui {

namespace {

// What the application tells the screens: a part of the process context, made by the program.
struct ScreenContextState
{
    // Zero in either one means that no fixed size is set.
    std::atomic<int> width{0}; // any thread
    std::atomic<int> height{0};
    std::function<int32_t()> locale;          // main thread
    std::function<int32_t()> selectedCareer;  // main thread
    ScreenContext::RandomSource randomSource; // main thread
    Korv::StdC::RandomLinearCongruential own; // without a source
};

constinit const zo::ProcessSlot<ScreenContextState> kScreenStateSlot{
    "screens' context", "the screen size on any thread (atomic), the rest on the main thread"};

// May be null, so each caller tests it before use.
ScreenContextState* Screens()
{
    return zo::ProcessContext::GetCurrent().Get(kScreenStateSlot);
}

} // namespace

void ScreenContext::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kScreenStateSlot);
}

// A stored size wins over the application's orientation, and counts only with both sides positive:
// 800 x 0 is passed over.
void ScreenContext::GetScreenSize(int& width, int& height)
{
    ScreenContextState* state = Screens();
    width = state ? state->width.load() : 0;
    height = state ? state->height.load() : 0;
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
    if (ScreenContextState* state = Screens())
    {
        state->width = width;
        state->height = height;
    }
}

int32_t ScreenContext::GetLocaleOption()
{
    ScreenContextState* state = Screens();
    // Calling an empty std::function throws, so it is tested first.
    return state && state->locale ? state->locale() : 0;
}

int32_t ScreenContext::GetSelectedCareer()
{
    ScreenContextState* state = Screens();
    return state && state->selectedCareer ? state->selectedCareer() : kCareerCop;
}

// Replaces both choices at once; an empty function brings that choice's default back.
void ScreenContext::SetPlayerChoices(std::function<int32_t()> locale, std::function<int32_t()> selectedCareer)
{
    if (ScreenContextState* state = Screens())
    {
        state->locale = std::move(locale);
        state->selectedCareer = std::move(selectedCareer);
    }
}

// The generator is borrowed, not handed over. Null comes back without a state, and also when the
// source itself answers null.
Korv::StdC::RandomLinearCongruential* ScreenContext::GetRandom()
{
    ScreenContextState* state = Screens();
    if (state == nullptr)
        return nullptr;
    return state->randomSource ? state->randomSource() : &state->own;
}

void ScreenContext::SetRandomSource(RandomSource source)
{
    if (ScreenContextState* state = Screens())
        state->randomSource = std::move(source);
}

} // namespace ui
} // namespace velmor
