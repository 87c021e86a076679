#pragma once
// A choice among named items shown as one text between a left and a right arrow, stepped by
// the arrows or by a horizontal swipe over "BTN_SWIPE"; it wraps around at both ends. Every
// change except ClearItems and SetLayout calls back and plays the toggle sound.
//
// Held by its screen through ArrowBox::Create's shared pointer; never consumes an event.
// Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <functional>
#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

class Button;

class ArrowBoxItem
{
public:
    ArrowBoxItem() = default;
    explicit ArrowBoxItem(const zo::String& key) : mKey(key) {}
    ArrowBoxItem(const zo::String& key, const zo::String& text) : mLiteral(true), mKey(key), mText(text) {}

    // The literal caption, else the key's text.
    zo::String GetText() const;

    bool mLiteral = false;
    zo::String mKey; // the value reported; its text id unless literal
    zo::String mText;
};

class ArrowBox
{
public:
    using ChangeCallback = std::function<void(const zo::String& key, int index)>;

    static std::shared_ptr<ArrowBox> Create(const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                                            const zo::Color& tint, const zo::BaseRectangle<float>& parentLayoutRect,
                                            const ChangeCallback& onChanged);
    ArrowBox();

    // Its arrows call back into this box.
    ArrowBox(const ArrowBox&) = delete;
    ArrowBox& operator=(const ArrowBox&) = delete;

    // Needs the sub-layouts "BTN_LEFT" and "BTN_RIGHT".
    void SetLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    void AddItem(const zo::String& key);
    void AddItem(const ArrowBoxItem& item);
    void ClearItems();
    void SetCurrentItem(int index);
    // Empty when the index is out of range.
    zo::String GetCurrentItem() const;
    int GetCurrentIndex() const { return mCurrentIndex; }
    int GetItemCount() const { return int(mItems.size()); }
    bool IsEnabled() const { return mEnabled; }
    // Shows the entry as the current one without calling back or playing the sound (a
    // refill that restores what was already chosen); nothing for an index out of range.
    void ShowItem(int index);
    // Exact match; -1 when absent.
    int FindItem(const zo::String& key) const;
    void SetEnabled(bool enabled);
    void SetUpUIEntityColour(const zo::Color& colour);
    void SetParentLayoutRect(const zo::BaseRectangle<float>& rect);
    void OnEvent(const zo::Event& event);

    void IncrementIndex();
    void DecrementIndex();

    const std::shared_ptr<Button>& GetLeftButton() const { return mLeftButton; }
    const std::shared_ptr<Button>& GetRightButton() const { return mRightButton; }

private:
    void ItemChanged();
    void UpdateBoxText(const ArrowBoxItem& item);
    void UpdateEnabledAppearance();
    void ShowCurrentItem();

    korvstl::vector<ArrowBoxItem> mItems;
    int32_t mCurrentIndex = 0;
    std::shared_ptr<zo::layout::Layout> mLayout;
    std::shared_ptr<Button> mLeftButton;
    std::shared_ptr<Button> mRightButton;
    zo::BaseRectangle<float> mParentLayoutRect;
    ChangeCallback mOnChanged;
    bool mEnabled = true;
};

} // namespace ui
} // namespace velmor
