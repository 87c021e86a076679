#pragma once
// What every module interface starts with. Module pointers handed out by the module manager
// point at this part of the module.

#include <cstdint>

namespace Korv {
namespace Plarn {

class IModuleInfo;

class IModule
{
public:
    virtual int32_t GetId() const = 0;
    virtual int32_t GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual const IModuleInfo* GetModuleInfo() const = 0;
    virtual bool IsAvailable() const = 0;

    virtual ~IModule() = default;
};

} // namespace Plarn
} // namespace Korv
