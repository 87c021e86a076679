#pragma once
// The start-up splash: where the game's front end begins, at start-up and when a developer
// quits to the main menu. The start-up sequence it runs (intro video, notice, loading, then
// the acceptance screen or the main menu) comes with the game's start-up; until then it is an
// empty layer over the background.
//
// Main thread.

#include "zo/Layer.h"

namespace velmor {
namespace layers {

class IntroSplashLayer : public zo::Layer
{
public:
    IntroSplashLayer() : zo::Layer("IntroSplashLayer") {}

    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
};

} // namespace layers
} // namespace velmor
