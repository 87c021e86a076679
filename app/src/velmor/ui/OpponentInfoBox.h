#pragma once
// The opponent panel of the two-player lobby and pause screens: one text line describing the
// other player, status lamps (ready with a matching car) and connection lamps (peer alive).
// Held by std::shared_ptr; main thread only.
//
// The panel reads the opponent through OpponentInfo, which the lobby fills from its session's
// opponent record and peer, so that the screen framework stays below the networking.

#include "zo/String.h"

#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class AbstractColoredEntity;
class AbstractText;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

// What the panel shows of the other player.
struct OpponentInfo
{
    // Identity.
    zo::String displayName; // chosen by the peer: shown as text, never as a format
    bool cop = false;
    zo::String copRankName; // text ids of the ranks for each side
    zo::String racerRankName;
    // Car; the ids are looked up as texts.
    bool hasCar = false;
    zo::String manufacturerId;
    zo::String modelId;
    bool valid = false; // a car whose side matches the opponent's side
    // Peer.
    bool hasPeer = false;
    bool peerReady = false;
    bool peerRemoved = false;
    int32_t peerLiveness = 0; // 0 alive
};

class OpponentInfoBox
{
public:
    // The longest part of a peer's name the line shows.
    static constexpr size_t kMaxNameLength = 32;

    class IconSet
    {
    public:
        static constexpr int32_t kNotSetUp = 0;
        static constexpr int32_t kIdle = 1;
        static constexpr int32_t kGood = 2;
        static constexpr int32_t kBad = 3;

        virtual ~IconSet() = default;
        // Idle: good icon dimmed, bad icon hidden.
        void SetIcons(const std::shared_ptr<zo::layout::AbstractColoredEntity>& good,
                      const std::shared_ptr<zo::layout::AbstractColoredEntity>& bad);
        // Good or bad; nothing while not set up or unchanged.
        void SetState(int32_t state);
        void ShowIdle();
        int32_t GetState() const { return mState; }

    private:
        int32_t mState = kNotSetUp;
        std::shared_ptr<zo::layout::AbstractColoredEntity> mGood;
        std::shared_ptr<zo::layout::AbstractColoredEntity> mBad;
    };

    static std::shared_ptr<OpponentInfoBox>
    Create(const std::shared_ptr<zo::layout::AbstractText>& text,
           const std::shared_ptr<zo::layout::AbstractColoredEntity>& statusGood,
           const std::shared_ptr<zo::layout::AbstractColoredEntity>& statusBad,
           const std::shared_ptr<zo::layout::AbstractColoredEntity>& connectionGood,
           const std::shared_ptr<zo::layout::AbstractColoredEntity>& connectionBad);
    virtual ~OpponentInfoBox() = default;

    void Update(const OpponentInfo& opponent);
    // Text hidden, lamps back to idle.
    void Disable();
    void ResetTextScroll();

    // The line's format ("MULTI_INFO") with {0} name, {1} side, {2} rank, {3} car. The name
    // goes in last and shortened, so placeholders typed into it stay as typed.
    static zo::String FormatLine(const zo::String& format, const zo::String& name, const zo::String& side,
                                 const zo::String& rank, const zo::String& car);

    const IconSet& GetStatusLamps() const { return mStatusLamps; }
    const IconSet& GetConnectionLamps() const { return mConnectionLamps; }

private:
    std::shared_ptr<zo::layout::AbstractText> mText;
    IconSet mStatusLamps;
    IconSet mConnectionLamps;
};

} // namespace ui
} // namespace velmor
