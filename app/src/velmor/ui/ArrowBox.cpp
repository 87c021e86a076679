/*
 * Keeps a list of items and an index into it, and shows the indexed item's text between two arrow
 * buttons. Clicks and swipes both end in IncrementIndex or DecrementIndex, which move the index,
 * redraw the caption and then report the change through ItemChanged. Filling and clearing the list
 * and ShowItem redraw without reporting. SetLayout builds new arrow buttons, so tint and parent
 * rectangle have to be set after it, as Create does.
 */
#include "velmor/ui/ArrowBox.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/UIEvents.h"

#include "zo/TextManager.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

#include <memory>

namespace velmor {
namespace ui {

namespace {
const char16_t kCaption[] = u"TEXT_LEFT_RIGHT";
} // namespace

zo::String ArrowBoxItem::GetText() const
{
    // A key is looked up on each call, so the caption follows the text manager's state at the time
    // it is drawn.
    return mLiteral ? mText : zo::TextManager::GetInstance()->GetString(mKey);
}

// The layout is cloned before SetLayout, which keeps the pointer it is given and fetches the
// arrows from it. Without a sub-layout the box still holds items but shows nothing and ignores
// events.
std::shared_ptr<ArrowBox> ArrowBox::Create(const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                                           const zo::Color& tint, const zo::BaseRectangle<float>& parentLayoutRect,
                                           const ChangeCallback& onChanged)
{
    auto box = std::make_shared<ArrowBox>();
    if (subLayout)
    {
        subLayout->CloneReferencedLayout();
        box->SetLayout(subLayout->referencedLayout);
    }
    box->SetUpUIEntityColour(tint);
    box->SetParentLayoutRect(parentLayoutRect);
    box->mOnChanged = onChanged;
    return box;
}

// The placeholder buttons let the colour and rectangle setters work on a box that never gets a
// layout.
ArrowBox::ArrowBox() : mLeftButton(std::make_shared<Button>()), mRightButton(std::make_shared<Button>()) {}

void ArrowBox::SetLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    mLayout = layout;
    if (!layout)
        return;
    mCurrentIndex = 0;
    // The arrows get an empty sound name and stay silent themselves, because ItemChanged plays the
    // toggle sound for every step. Their callbacks hold a plain pointer to this box, so the
    // buttons must not be used after it is gone.
    mLeftButton = Button::Create(
        layout->GetSubLayout(u"BTN_LEFT"), u"ARROW_LEFT_B", [this] { DecrementIndex(); }, zo::String());
    mRightButton = Button::Create(
        layout->GetSubLayout(u"BTN_RIGHT"), u"ARROW_RIGHT_B", [this] { IncrementIndex(); }, zo::String());
    UpdateEnabledAppearance();
}

void ArrowBox::AddItem(const zo::String& key)
{
    AddItem(ArrowBoxItem(key));
}

// Only the first item changes the caption, since the index already stands at 0. The second one
// brings the arrows to life.
void ArrowBox::AddItem(const ArrowBoxItem& item)
{
    mItems.push_back(item);
    if (mItems.size() == 1)
        ShowCurrentItem();
    UpdateEnabledAppearance();
}

void ArrowBox::ClearItems()
{
    mItems.clear();
    mCurrentIndex = 0;
    UpdateBoxText(ArrowBoxItem());
    UpdateEnabledAppearance();
}

// Reports and plays the sound even when the index is already the current one. Without a layout the
// call is ignored, whereas ShowItem still moves the index.
void ArrowBox::SetCurrentItem(int index)
{
    if (index < 0 || size_t(index) >= mItems.size() || !mLayout)
        return;
    mCurrentIndex = index;
    ShowCurrentItem();
    ItemChanged();
}

void ArrowBox::ShowItem(int index)
{
    if (index < 0 || size_t(index) >= mItems.size())
        return;
    mCurrentIndex = index;
    ShowCurrentItem();
}

zo::String ArrowBox::GetCurrentItem() const
{
    if (mCurrentIndex < 0 || size_t(mCurrentIndex) >= mItems.size())
        return zo::String();
    return mItems[size_t(mCurrentIndex)].mKey;
}

// Of items with equal keys the first is found.
int ArrowBox::FindItem(const zo::String& key) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mKey == key)
            return int(i);
    return -1;
}

void ArrowBox::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    UpdateEnabledAppearance();
}

void ArrowBox::SetUpUIEntityColour(const zo::Color& colour)
{
    if (!mLeftButton || !mRightButton)
        return;
    mLeftButton->SetUpUIEntityColour(colour);
    mRightButton->SetUpUIEntityColour(colour);
    UpdateEnabledAppearance();
}

void ArrowBox::SetParentLayoutRect(const zo::BaseRectangle<float>& rect)
{
    mParentLayoutRect = rect;
    mLeftButton->mParentLayoutRect = rect;
    mRightButton->mParentLayoutRect = rect;
}

// The arrows see the event first and step the box from inside their own click handling. A swipe
// counts by where it started: to the right goes back one item, to the left goes forward.
void ArrowBox::OnEvent(const zo::Event& event)
{
    if (!mLayout)
        return;
    mLeftButton->OnEvent(event);
    mRightButton->OnEvent(event);
    const auto swipeArea = mLayout->GetEntity(zo::String(u"BTN_SWIPE"));
    if (!swipeArea)
        return;
    const zo::BaseRectangle<float>& r = mParentLayoutRect;
    if (const auto* right = dynamic_cast<const SwipeRightStartedEvent*>(&event))
    {
        if (swipeArea->ContainsPoint(r.x, r.y, r.width, r.height, right->mX, right->mY))
            DecrementIndex();
    }
    else if (const auto* left = dynamic_cast<const SwipeLeftStartedEvent*>(&event))
    {
        if (swipeArea->ContainsPoint(r.x, r.y, r.width, r.height, left->mX, left->mY))
            IncrementIndex();
    }
}

void ArrowBox::IncrementIndex()
{
    // With fewer than two items a step would land on the same entry, so nothing is reported; this
    // also keeps the modulo away from zero.
    if (mItems.size() < 2)
        return;
    // Of three items, index 2 gives (2 + 1) % 3 = 0.
    mCurrentIndex = int32_t((size_t(mCurrentIndex) + 1) % mItems.size());
    ShowCurrentItem();
    ItemChanged();
}

void ArrowBox::DecrementIndex()
{
    if (mItems.size() < 2)
        return;
    // Wraps by hand, as the index would otherwise go negative: of three items, 0 goes to 2.
    mCurrentIndex = mCurrentIndex <= 0 ? int32_t(mItems.size()) - 1 : mCurrentIndex - 1;
    ShowCurrentItem();
    ItemChanged();
}

void ArrowBox::ShowCurrentItem()
{
    const bool inRange = mCurrentIndex >= 0 && size_t(mCurrentIndex) < mItems.size();
    UpdateBoxText(inRange ? mItems[size_t(mCurrentIndex)] : ArrowBoxItem());
}

void ArrowBox::ItemChanged()
{
    if (mOnChanged)
        mOnChanged(GetCurrentItem(), mCurrentIndex);
    PlayUISound(sound::SoundLoader::GetUISoundToggle());
}

void ArrowBox::UpdateBoxText(const ArrowBoxItem& item)
{
    if (mLayout)
        mLayout->SetMutableText(kCaption, item.GetText());
}

// mEnabled keeps the caller's wish apart from the item count, so a box that is enabled with one
// item looks disabled until a second is added.
void ArrowBox::UpdateEnabledAppearance()
{
    if (!mLayout)
        return;
    const bool enabled = mEnabled && mItems.size() > 1;
    mLeftButton->SetEnabled(enabled);
    mRightButton->SetEnabled(enabled);
    mLayout->SetColoredEntityAlphas(enabled ? 255 : Button::kDisabledAlpha);
    // Must follow the layout-wide call, which would otherwise overwrite the caption's own disabled
    // alpha.
    mLayout->SetColoredEntityAlpha(kCaption, enabled ? 255 : 127);
}

} // namespace ui
} // namespace velmor
