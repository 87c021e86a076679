#include <KorvMCore/Message.h>

#include <memory/ICoreAllocator.h>

#include <cstring>

namespace Korv::Plarn {

namespace {
constexpr const char* kTextTag = "KorvMCore::MessageNotification::mText";
}

MessageNotification::~MessageNotification() {
    if (mpText)
        GetAllocator()->Free(mpText, mnTextLength + 1);
}

bool MessageNotification::SetText(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length > 0xFFFFFFFEu)
        return false;
    char* copy = nullptr;
    if (length) {
        Allocator::ICoreAllocator* allocator = GetAllocator();
        copy = allocator ? static_cast<char*>(allocator->Alloc(length + 1, kTextTag, 0))
                         : nullptr;
        if (!copy)
            return false;
        std::memcpy(copy, text, length + 1);
    }
    if (mpText)
        GetAllocator()->Free(mpText, mnTextLength + 1);
    mpText = copy;
    mnTextLength = uint32_t(length);
    return true;
}

}  // namespace Korv::Plarn
