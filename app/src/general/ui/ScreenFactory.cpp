#include "general/ui/ScreenFactory.h"

#include <atomic>

namespace general {
namespace ui {

namespace {

std::atomic<ScreenFactory*> s_Factory{nullptr};

} // namespace

ScreenFactory* ScreenFactory::Get()
{
    return s_Factory.load();
}

ScreenFactory::ScreenFactory()
{
    s_Factory.store(this);
}

ScreenFactory::~ScreenFactory()
{
    ScreenFactory* self = this;
    s_Factory.compare_exchange_strong(self, nullptr);
}

} // namespace ui
} // namespace general
