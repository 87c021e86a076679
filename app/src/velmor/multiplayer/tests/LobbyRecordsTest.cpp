// The lobby's records on the sample game data: the host's side switch, the client following
// it, the colour's byte order, the 32-unit car id, the race by name, the hello, and records of
// the wrong size or with impossible values, which are dropped with a logged line.

#include "GameDataFixture.h"
#include "SessionFixture.h"

#include "multiplayer/data/NetworkString.h"
#include "multiplayer/data/Wire.h"

#include "velmor/multiplayer/LobbyDataHelper.h"

using namespace mptest;
using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;
using velmor::multiplayer::Catalogue;
using velmor::multiplayer::LobbyDataHelper;

namespace {

// These tests drive a lobby helper over a live session in which the test plays the peer. Payloads
// are built byte by byte, handed in through Receive, and judged by the helper's getters, by the
// change counters and by what Sent finds among the outgoing packets. A test calls Lobby() once,
// first, because it both connects the session and creates the helper that listens on it.
class LobbyRecords : public velmortest::GameDataTest, public SessionRig
{
protected:
    void SetUp() override
    {
        // The order matters: TakeGameData dereferences data, so the base set-up and Start() come
        // first, and the catalogue and races must be filled before Lobby() hands them to a helper.
        GameDataTest::SetUp();
        Start();
        TakeGameData(*data, catalogue, races);
    }

    std::unique_ptr<LobbyDataHelper> Lobby(bool host)
    {
        // The peer is connected before the helper is built, so the helper starts with an opponent
        // and with the role this device has in the session.
        if (host)
            HostWithPeer();
        else
            JoinPeer();
        auto lobby = std::make_unique<LobbyDataHelper>(manager, catalogue, races);
        // The callbacks are set after construction, so the counters hold only what happens later.
        // They capture the fixture, which outlives the helper because each test keeps that as a
        // local.
        lobby->onCareerDataChanged = [this] { ++careerChanges; };
        lobby->onCarDataChanged = [this] { ++carChanges; };
        lobby->onTrackDataChanged = [this] { ++raceChanges; };
        lobby->onOpponentDataChanged = [this] { ++opponentChanges; };
        return lobby;
    }

    // A 1004 payload: id, side, colour as 0xAARRGGBB.
    static std::vector<uint8_t> CarRecord(const zo::String& id, bool cop, uint32_t argb, uint32_t count = ~0u)
    {
        // Zero filling leaves the padding between the side byte and the colour defined. The layout
        // is a 4-byte count, 32 units of 2 bytes (4 + 64 = 68), the side at 68 and the colour at
        // 72 to 75.
        std::vector<uint8_t> bytes(LobbyDataHelper::kCarSize, 0);
        data::NetworkStringStruct s;
        data::NetworkString::ToStruct(id, s);
        s.Write(bytes.data());
        // The default ~0u keeps the true length. Another value overwrites only the count and
        // leaves the characters in place, which gives a record of the right size whose count lies.
        if (count != ~0u)
            data::PutU32(bytes.data(), count);
        bytes[68] = cop ? 1 : 0;
        data::PutU32(bytes.data() + 72, argb);
        return bytes;
    }
    static std::vector<uint8_t> RaceRecord(const zo::String& name)
    {
        std::vector<uint8_t> bytes(LobbyDataHelper::kRaceSize, 0);
        data::NetworkStringStruct s;
        data::NetworkString::ToStruct(name, s);
        s.Write(bytes.data());
        return bytes;
    }

    Catalogue catalogue;
    std::vector<velmor::ui::LobbyRaceHandle> races;
    // One counter per callback lets a test tell which kind of change was reported, or add them up
    // to show that nothing was.
    int careerChanges = 0, carChanges = 0, raceChanges = 0, opponentChanges = 0;
};

} // namespace

TEST_F(LobbyRecords, HostSwitchesSidesAndTheClientFollows)
{
    auto host = Lobby(true);
    ASSERT_TRUE(host->IsLocalCop()); // the host starts as cop
    ASSERT_FALSE(host->GetCars().empty());
    // A car is chosen first so that the side switch below has something to clear.
    ASSERT_TRUE(host->SetCarDescription(host->GetCars().front()));
    EXPECT_EQ(host->GetSessionData().player.carColour, 0xFFFFFFFFu); // a cop car stays white
    ASSERT_TRUE(host->SetCopRacer(false));
    EXPECT_EQ(careerChanges, 1);
    EXPECT_FALSE(host->GetLocalCar()); // the switch clears the car
    // Sent returns copies of the packets so far, oldest first, so the last one holds the state
    // after the switch. The vector must stay alive while the reference into it is used.
    const auto sent = Sent(LobbyDataHelper::kCarType);
    ASSERT_FALSE(sent.empty());
    const data::Packet& last = sent.back();
    ASSERT_EQ(last.GetPayloadLength(), LobbyDataHelper::kCarSize);
    // The record opens with the id's character count, so 0 here means an empty id.
    EXPECT_EQ(data::GetU32(last.GetPayload()), 0u); // no car
    EXPECT_EQ(last.GetPayload()[68], 0);            // racer
    for (const auto& car : host->GetCars())
        EXPECT_FALSE(car->IsCopCar);
}

TEST_F(LobbyRecords, ClientTakesTheOtherSideTheCarAndTheSwappedColour)
{
    auto client = Lobby(false);
    ASSERT_FALSE(client->IsLocalCop());
    EXPECT_FALSE(client->SetCopRacer(true)); // only the host decides
    const auto& racerCars = Description().GetCarDescriptions(kCareerRacer);
    ASSERT_FALSE(racerCars.empty());
    const zo::String id = racerCars.front()->CarIdentifier;
    // The host went racer: the client becomes cop and takes the host's racer car.
    Receive(LobbyDataHelper::kCarType, CarRecord(id, false, 0xFF112233u));
    EXPECT_TRUE(client->IsLocalCop());
    EXPECT_EQ(careerChanges, 1);
    const auto& remote = client->GetSessionData().opponents.front();
    EXPECT_EQ(remote.car, racerCars.front());
    EXPECT_EQ(remote.carColour, 0xFF332211u); // red and blue exchanged: red in the lowest byte
    for (const auto& car : client->GetCars())
        EXPECT_TRUE(car->IsCopCar);

    struct Row
    {
        const char* what;
        std::vector<uint8_t> record;
        bool carKept;
        uint32_t colour;
    };
    // 33 units arrive cut to 31 and U+2026: the id matches no car any more.
    const zo::String longId = id + zo::String(33 - std::min<size_t>(33, id.size()), u'x');
    // Each colour has its own low byte, which the exchange moves up (0xFF000002 becomes
    // 0xFF020000). A match therefore proves that this row's record was applied although its car
    // was not found. In the last row the characters still spell a real id, and the count alone
    // makes it empty.
    const Row rows[] = {
        {"an id of 33 units", CarRecord(longId.substr(0, 33), false, 0xFF000001u), false, 0xFF010000u},
        {"an id of no car", CarRecord(u"car_nobody", false, 0xFF000002u), false, 0xFF020000u},
        {"count 0", CarRecord(id, false, 0xFF000003u, 0), false, 0xFF030000u},
    };
    for (const Row& row : rows)
    {
        // A valid record gives the opponent a car again before each row; otherwise the loss seen
        // in one row would also satisfy the next.
        Receive(LobbyDataHelper::kCarType, CarRecord(id, false, 0xFFFFFFFFu));
        ASSERT_TRUE(client->GetSessionData().opponents.front().car) << row.what;
        const int before = carChanges;
        Receive(LobbyDataHelper::kCarType, row.record);
        EXPECT_EQ(bool(client->GetSessionData().opponents.front().car), row.carKept) << row.what;
        EXPECT_EQ(client->GetSessionData().opponents.front().carColour, row.colour) << row.what;
        // Losing the car and changing the colour in one record is reported once, not twice.
        EXPECT_EQ(carChanges, before + 1) << row.what;
    }
}

TEST_F(LobbyRecords, RaceByNameOnTheClientOnly)
{
    ASSERT_FALSE(races.empty());
    auto client = Lobby(false);
    Receive(LobbyDataHelper::kRaceType, RaceRecord(races.front()->EventID));
    EXPECT_EQ(client->GetChosenRace(), races.front());
    Receive(LobbyDataHelper::kRaceType, RaceRecord(u"mp_nowhere"));
    EXPECT_EQ(client->GetChosenRace(), races.front()); // a name of no race changes nothing
    // Two records arrived, but only the one that named a known race was reported.
    EXPECT_EQ(raceChanges, 1);
    EXPECT_FALSE(client->SetRaceDescription(races.front()));
}

TEST_F(LobbyRecords, HostIgnoresARaceAndAnswersAHello)
{
    ASSERT_FALSE(races.empty());
    auto host = Lobby(true);
    Receive(LobbyDataHelper::kRaceType, RaceRecord(races.front()->EventID));
    EXPECT_FALSE(host->GetChosenRace());
    // The host needs a chosen race before the hello, so that its answer includes a race record.
    // The counts are taken afterwards, which keeps packets sent by this choice out of the
    // comparison.
    ASSERT_TRUE(host->SetRaceDescription(races.front()));
    const size_t cars = Sent(LobbyDataHelper::kCarType).size();
    const size_t racesSent = Sent(LobbyDataHelper::kRaceType).size();
    const size_t bounties = Sent(LobbyDataHelper::kBountyType).size();
    Receive(LobbyDataHelper::kHelloType, {});
    EXPECT_EQ(Sent(LobbyDataHelper::kCarType).size(), cars + 1);
    EXPECT_EQ(Sent(LobbyDataHelper::kRaceType).size(), racesSent + 1);
    EXPECT_EQ(Sent(LobbyDataHelper::kBountyType).size(), bounties + 1);
    // The cop bounty comes first and the racer bounty second, each with its low byte first: 0x10
    // reads as 16 and 0x20 as 32.
    Receive(LobbyDataHelper::kBountyType, {0x10, 0, 0, 0, 0x20, 0, 0, 0});
    EXPECT_EQ(host->GetSessionData().opponents.front().copBounty, 16);
    EXPECT_EQ(host->GetSessionData().opponents.front().racerBounty, 32);
    EXPECT_EQ(opponentChanges, 1);
}

// The peer's records again, unchanged (its answer to a hello, or the same records late behind
// a stall of its device): nothing is reported as changed, so the lobby withdraws no
// player's readiness; a record that does change something still is.
TEST_F(LobbyRecords, TheSameRecordsAgainChangeNothing)
{
    ASSERT_FALSE(races.empty());
    auto client = Lobby(false);
    const auto& copCars = Description().GetCarDescriptions(kCareerCop);
    ASSERT_GE(copCars.size(), 2u);
    const auto records = [&](const zo::String& car) {
        Receive(LobbyDataHelper::kCarType, CarRecord(car, true, 0xFFFFFFFFu));
        Receive(LobbyDataHelper::kRaceType, RaceRecord(races.front()->EventID));
        Receive(LobbyDataHelper::kBountyType, {0x10, 0, 0, 0, 0x20, 0, 0, 0});
    };
    records(copCars[0]->CarIdentifier);
    // The first round may report changes, so its total is the baseline for the repeats.
    const int changes = careerChanges + carChanges + raceChanges + opponentChanges;
    for (int again = 0; again < 3; ++again)
        records(copCars[0]->CarIdentifier);
    EXPECT_EQ(careerChanges + carChanges + raceChanges + opponentChanges, changes);
    // Only the car id differs from the earlier rounds; side, colour, race and bounties are equal,
    // so the total rises by exactly one.
    records(copCars[1]->CarIdentifier);
    EXPECT_EQ(carChanges + raceChanges + opponentChanges + careerChanges, changes + 1) << "a new car is a change";
}

TEST_F(LobbyRecords, HostileRecordsAreDroppedAndLogged)
{
    auto client = Lobby(false);
    struct Row
    {
        const char* what;
        uint32_t type;
        std::vector<uint8_t> record;
    };
    // Sizes 75 and 77 sit on either side of the 76 bytes a car record takes. The counts 40 and 33
    // exceed the 32 units a string has room for, in records whose size is right.
    const Row rows[] = {
        {"car of 75 bytes", LobbyDataHelper::kCarType, std::vector<uint8_t>(75, 0)},
        {"car of 77 bytes", LobbyDataHelper::kCarType, std::vector<uint8_t>(77, 0)},
        {"car id count 40", LobbyDataHelper::kCarType, CarRecord(u"x", true, 0xFF000000u, 40)},
        {"race of 4 bytes", LobbyDataHelper::kRaceType, {1, 0, 0, 0}},
        {"race name count 33", LobbyDataHelper::kRaceType, [] {
             auto r = RaceRecord(u"x");
             data::PutU32(r.data(), 33);
             return r;
         }()},
        {"bounty of 9 bytes", LobbyDataHelper::kBountyType, std::vector<uint8_t>(9, 1)},
        {"hello with a payload", LobbyDataHelper::kHelloType, {1}},
    };
    for (const Row& row : rows)
    {
        // A new catcher for each row keeps an error logged for an earlier row from passing this
        // one.
        ErrorCatcher errors;
        const size_t sentBefore = Sent(LobbyDataHelper::kCarType).size();
        Receive(row.type, row.record);
        EXPECT_FALSE(errors.lines.empty()) << row.what;
        // The client starts as racer, and a zeroed car record names the peer a racer too, so
        // accepting one would turn the client into a cop.
        EXPECT_FALSE(client->IsLocalCop()) << row.what;
        // A valid hello is answered with a car record, so an unchanged count shows that the one
        // with a payload got no answer.
        EXPECT_EQ(Sent(LobbyDataHelper::kCarType).size(), sentBefore) << row.what;
    }
    // This also covers what the side check cannot show: the record with count 40 says cop, which
    // would leave the client a racer even if it were taken.
    EXPECT_EQ(careerChanges + carChanges + raceChanges + opponentChanges, 0);
}
