#pragma once
// A two-device session's post-race helper, scripted: the test queues the dialogs the session
// would prepare (the rematch question with its rematch and lobby answers, notices), and the
// helper records the flow states the results move the session to.

#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/results/PostRaceDialogs.h"
#include "zo/TextManager.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace resultstest {

class ScriptedPostRace : public velmor::ui::PostRaceDialogs
{
public:
    ScriptedPostRace() { SetInstance(this); }
    ~ScriptedPostRace() override
    {
        if (GetInstance() == this)
            SetInstance(nullptr);
    }

    void SetCallbacks(std::function<void()> rematchCallback, std::function<void()> lobbyCallback) override
    {
        rematch = std::move(rematchCallback);
        lobby = std::move(lobbyCallback);
    }
    std::shared_ptr<velmor::ui::DialogOptions> TakeDialogOptions() override
    {
        if (queued.empty())
            return nullptr;
        auto options = queued.front();
        queued.pop_front();
        return options;
    }
    bool HasDialogOptions() const override { return !queued.empty(); }
    bool IsSessionOver() const override { return sessionOver; }
    bool SetFlowState(int state) override
    {
        states.push_back(state);
        return true;
    }

    // "Rematch?": confirm asks for the rematch (which the peer accepts at once), decline
    // chooses the lobby.
    void QueueRematchQuestion()
    {
        auto options = std::make_shared<velmor::ui::DialogOptions>(Text(u"MULTI_REMATCH"), false);
        options->mConfirmCallback = [this] {
            if (rematch)
                rematch();
        };
        options->mDeclineCallback = [this] {
            if (lobby)
                lobby();
        };
        queued.push_back(options);
    }
    // A notice with only an OK (such as "MULTI_WAITING" while the peer decides).
    void QueueNotice(const char16_t* textId)
    {
        auto options = std::make_shared<velmor::ui::DialogOptions>(Text(textId), false);
        options->mConfirmCallback = [] {};
        queued.push_back(options);
    }

    std::function<void()> rematch;
    std::function<void()> lobby;
    std::deque<std::shared_ptr<velmor::ui::DialogOptions>> queued;
    std::vector<int> states;
    bool sessionOver = false;

private:
    static zo::String Text(const char16_t* id) { return zo::TextManager::GetInstance()->GetString(id); }
};

} // namespace resultstest
