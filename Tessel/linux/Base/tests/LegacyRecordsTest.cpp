// The earlier SDK generation's records and its user-info file.

#include "LegacyRecords.h"

#include "TesselLogCapture.h"
#include "TesselSandbox.h"

#include <plat/KeyedArchive.h>
#include <plat/PropertyList.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using plat::Value;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;

// Gives each test its own launched sandbox and two ways to place the user-info file: raw bytes for
// damaged content, or a value that is archived first. GoogleTest builds a new fixture object per
// test, so no file object or path is carried over through it.
class LegacyRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { sandbox.launch(); }

    void writeUserInfo(const Value::Bytes& bytes)
    {
        // An ofstream does not create missing folders, so the documents folder has to exist first.
        std::filesystem::create_directories(sandbox.documents);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a test loads it. Opening also truncates, so a later write in the same test
        // replaces the earlier file.
        std::ofstream(sandbox.documents + "/vavediri", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void writeUserInfo(const Value& root) { writeUserInfo(plat::KeyedArchiver::archiveRoot(root)); }

    TesselSandbox sandbox;
};

// Fields missing from the record must come out as zero, false, absent or empty rather than fail
// the load. The extra passcode entry must not hinder it either.
TEST_F(LegacyRecordsTest, UserInfoWithOnlyTheUserId)
{
    writeUserInfo(Value::array({Value::record("CoreUserInfo", {{"korvuid", Value::string("12345")},
                                                               {"passcode", Value::string("hunter2")}})}));
    const std::optional<CoreUserInfo> info = LegacyDataObjects::loadZivUserInfo();
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_KORVUID.asString(), "12345");
    EXPECT_EQ(info->m_iHWID, 0);
    EXPECT_EQ(info->m_iAppSellId, 0);
    EXPECT_FALSE(info->m_bUserLoggingDisabled);
    EXPECT_TRUE(info->m_AppVersion.isAbsent());
    EXPECT_TRUE(info->m_Messages.empty());
}

TEST_F(LegacyRecordsTest, UserInfoFields)
{
    // The root is a list whose first element is the record. Two entries are wrong on purpose: a
    // number for korvuid and a plain text among the messages. Each may cost only itself, not the
    // record around it.
    writeUserInfo(Value::array({Value::record(
        "CoreUserInfo",
        {{"appSellId", Value::fromInt(77)},
         {"userLoggingDisabled", Value::fromBool(true)},
         {"appVersion", Value::string("2.1")},
         {"ageGateDateOfBirthYearMonth", Value::string("199912")},
         {"listUpdatedTime", Value::dateSince1970(100.0)},
         {"korvuid", Value::fromInt(5)}, // of another type: stays empty
         {"messages", Value::array({Value::record("IAMessage", {{"id", Value::fromInt(4)}, {"title", Value::string("Hi")}}),
                                    Value::string("not a message")})}})}));
    const std::optional<CoreUserInfo> info = LegacyDataObjects::loadZivUserInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_iAppSellId, 77);
    EXPECT_TRUE(info->m_bUserLoggingDisabled);
    EXPECT_EQ(info->m_AppVersion.asString(), "2.1");
    EXPECT_EQ(info->m_AgeGateDateOfBirthYearMonth.asString(), "199912");
    EXPECT_TRUE(info->m_ListLastUpdatedTime.isDate());
    EXPECT_TRUE(info->m_KORVUID.isAbsent());
    // One of the two list elements is a message record, so one must remain. The ASSERT also guards
    // the indexing below.
    ASSERT_EQ(info->m_Messages.size(), 1u);
    EXPECT_EQ(info->m_Messages[0].messageId.asInt64(), 4);
    EXPECT_EQ(info->m_Messages[0].title.asString(), "Hi");
}

// Files that do not hold a user-info record give none, with a line when they do not decode.
TEST_F(LegacyRecordsTest, BadFilesGiveNone)
{
    EXPECT_FALSE(LegacyDataObjects::loadZivUserInfo().has_value()); // no file

    // A record without any field is enough to load; it serves as the source of the truncated case
    // and as the control at the end.
    const Value::Bytes good = plat::KeyedArchiver::archiveRoot(Value::array({Value::record("CoreUserInfo", {})}));
    // Object 1 is a list whose only element refers back to object 1, and object 2 names its class.
    // A decoder that followed references without noticing the loop would never finish. It is
    // written as a property list directly to place that reference by hand.
    const Value::Bytes cyclic = plat::PropertyList::writeBinary(Value::dictionary({
        {"$archiver", Value::string("NSKeyedArchiver")},
        {"$top", Value::dictionary({{"root", Value::uid(1)}})},
        {"$objects", Value::array({Value::string("$null"),
                                   Value::dictionary({{"NS.objects", Value::array({Value::uid(1)})}, {"$class", Value::uid(2)}}),
                                   Value::dictionary({{"$classname", Value::string("NSArray")}})})},
    }));
    // All of these must give no record; they differ in the log. The line is expected for content
    // that does not decode and for a root that is an empty list or a map, but not for a filled
    // list that starts with a record of another class.
    const struct
    {
        const char* name;
        Value::Bytes bytes;
        bool logged;
    } cases[] = {
        {"empty list", plat::KeyedArchiver::archiveRoot(Value::array({})), true},
        {"truncated", Value::Bytes(good.begin(), good.end() - 7), true},
        {"cyclic", cyclic, true},
        {"not an archive", Value::Bytes{'h', 'e', 'l', 'l', 'o'}, true},
        {"a map at the root", plat::KeyedArchiver::archiveRoot(Value::dictionary({{"a", Value::fromInt(1)}})), true},
        {"first element of another class", plat::KeyedArchiver::archiveRoot(Value::array({Value::record("GameInfo", {})})), false},
    };
    for (const auto& c : cases)
    {
        writeUserInfo(c.bytes);
        // Created anew for each case, so a line logged for an earlier case cannot satisfy this
        // one.
        TesselLogCapture log(TesselLogLevel::kError);
        EXPECT_FALSE(LegacyDataObjects::loadZivUserInfo().has_value()) << c.name;
        // Compared with the expected flag, so a line that appears where none belongs fails as
        // well.
        EXPECT_EQ(log.has("Loaded ZAPH vavediri and unarchived but contents empty."), c.logged) << c.name;
    }
    // The same path and loader work with good bytes, which shows that the refusals above came from
    // the contents, and that they do not block a later load.
    writeUserInfo(good);
    EXPECT_TRUE(LegacyDataObjects::loadZivUserInfo().has_value());
}

TEST(LegacyRecords, SocialUser)
{
    // Decoding does not start from the constructor's defaults: gender is 0 here but 2 in a new
    // object, and verrinId is absent here but an empty text there.
    LegacySequentialCoder coder({Value::string("name"), Value::fromInt(1)});
    const SocialUser sequential = SocialUser::decode(coder);
    EXPECT_EQ(sequential.gender, 0);
    EXPECT_TRUE(sequential.verrinId.isAbsent());
    EXPECT_TRUE(sequential.displayname.isAbsent());
    EXPECT_EQ(SocialUser().gender, 2);
    EXPECT_EQ(SocialUser().verrinId, Value::string(""));

    // A fractional score is cut toward zero. The negative case tells this from rounding down,
    // which would give -13 for -12.9.
    const struct
    {
        double stored;
        int64_t score;
    } scores[] = {{12.9, 12}, {-12.9, -12}, {0.5, 0}};
    for (const auto& s : scores)
        EXPECT_EQ(SocialUser::decode(Value::record("SocialUser", {{"score", Value::fromDouble(s.stored)}})).score, s.score);

    // Nested records must become objects of their own, reached through avatar and profile.
    const SocialUser user = SocialUser::decode(Value::record(
        "SocialUser", {{"username", Value::string("racer")},
                       {"avatar", Value::record("IdentityAvatar", {{"avatarId", Value::fromInt(3)}, {"isRecent", Value::fromBool(true)}})},
                       {"profile", Value::record("IdentityUserProfile", {{"firstname", Value::string("Ada")}})}}));
    EXPECT_EQ(user.username.asString(), "racer");
    // Both are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(user.avatar && user.profile);
    EXPECT_EQ(user.avatar->avatarId, 3);
    EXPECT_TRUE(user.avatar->isRecent);
    EXPECT_EQ(user.profile->first_name.asString(), "Ada");
    // The profile record holds no gender, so the decoded one is 0.
    EXPECT_EQ(user.profile->gender, 0);
}

TEST(LegacyRecords, EncodingsRoundTrip)
{
    GameInfo game;
    game.m_sellId = 42;
    game.m_title = Value::string("Velmor");
    game.m_isChallengeable = true;
    Value archived;
    std::string error;
    // Goes through real archive bytes and back, so the archiver and unarchiver are covered along
    // with encode and decode.
    const Value::Bytes bytes = plat::KeyedArchiver::archiveRoot(game.encode());
    ASSERT_TRUE(plat::KeyedUnarchiver::unarchiveRoot(bytes.data(), bytes.size(), archived, error)) << error;
    const GameInfo back = GameInfo::decode(archived);
    EXPECT_EQ(back.m_sellId, 42);
    EXPECT_EQ(back.m_title.asString(), "Velmor");
    EXPECT_TRUE(back.m_isChallengeable);
    // The bundle id was never set, and the description shows an absent value as "(null)".
    EXPECT_EQ(back.description(), "GameInfo sellId(42) bundleId((null)) title(Velmor)");

    // An avatar with nothing set writes no entries at all.
    EXPECT_TRUE(IdentityAvatar().encode().asDictionary().empty());

    IdentityAvatarGallery gallery;
    gallery.galleryId = 9;
    gallery.galleryName = Value::string("cars");
    gallery.avatars = Value::array({IdentityAvatar().encode()});
    LegacySequentialCoder coder;
    // The sequential form has no names, so decode must take the items in the order encode wrote
    // them. The unset lastUpdateTime must come back absent without disturbing the avatars.
    gallery.encode(coder);
    LegacySequentialCoder reader(coder.items());
    const IdentityAvatarGallery sequential = IdentityAvatarGallery::decode(reader);
    EXPECT_EQ(sequential.galleryId, 9);
    EXPECT_EQ(sequential.galleryName.asString(), "cars");
    EXPECT_TRUE(sequential.lastUpdateTime.isAbsent());
    EXPECT_EQ(sequential.avatars.asArray().size(), 1u);
    // The same gallery through the named form, which must agree with the sequential one.
    EXPECT_EQ(IdentityAvatarGallery::decode(gallery.encode()).galleryName.asString(), "cars");

    LegacyCacheEntry entry;
    entry.mUpdateTimeStamp = Value::dateSince1970(5.0);
    entry.mData = Value::string("payload");
    LegacySequentialCoder entryCoder;
    entry.encode(entryCoder);
    // Reading starts on a new coder over the written items, as a stored entry would be read.
    LegacySequentialCoder entryReader(entryCoder.items());
    EXPECT_EQ(LegacyCacheEntry::decode(entryReader).mData.asString(), "payload");
    EXPECT_EQ(LegacyCacheEntry::decode(entry.encode()).mUpdateTimeStamp, entry.mUpdateTimeStamp);

    // A mistyped item ends sequential decoding: what follows stays empty.
    LegacySequentialCoder mistyped({Value::fromInt(1), Value::fromInt(2), Value::string("url"), Value::string("m"),
                                    Value::string("l"), Value::fromInt(1) /* not "B" */, Value::string("status")});
    // The five items before the fault are kept, such as order 2 and the large image "l". The sixth
    // is the number 1 where a boolean is due, so isRecent stays false, and "status" is not taken
    // although its own type is right.
    const IdentityAvatar avatar = IdentityAvatar::decode(mistyped);
    EXPECT_EQ(avatar.order, 2);
    EXPECT_EQ(avatar.imageUrlLarge.asString(), "l");
    EXPECT_FALSE(avatar.isRecent);
    EXPECT_TRUE(avatar.statusName.isAbsent());
}

} // namespace
