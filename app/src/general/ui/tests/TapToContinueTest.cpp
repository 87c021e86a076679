// The tap-to-continue prompt: a finger lifted anywhere continues, and so do Enter and the space
// bar of a keyboard; other keys, key releases and a finger going down do not.

#include "general/ui/TapToContinue.h"

#include "zo/Event.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <gtest/gtest.h>

#include <memory>

namespace general {
namespace ui {
namespace {

TEST(TapToContinue, AFingerLiftedEnterOrSpaceContinues)
{
    using Keys = Korv::Plarn::PhysicalKeyboard;
    const int enter = static_cast<int>(Keys::kKeyReturn), space = static_cast<int>(Keys::kKeySpace);
    const struct
    {
        const char* what;
        std::shared_ptr<zo::Event> event;
        bool continues;
    } cases[] = {
        {"a finger lifted", std::make_shared<zo::PointerReleaseEvent>(300, 200, 0), true},
        {"Enter", std::make_shared<zo::KeyPressEvent>(enter), true},
        {"space", std::make_shared<zo::KeyPressEvent>(space), true},
        {"a finger going down", std::make_shared<zo::PointerPressEvent>(300, 200, 0), false},
        {"Enter let go", std::make_shared<zo::KeyReleaseEvent>(enter), false},
        {"a letter", std::make_shared<zo::KeyPressEvent>('a'), false},
        {"Escape", std::make_shared<zo::KeyPressEvent>(static_cast<int>(Keys::kKeyEscape)), false},
    };
    for (const auto& c : cases)
    {
        TapToContinue prompt(nullptr, true);
        EXPECT_EQ(prompt.OnEvent(*c.event), c.continues) << c.what;
        EXPECT_EQ(prompt.mTapped, c.continues) << c.what;
    }
}

} // namespace
} // namespace ui
} // namespace general
