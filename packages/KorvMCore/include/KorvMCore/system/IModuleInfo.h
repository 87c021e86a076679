#pragma once
// The description of a registered module: a process-unique id, its type id and instance
// index, name, description and the user data of its registration.

#include <cstdint>

namespace Korv {
namespace Plarn {

class IModuleInfo
{
public:
    virtual int32_t GetId() const = 0;
    virtual int32_t GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    // The instance number among the modules of one type.
    virtual uint32_t GetIndex() const = 0;

    virtual ~IModuleInfo() = default;

    virtual void SetTypeId(int32_t typeId) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
};

} // namespace Plarn
} // namespace Korv
