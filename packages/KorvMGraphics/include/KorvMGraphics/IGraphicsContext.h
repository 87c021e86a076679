#pragma once
// A graphics context object of the display module: it hands out its interfaces by name.

namespace Korv::Graphics {

class IGraphicsContext
{
public:
    virtual ~IGraphicsContext() = default;

    // The interface of exactly that name (case matters), or null.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    virtual void PrintState() = 0;
};

} // namespace Korv::Graphics
