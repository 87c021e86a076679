/*
 * Registers the factory in the current process context on construction and removes it on
 * destruction, so Get can look it up there.
 */
#include "general/ui/ScreenFactory.h"

namespace general {
namespace ui {

ScreenFactory* ScreenFactory::Get()
{
    return zo::ProcessContext::GetCurrent().Find(kScreenFactorySlot);
}

ScreenFactory::ScreenFactory()
{
    zo::ProcessContext::GetCurrent().Attach(kScreenFactorySlot, this);
}

ScreenFactory::~ScreenFactory()
{
    zo::ProcessContext::GetCurrent().Detach(kScreenFactorySlot, this);
}

} // namespace ui
} // namespace general
