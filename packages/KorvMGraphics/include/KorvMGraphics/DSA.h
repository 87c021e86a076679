#pragma once
// The context object of a direct-screen-access view: it offers no interface at all.

#include <KorvMGraphics/IGraphicsContext.h>

namespace Korv::Graphics {

class IDirectScreenAccess
{
public:
    virtual ~IDirectScreenAccess() = default;
};

class IDirectScreenAccessImpl
{
public:
    virtual ~IDirectScreenAccessImpl() = default;
};

class DSA : public IGraphicsContext, public IDirectScreenAccessImpl, public IDirectScreenAccess
{
public:
    // Null for every name.
    void* GetGraphicsInterface(const char* name) override { return nullptr; }
    void PrintState() override {}
};

} // namespace Korv::Graphics
