/*
 * Shows one opponent as a line of text and two pairs of good/bad lamps, all drawn with layout
 * entities handed in by the caller. Create hides the text and sets the lamps idle, Update fills
 * both from an OpponentInfo, and Disable returns to the idle look until the next Update. Any
 * entity may be null: its part of the display is then skipped.
 */
#include "velmor/ui/OpponentInfoBox.h"

#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutLayerFactory.h"

#include "zo/Format.h"
#include "zo/TextManager.h"
#include "zo/layout/MutableText.h"

#include <memory>

namespace velmor {
namespace ui {

void OpponentInfoBox::IconSet::SetIcons(const std::shared_ptr<zo::layout::AbstractColoredEntity>& good,
                                        const std::shared_ptr<zo::layout::AbstractColoredEntity>& bad)
{
    mGood = good;
    mBad = bad;
    ShowIdle();
}

// Idle is the good icon dimmed with the bad one hidden, so the lamp keeps its place on the row
// without reporting anything.
void OpponentInfoBox::IconSet::ShowIdle()
{
    if (mGood)
    {
        mGood->visible = true;
        mGood->SetAlpha(Button::kDisabledAlpha);
    }
    if (mBad)
        mBad->visible = false;
    mState = kIdle;
}

void OpponentInfoBox::IconSet::SetState(int32_t state)
{
    // An unchanged state leaves the icons alone. A set still in kNotSetUp ignores updates, and
    // only ShowIdle takes it out of that state.
    if (state == mState || mState == kNotSetUp)
        return;
    mState = state;
    if (mGood)
    {
        mGood->visible = state == kGood;
        // Idle left this icon at kDisabledAlpha, so full opacity has to be restored when it turns
        // good.
        if (state == kGood)
            mGood->SetAlpha(255);
    }
    if (mBad)
        mBad->visible = state == kBad;
}

std::shared_ptr<OpponentInfoBox>
OpponentInfoBox::Create(const std::shared_ptr<zo::layout::AbstractText>& text,
                        const std::shared_ptr<zo::layout::AbstractColoredEntity>& statusGood,
                        const std::shared_ptr<zo::layout::AbstractColoredEntity>& statusBad,
                        const std::shared_ptr<zo::layout::AbstractColoredEntity>& connectionGood,
                        const std::shared_ptr<zo::layout::AbstractColoredEntity>& connectionBad)
{
    auto box = std::make_shared<OpponentInfoBox>();
    box->mText = text;
    if (text)
        text->visible = false;
    box->mStatusLamps.SetIcons(statusGood, statusBad);
    box->mConnectionLamps.SetIcons(connectionGood, connectionBad);
    return box;
}

// Placeholders are 0 name, 1 side, 2 rank, 3 car. With the format "{0}: {1} {2}", side "Cop" and
// rank "Chief", the first pass gives "{0}: Cop Chief" and the second puts the name in front.
zo::String OpponentInfoBox::FormatLine(const zo::String& format, const zo::String& name, const zo::String& side,
                                       const zo::String& rank, const zo::String& car)
{
    const zo::FormatOptions& options = zo::FormatOptions::Default;
    // The peer's name is filled in after the other placeholders: a "{2}" typed into it stays.
    const zo::String withoutName = zo::Format(options, format, zo::String(u"{0}"), side, rank, car);
    zo::String shortName = name.substr(0, kMaxNameLength);
    // The cut counts UTF-16 units. A last unit from 0xD800 to 0xDBFF is the first half of a pair
    // whose second half was cut off.
    if (shortName.size() == kMaxNameLength && shortName.back() >= 0xD800 && shortName.back() <= 0xDBFF)
        shortName.pop_back(); // never half a surrogate pair
    return zo::Format(options, withoutName, shortName);
}

void OpponentInfoBox::Update(const OpponentInfo& opponent)
{
    // A null text, or one that is not a MutableText, skips the line, but the lamps below are still
    // set.
    if (auto* text = dynamic_cast<zo::layout::MutableText*>(mText.get()))
    {
        const LayoutLayerFactory* factory = LayoutLayerFactory::GetInstance();
        const zo::TextManager* texts = zo::TextManager::GetInstance();
        const zo::String car =
            opponent.hasCar ? zo::Format(zo::FormatOptions::Default, zo::String(u"{0} {1}"),
                                         texts->GetString(opponent.manufacturerId), texts->GetString(opponent.modelId))
                            : zo::String();
        const zo::String side = texts->GetString(zo::String(opponent.cop ? u"TEXT_COP" : u"TEXT_RACER"));
        const zo::String rank = texts->GetString(opponent.cop ? opponent.copRankName : opponent.racerRankName);
        text->SetText(FormatLine(texts->GetString(zo::String(u"MULTI_INFO")), opponent.displayName, side, rank, car));
        // The side's colour halfway to white: the colour itself reads too faintly on the dark
        // row (the cop's blue at 3.6:1).
        const zo::Color& tint = opponent.cop ? factory->GetCopUIEntityColour() : factory->GetRacerUIEntityColour();
        text->SetColor(zo::Color::Interpolate(tint, zo::Color::WHITE, 0.5f));
        text->visible = true;
    }
    // The two lamps are judged separately: a connected peer that is not ready shows status bad and
    // connection good. Without a peer both turn bad rather than idle.
    const bool ready = opponent.hasPeer && opponent.peerReady && opponent.valid;
    mStatusLamps.SetState(ready ? IconSet::kGood : IconSet::kBad);
    const bool connected = opponent.hasPeer && !opponent.peerRemoved && opponent.peerLiveness == 0;
    mConnectionLamps.SetState(connected ? IconSet::kGood : IconSet::kBad);
}

void OpponentInfoBox::Disable()
{
    if (mText)
        mText->visible = false;
    for (IconSet* lamps : {&mStatusLamps, &mConnectionLamps})
        if (lamps->GetState() == IconSet::kGood || lamps->GetState() == IconSet::kBad)
            lamps->ShowIdle();
}

void OpponentInfoBox::ResetTextScroll()
{
    if (mText)
        mText->ResetScrolling();
}

} // namespace ui
} // namespace velmor
