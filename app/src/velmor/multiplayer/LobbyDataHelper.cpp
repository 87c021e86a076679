/*
 * Keeps a working copy of the session in step with the peer while both players choose sides, cars
 * and a race. A local choice goes through a setter, which checks it, changes the copy, calls the
 * screen's callback and sends the matching record. A record from the peer arrives in OnEvent, is
 * checked for size and goes to a reader that changes the copy and calls back only on a real
 * difference. Changing sides empties both car choices and reloads the list of cars, since each
 * side has its own. The facade sees the outcome only when it takes the session data back.
 */
#include "velmor/multiplayer/LobbyDataHelper.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/NetworkString.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/event/Events.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/ui/OpponentRecordInfo.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"

#include "zo/Color.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>
#include <cstring>

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

namespace {

constexpr const char16_t* kAlwaysAvailableCars[] = {
    u"car_kestrel_description",       u"car_harrow_description",        u"car_cordell_description",
    u"car_caravel_description",       u"car_vantor_description",        u"car_rixel_racer_description",
    u"car_talon_racer_description",   u"car_sparrow_racer_description", u"car_solano_racer_description",
    u"car_quintel_racer_description",
};

// The stored colour keeps red in the lowest byte; the wire carries 0xAARRGGBB.
uint32_t SwapRedBlue(uint32_t colour)
{
    // Alpha and green stay in place while the outer two colour bytes trade places: 0xFF0000C8, a
    // stored red of 200, becomes 0xFFC80000. Applying it twice gives the original value, so the
    // same function serves sending and receiving.
    return (colour & 0xFF00FF00u) | (colour & 0x000000FFu) << 16 | (colour & 0x00FF0000u) >> 16;
}

gamedata::CareerType Career(bool cop)
{
    return cop ? gamedata::kCareerCop : gamedata::kCareerRacer;
}

void Dropped(const char* what)
{
    if (mp::error.enabled)
        mp::error.stream << "lobby: " << what << " dropped\n";
}

} // namespace

LobbyDataHelper::LobbyDataHelper(mp::ConnectionManager& manager, const Catalogue& catalogue,
                                 const std::vector<ui::LobbyRaceHandle>& races)
    : m_Session(manager, catalogue), m_Races(races)
{
    // Only a fresh lobby initialises the session. The other constructor starts from an existing
    // one and just refreshes the player's data, so earlier choices survive.
    m_Session.Initialise();
    m_Session.UpdatePlayerData();
    OnConstruction();
}

LobbyDataHelper::LobbyDataHelper(const SessionData& session, const std::vector<ui::LobbyRaceHandle>& races)
    : m_Session(session), m_Races(races)
{
    m_Session.UpdatePlayerData();
    OnConstruction();
}

LobbyDataHelper::~LobbyDataHelper()
{
    // The manager holds a plain pointer to this object, so it must be withdrawn before the object
    // goes away.
    m_Session.Manager().RemoveListener(this);
}

void LobbyDataHelper::OnConstruction()
{
    LoadCars();
    // Listening starts before the hello goes out, so the peer's answer finds a listener. The hello
    // fetches the peer's data; the bounty is sent unasked.
    m_Session.Manager().AddListener(this, u"LobbyDataHelper");
    Send(kHelloType, nullptr, 0);
    SendBounty();
}

void LobbyDataHelper::Call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

void LobbyDataHelper::LoadCars()
{
    // The fixed list is filled once, while the selectable cars are rebuilt on each call because
    // they depend on the player's side.
    if (m_AlwaysAvailable.empty())
        for (const char16_t* id : kAlwaysAvailableCars)
            m_AlwaysAvailable.emplace_back(id);
    m_Cars.clear();
    const Catalogue& catalogue = m_Session.GetCatalogue();
    if (!catalogue.game)
        return;
    for (const ui::LobbyCarHandle& car : catalogue.game->GetCarDescriptions(Career(m_Session.player.isCop)))
    {
        if (!car)
            continue;
        const bool always = std::find(m_AlwaysAvailable.begin(), m_AlwaysAvailable.end(), car->CarIdentifier) !=
                            m_AlwaysAvailable.end();
        // Without progression data only the cars on the fixed list remain selectable. Without game
        // data the list stays empty and no car can be set.
        if (always || (catalogue.progression && catalogue.progression->IsCarUnlocked(car->CarIdentifier)))
            m_Cars.push_back(car);
    }
}

// The two players are always on opposite sides, so one flag settles both. Cars are cleared because
// a car picked for one side is not in the other side's list. Nothing is sent here: SetCopRacer
// sends afterwards, and a client that is following the host has no side of its own to announce.
void LobbyDataHelper::CopRacerChanged(bool cop)
{
    m_Session.player.isCop = cop;
    m_Session.player.car = {};
    if (Opponent* remote = m_Session.Remote())
    {
        remote->isCop = !cop;
        remote->car = {};
    }
    LoadCars();
    Call(onCareerDataChanged);
}

bool LobbyDataHelper::SetCarDescription(const ui::LobbyCarHandle& car)
{
    // The choice must be one of the handles LoadCars put in the list, which rules out empty
    // handles, locked cars and cars of the other side.
    if (!car || std::find(m_Cars.begin(), m_Cars.end(), car) == m_Cars.end())
        return false;
    Opponent& player = m_Session.player;
    player.car = car;
    const Catalogue& catalogue = m_Session.GetCatalogue();
    // Cops, and players without progression data, drive in plain white; a racer gets the colour
    // stored for that car, converted to this side's byte order.
    if (player.isCop || !catalogue.progression)
        player.carColour = 0xFFFFFFFFu;
    else
        player.carColour = SwapRedBlue(catalogue.progression->GetCarColor(car->CarIdentifier).GetARGB());
    Call(onCarDataChanged);
    SendCar();
    return true;
}

bool LobbyDataHelper::SetCopRacer(bool cop)
{
    if (!m_Session.isHost)
        return false;
    // Asking for the side already held succeeds without clearing the cars or sending anything.
    if (cop != m_Session.player.isCop)
    {
        CopRacerChanged(cop);
        SendCar();
    }
    return true;
}

bool LobbyDataHelper::SetRaceDescription(const ui::LobbyRaceHandle& race)
{
    if (!m_Session.isHost || !race || std::find(m_Races.begin(), m_Races.end(), race) == m_Races.end())
        return false;
    m_Session.race = race;
    Call(onTrackDataChanged);
    SendRace();
    return true;
}

void LobbyDataHelper::ForceDataToSend()
{
    // Also the answer to a peer's hello. It contains no hello itself, otherwise two lobbies would
    // keep answering each other.
    SendCar();
    SendRace();
    SendBounty();
}

void LobbyDataHelper::Send(uint32_t type, const void* payload, size_t size)
{
    mp::data::Header header;
    header.type = type;
    header.flags = mp::data::Reliable;
    m_Session.Manager().SendData(size ? mp::data::Packet(header, unsigned(size), payload) : mp::data::Packet(header));
}

void LobbyDataHelper::SendCar()
{
    uint8_t bytes[kCarSize] = {};
    const Opponent& player = m_Session.player;
    mp::data::NetworkStringStruct id;
    // The record goes out even before a car is picked, because it also carries the side, which the
    // client follows.
    if (player.car)
        mp::data::NetworkString::ToStruct(player.car->CarIdentifier, id);
    id.Write(bytes);
    // The id starts at byte 0, the side is at 68 and the colour at 72; bytes 69 to 71 stay zero.
    // ReadCar relies on these same offsets.
    bytes[68] = player.isCop ? 1 : 0;
    mp::data::PutU32(bytes + 72, SwapRedBlue(player.carColour));
    Send(kCarType, bytes, sizeof bytes);
}

void LobbyDataHelper::SendRace()
{
    // Until a race is chosen there is nothing to tell, so a hello may be answered without a race
    // record.
    if (!m_Session.race)
        return;
    uint8_t bytes[kRaceSize] = {};
    mp::data::NetworkStringStruct name;
    mp::data::NetworkString::ToStruct(m_Session.race->EventID, name);
    name.Write(bytes);
    Send(kRaceType, bytes, sizeof bytes);
}

void LobbyDataHelper::SendBounty()
{
    uint8_t bytes[kBountySize] = {};
    mp::data::PutU32(bytes, uint32_t(m_Session.player.copBounty));
    mp::data::PutU32(bytes + 4, uint32_t(m_Session.player.racerBounty));
    Send(kBountyType, bytes, sizeof bytes);
}

bool LobbyDataHelper::OnEvent(const zo::Event& event)
{
    const auto* data = mp::event::As<mp::event::PeerDataReceivedEvent>(event);
    if (!data || !data->GetPacket())
        return false;
    const mp::data::Packet& packet = *data->GetPacket();
    const uint32_t type = packet.GetHeader().type;
    if (type < kCarType || type > kHelloType)
        return false;
    // Indexed by type minus 1004, so the order must follow the type constants: a bounty record,
    // 1006, takes entry 2 and must have 8 bytes. The range check above keeps the index within the
    // table.
    static constexpr size_t kSizes[] = {kCarSize, kRaceSize, kBountySize, 0};
    if (packet.GetPayloadLength() != kSizes[type - kCarType])
    {
        if (mp::error.enabled)
            mp::error.stream << "lobby: record " << type << " of " << packet.GetPayloadLength() << " bytes (not "
                             << kSizes[type - kCarType] << ") dropped\n";
        // A lobby record of the wrong size is still reported as handled, since its type belongs to
        // this helper.
        return true;
    }
    switch (type)
    {
    case kCarType: ReadCar(packet.GetPayload()); break;
    case kRaceType: ReadRace(packet.GetPayload()); break;
    case kBountyType: ReadBounty(packet.GetPayload()); break;
    default: ForceDataToSend(); break;
    }
    return true;
}

void LobbyDataHelper::ReadCar(const uint8_t* bytes)
{
    if (!m_Session.Remote())
        return Dropped("a car record without a remote player");
    mp::data::NetworkStringStruct id;
    if (!id.Read(bytes))
        return Dropped("a car record with an id longer than 32 units");
    const bool senderCop = bytes[68] != 0;
    // The host decides the sides: the client takes the other one.
    if (!m_Session.isHost && m_Session.Remote()->isCop != senderCop)
        CopRacerChanged(!senderCop);
    Opponent& remote = *m_Session.Remote();
    const uint32_t colour = remote.carColour;
    const ui::LobbyCarHandle before = remote.car;
    remote.carColour = SwapRedBlue(mp::data::GetU32(bytes + 72));
    // Cleared first, so an id that matches no car in the sender's catalogue leaves the peer
    // without a car instead of keeping the previous one.
    remote.car = {};
    const zo::String text = mp::data::NetworkString::ToString(id);
    const Catalogue& catalogue = m_Session.GetCatalogue();
    if (!text.empty() && catalogue.game)
        for (const ui::LobbyCarHandle& car : catalogue.game->GetCarDescriptions(Career(senderCop)))
            if (car && car->CarIdentifier == text)
            {
                remote.car = car;
                break;
            }
    // The same record again (answering a hello, or late behind a stall) changes nothing: the
    // players' readiness stands.
    if (remote.car != before || remote.carColour != colour)
        Call(onCarDataChanged);
}

void LobbyDataHelper::ReadRace(const uint8_t* bytes)
{
    // The host's own choice stands, so a race record sent to it is ignored without a log line.
    if (m_Session.isHost)
        return;
    if (!m_Session.Remote())
        return Dropped("a race record without a remote player");
    mp::data::NetworkStringStruct name;
    if (!name.Read(bytes))
        return Dropped("a race record with a name longer than 32 units");
    const zo::String text = mp::data::NetworkString::ToString(name);
    // Matches against the local race list. A name not found there changes nothing, and the race
    // chosen earlier stays.
    for (const ui::LobbyRaceHandle& race : m_Races)
        if (race && race->EventID == text)
        {
            if (race == m_Session.race)
                return;
            m_Session.race = race;
            Call(onTrackDataChanged);
            return;
        }
}

void LobbyDataHelper::ReadBounty(const uint8_t* bytes)
{
    Opponent* remote = m_Session.Remote();
    if (!remote)
        return Dropped("a bounty record without a remote player");
    const int32_t cop = int32_t(mp::data::GetU32(bytes));
    const int32_t racer = int32_t(mp::data::GetU32(bytes + 4));
    // An unchanged pair, such as the answer to a second hello, causes no callback.
    if (cop == remote->copBounty && racer == remote->racerBounty)
        return;
    SetCopBounty(*remote, cop, m_Session.GetCatalogue());
    SetRacerBounty(*remote, racer, m_Session.GetCatalogue());
    Call(onOpponentDataChanged);
}

bool LobbyDataHelper::AreRemoteLinksGood() const
{
    // A single record without a peer, or with a status level other than 0, makes the answer false.
    // With no opponents at all the answer is true, so callers check the count separately if they
    // need somebody there.
    for (const Opponent& record : m_Session.opponents)
        if (!record.peer || record.peer->GetStatus().level != 0)
            return false;
    return true;
}

zo::String LobbyDataHelper::GetRemoteName() const
{
    const Opponent* remote = m_Session.Remote();
    return remote ? remote->name : zo::String();
}

ui::OpponentInfo LobbyDataHelper::Info(const Opponent& record) const
{
    ui::OpponentInfo info = ui::OpponentInfoOfRecord(record, record.name);
    info.valid = IsValidRecord(record);
    // The local player is recognised by address, so the session's own record has to be passed in,
    // not a copy. The peer fields are filled for a remote player only.
    info.hasPeer = bool(record.peer) && &record != &m_Session.player;
    if (info.hasPeer)
    {
        info.peerReady = record.peer->GetStatus().ready;
        info.peerRemoved = record.peer->IsRemoved();
        info.peerLiveness = record.peer->GetStatus().level;
    }
    return info;
}

ui::OpponentInfo LobbyDataHelper::GetHostInfo() const
{
    return Info(m_Session.GetHostOpponentData());
}

ui::OpponentInfo LobbyDataHelper::GetClientInfo() const
{
    return Info(m_Session.GetClientOpponentData());
}

ui::OpponentInfo LobbyDataHelper::GetLocalInfo() const
{
    return Info(m_Session.player);
}

} // namespace multiplayer
} // namespace velmor
