/*
 * Follows the touches reported by a pointer source and posts them as raw touch messages. The set
 * of touch ids decides what is passed on: a move or an end counts only for a touch whose beginning
 * was accepted. A cancellation, or one touch too many, empties the set and posts a single
 * cancel-all message.
 */
#include <KorvMCore/input/TouchCapture.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>
#include <plat/PointerSource.h>

namespace Korv {
namespace Plarn {

TouchCapture::TouchCapture(Messaging::Server* dispatcher, Allocator::ICoreAllocator* allocator)
    : mDispatcher(dispatcher)
    , mAllocator(allocator)
{
}

TouchCapture::~TouchCapture()
{
    Detach();
}

void TouchCapture::Attach(plat::PointerSource& source)
{
    // The previous source loses its handler first, so one source at most feeds this object. The
    // new one is kept by pointer and must live until Detach.
    Detach();
    mSource = &source;
    source.setHandler([this](const plat::TouchEvent& touch) { OnTouch(touch); });
}

void TouchCapture::Detach()
{
    if (mSource)
        mSource->setHandler(nullptr);
    mSource = nullptr;
}

void TouchCapture::OnTouch(const plat::TouchEvent& touch)
{
    switch (touch.phase)
    {
    case plat::TouchPhase::Began: TouchesBegan(touch.id, touch.x, touch.y); break;
    case plat::TouchPhase::Moved: TouchesMoved(touch.id, touch.x, touch.y); break;
    case plat::TouchPhase::Ended: TouchesEnded(touch.id, touch.x, touch.y); break;
    // One cancelled touch cancels them all, whatever its id.
    case plat::TouchPhase::Cancelled: TouchesCancelled(); break;
    }
}

void TouchCapture::TouchesBegan(uint64_t touchId, float x, float y)
{
    // A second beginning for a touch already down is ignored, so listeners do not see two downs
    // for one up.
    if (mTouches.count(touchId))
        return;
    // With kPointerCountMax touches down, one more cancels them all and is not tracked itself.
    // Later moves and ends of those touches are ignored until each begins anew.
    if (mTouches.size() + 1 > kPointerCountMax)
    {
        PostCancelAll();
        return;
    }
    mTouches.insert(touchId);
    GenerateRawTouchEvent(MessageIds::kRawTouchDown, x, y, touchId);
}

void TouchCapture::TouchesMoved(uint64_t touchId, float x, float y)
{
    if (mTouches.count(touchId))
        GenerateRawTouchEvent(MessageIds::kRawTouchMove, x, y, touchId);
}

void TouchCapture::TouchesEnded(uint64_t touchId, float x, float y)
{
    // The erase tells whether the touch was tracked, so an end after a cancel-all posts no stray
    // up message.
    if (mTouches.erase(touchId))
        GenerateRawTouchEvent(MessageIds::kRawTouchUp, x, y, touchId);
}

void TouchCapture::TouchesCancelled()
{
    PostCancelAll();
}

void TouchCapture::PostCancelAll()
{
    // Cleared before the dispatcher is checked, so the state is reset even when no message can be
    // posted.
    mTouches.clear();
    if (!mDispatcher)
        return;
    if (Message* record = CreateMessage<Message>(mAllocator, "KorvMCore::TouchCapture::Message"))
    {
        record->SetSource(kModuleTypeIdTouchScreen);
        mDispatcher->MessagePost(MessageIds::kRawTouchCancelAll, record, 0);
    }
}

void TouchCapture::GenerateRawTouchEvent(uint32_t messageId, float x, float y, uint64_t touchId)
{
    if (!mDispatcher)
        return;
    if (MessagePointer* record = CreateMessage<MessagePointer>(mAllocator, "KorvMCore::TouchCapture::MessagePointer"))
    {
        // TouchScreen ignores touch records that lack this source type.
        record->SetSource(kModuleTypeIdTouchScreen);
        record->mX = x;
        record->mY = y;
        record->mId = touchId;
        mDispatcher->MessagePost(messageId, record, 0);
    }
}

} // namespace Plarn
} // namespace Korv
