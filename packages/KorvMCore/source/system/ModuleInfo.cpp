#include <KorvMCore/system/ModuleInfo.h>

#include <atomic>
#include <cstring>

namespace Korv {
namespace Plarn {

namespace {

// Ids of module descriptions, unique in the process; the first is 1.
std::atomic<int32_t> gNextModuleId{1};

void CopyText(char (&target)[ModuleInfo::kTextCapacity], const char* text)
{
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    if (length >= ModuleInfo::kTextCapacity)
        length = ModuleInfo::kTextCapacity - 1;
    std::memcpy(target, text, length);
    target[length] = 0;
}

} // namespace

ModuleInfo::ModuleInfo()
    : mId(gNextModuleId.fetch_add(1))
{
}

ModuleInfo::ModuleInfo(int32_t typeId, uint32_t index, const char* name, const char* description,
                       void* userData)
    : mIndex(index)
    , mId(gNextModuleId.fetch_add(1))
    , mTypeId(typeId)
    , mUserData(userData)
{
    CopyText(mName, name);
    CopyText(mDescription, description);
}

void ModuleInfo::SetName(const char* name)
{
    CopyText(mName, name);
}

void ModuleInfo::SetDescription(const char* description)
{
    CopyText(mDescription, description);
}

} // namespace Plarn
} // namespace Korv
