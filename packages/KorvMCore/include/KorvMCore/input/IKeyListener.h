#pragma once
// Listeners of the keyboards: the keys of a physical keyboard (shell key codes), and the
// on-screen keyboard's coming and going.

#include <cstdint>

namespace Korv {
namespace Plarn {

class IKeyListener
{
public:
    virtual ~IKeyListener() = default;
    virtual void OnKeyDown(void* source, uint32_t key) = 0;
    virtual void OnKeyRepeat(void* source, uint32_t key) = 0;
    virtual void OnKeyUp(void* source, uint32_t key) = 0;
    virtual void OnKeyCancel(void* source, uint32_t key) = 0;
};

class IKeyboardListener
{
public:
    // What the on-screen keyboard is about to do.
    enum KeyboardChangingState : int32_t
    {
        kKeyboardWillShow = 0,
        kKeyboardWillHide = 1,
    };

    virtual ~IKeyboardListener() = default;
    virtual void OnKeyboardVisibilityChanged(void* source, bool visible) = 0;
    virtual void OnKeyboardVisibilityWillChange(void* source, KeyboardChangingState state) = 0;
};

// What the game hears of a physical keyboard besides its keys.
class IPhysicalKeyboardListener : public IKeyboardListener
{
};

} // namespace Plarn
} // namespace Korv
