/*
 * Adapts the connection manager to the interface the lobby works with, and reaches what belongs to
 * the application (facade, race list, catalogue, race loading) through hooks that may be empty.
 * The helpers for hosting, joining and lobby data are handed to the caller, who owns them. The
 * joining helper is also remembered here by raw pointer, so that OnUpdate can run its time-out;
 * its onGone callback clears that pointer, and is itself detached when this object goes first.
 */
#include "velmor/multiplayer/GameLobbyNetwork.h"

#include "multiplayer/ConnectionManager.h"

#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/LobbyDataHelper.h"
#include "velmor/multiplayer/MultiplayerFacade.h"

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

GameLobbyNetwork::GameLobbyNetwork(mp::ConnectionManager& manager, Hooks hooks)
    : m_Manager(manager), m_Hooks(std::move(hooks))
{
}

GameLobbyNetwork::~GameLobbyNetwork()
{
    // The lobby may still hold the helper, whose onGone captures this and would otherwise write
    // into a destroyed object.
    if (m_Joining)
        m_Joining->onGone = nullptr;
}

Catalogue GameLobbyNetwork::CurrentCatalogue() const
{
    return m_Hooks.catalogue ? m_Hooks.catalogue() : Catalogue::FromRaceServices();
}

std::vector<ui::LobbyRaceHandle> GameLobbyNetwork::Races() const
{
    return m_Hooks.races ? m_Hooks.races() : std::vector<ui::LobbyRaceHandle>();
}

void GameLobbyNetwork::OnUpdate(const zo::Timestep& step)
{
    if (m_Joining)
        m_Joining->Update(step);
}

bool GameLobbyNetwork::IsIdle() const
{
    return m_Manager.GetState() == mp::ConnectionManager::Idle;
}

int32_t GameLobbyNetwork::SetAvailableConnectionType()
{
    return MultiplayerFacade::SetAvailableConnectionType(m_Manager);
}

bool GameLobbyNetwork::TestConnectionType() const
{
    return m_Manager.TestConnectionType();
}

void GameLobbyNetwork::Shutdown()
{
    m_Manager.Shutdown();
    m_Manager.FlushOutgoingEvents();
}

std::shared_ptr<ui::LobbyFacade> GameLobbyNetwork::GetFacade() const
{
    // An empty hook, a null facade and one of another type all give null here.
    return std::dynamic_pointer_cast<MultiplayerFacade>(m_Hooks.getFacade ? m_Hooks.getFacade() : nullptr);
}

std::shared_ptr<ui::LobbyFacade> GameLobbyNetwork::CreateFacade()
{
    auto facade = MultiplayerFacade::Create(m_Manager, CurrentCatalogue(), Races());
    if (facade && m_Hooks.setFacade)
        m_Hooks.setFacade(facade);
    return facade;
}

void GameLobbyNetwork::ReleaseFacade()
{
    if (m_Hooks.setFacade)
        m_Hooks.setFacade(nullptr);
}

std::unique_ptr<ui::LobbyHosting> GameLobbyNetwork::StartHosting(const ui::LobbyHosting::Callbacks& callbacks)
{
    return std::make_unique<HostingHelper>(m_Manager, CurrentCatalogue(), callbacks);
}

std::unique_ptr<ui::LobbyJoining> GameLobbyNetwork::StartJoining(const ui::LobbyJoining::Callbacks& callbacks)
{
    // An earlier helper may outlive its replacement. Left attached, its destruction would null
    // m_Joining and the new helper would get no more updates.
    if (m_Joining)
        m_Joining->onGone = nullptr;
    auto joining = std::make_unique<JoiningHelper>(m_Manager, CurrentCatalogue(), callbacks);
    m_Joining = joining.get();
    joining->onGone = [this] { m_Joining = nullptr; };
    return joining;
}

std::unique_ptr<ui::LobbyData> GameLobbyNetwork::CreateLobbyData()
{
    return std::make_unique<LobbyDataHelper>(m_Manager, CurrentCatalogue(), Races());
}

bool GameLobbyNetwork::LoadRace(const ui::LobbyRaceHandle& race)
{
    auto facade = std::dynamic_pointer_cast<MultiplayerFacade>(m_Hooks.getFacade ? m_Hooks.getFacade() : nullptr);
    if (!race || !facade || !m_Hooks.loadRace)
        return false;
    // The role comes from the facade's session, hence no load without a facade.
    return m_Hooks.loadRace(race, facade->Session().isHost);
}

} // namespace multiplayer
} // namespace velmor
