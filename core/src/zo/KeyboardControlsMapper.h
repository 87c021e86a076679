#pragma once
// Keyboard controls: the active control scheme and the listeners told of keyboard status.
// This platform has no physical keyboard, so both stay empty; the loading-screen layer and
// the tutorial implement the listener interface all the same.

#include "zo/KorvSTL.h"

#include <memory>

class IControlScheme
{
public:
    virtual ~IControlScheme() = default;
};

class IKeyboarStatusListener
{
public:
    virtual ~IKeyboarStatusListener() = default;
    // The on-screen keyboard was shown (true) or hidden.
    virtual void OnKeyboardStatusChange(bool /*shown*/) {}
};

class CKeyboardControlsMapper
{
public:
    static std::shared_ptr<IControlScheme> m_ptrImpl;
    static korvstl::vector<IKeyboarStatusListener*> m_vListeners;
};
