#pragma once
// The module description held inline in a registry entry: the texts are cut to 127
// characters. Every new description takes the next id of a process-wide counter (first id
// 1); a copy keeps the id of its original.
//
// Threads: main thread only, like the registry.

#include <KorvMCore/system/IModuleInfo.h>

namespace Korv {
namespace Plarn {

class ModuleInfo : public IModuleInfo
{
public:
    // Room for the texts and their terminating zero.
    static constexpr unsigned kTextCapacity = 128;

    ModuleInfo();
    ModuleInfo(int32_t typeId, uint32_t index, const char* name, const char* description,
               void* userData);
    ModuleInfo(const ModuleInfo& other) = default;
    ModuleInfo& operator=(const ModuleInfo& other) = default;
    ~ModuleInfo() override = default;

    int32_t GetId() const override { return mId; }
    int32_t GetTypeId() const override { return mTypeId; }
    const char* GetName() const override { return mName; }
    const char* GetDescription() const override { return mDescription; }
    uint32_t GetIndex() const override { return mIndex; }

    void SetTypeId(int32_t typeId) override { mTypeId = typeId; }
    // Null is taken as "".
    void SetName(const char* name) override;
    void SetDescription(const char* description) override;
    void* GetUserData() const override { return mUserData; }
    void SetUserData(void* userData) override { mUserData = userData; }

    void SetIndex(uint32_t index) { mIndex = index; }

private:
    uint32_t mIndex = 0;
    int32_t mId;
    int32_t mTypeId = 0;
    char mName[kTextCapacity] = {};
    char mDescription[kTextCapacity] = {};
    void* mUserData = nullptr;
};

} // namespace Plarn
} // namespace Korv
