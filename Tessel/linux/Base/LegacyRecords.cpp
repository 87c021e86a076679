/*
 * Converts stored values into plain record structs and some of them back, by field name through
 * Fields or by item position through LegacySequentialCoder. The keyed decoders do not compare the
 * record's class name themselves, so the code that hands them a nested or loaded record does it
 * first. The positional decoders ignore the result of each read, because the coder remembers its
 * first failure and refuses later reads. File data enters at loadZivUserInfo, passes through the
 * keyed unarchiver and ends in CoreUserInfo::decode, which also builds the message list. Keys and
 * item order are the stored format, so encoder and decoder must change together.
 */
#include "LegacyRecords.h"

#include "TesselLog.h"
#include "TesselUtility.h"

#include <plat/KeyedArchive.h>

namespace {

// Typed reads of a keyed record's fields; a missing or mistyped field reads empty.
struct Fields
{
    // Held by reference, so the record must outlive this helper; each decoder keeps it as a local
    // for the length of one call.
    const plat::Value& record;

    plat::Value text(const char* key) const { return record[key].isString() ? record[key] : plat::Value(); }
    plat::Value date(const char* key) const { return record[key].isDate() ? record[key] : plat::Value(); }
    plat::Value list(const char* key) const { return record[key].isArray() ? record[key] : plat::Value(); }
    plat::Value map(const char* key) const { return record[key].isDictionary() ? record[key] : plat::Value(); }
    // Takes a value of any kind; only an explicit null is turned into an absent value, which is
    // how the record structs mark an empty field.
    plat::Value object(const char* key) const { return record[key].isNull() ? plat::Value() : record[key]; }
    // No kind check here, and only 32 bits are kept: a stored 4294967297 would come out as 1.
    // Fields that need more range must read the record directly, as SocialUser's score does.
    int32_t int32(const char* key) const { return static_cast<int32_t>(record[key].asInt64()); }
    bool boolean(const char* key) const { return record[key].asBool(); }
    const plat::Value& of(const char* key, const char* className) const
    {
        // Static because the method returns a reference: the value handed back for a missing field
        // or another class has to live on after the call. Callers tell the two cases apart with
        // isRecord().
        static const plat::Value kNone;
        return record[key].isRecord() && record[key].className() == className ? record[key] : kNone;
    }
};

} // namespace

bool LegacySequentialCoder::decodeInt(int32_t& value)
{
    // The order of the tests matters: the bounds test must come before the item is indexed. On
    // failure the position and the caller's value stay as they were, and m_failed makes each later
    // read fail too. With the items integer, boolean, a second decodeInt fails on the boolean, and
    // a decodeBool after it fails as well although the item would fit.
    if (m_failed || m_next >= m_items.size() || m_items[m_next].typeCode() != 'i')
        return m_failed = true, false;
    // The position moves on only after the type has matched, so one successful read uses up
    // exactly one item.
    value = static_cast<int32_t>(m_items[m_next++].asInt64());
    return true;
}

bool LegacySequentialCoder::decodeBool(bool& value)
{
    // Same rule as decodeInt: an integer item is not accepted as a boolean, and the mismatch ends
    // the decoding for good.
    if (m_failed || m_next >= m_items.size() || m_items[m_next].typeCode() != 'B')
        return m_failed = true, false;
    value = m_items[m_next++].asBool();
    return true;
}

bool LegacySequentialCoder::decodeObject(plat::Value& value)
{
    // No type test, so an integer or boolean item is also accepted as an object; only running out
    // of items or an earlier failure stops here.
    if (m_failed || m_next >= m_items.size())
        return m_failed = true, false;
    const plat::Value& item = m_items[m_next++];
    // Undoes encodeObject, which writes an absent value as null to keep its place in the sequence.
    value = item.isNull() ? plat::Value() : item;
    return true;
}

bool LegacySequentialCoder::decodeOf(plat::Value& field, plat::Value::Kind kind)
{
    // Read into a local first, so that an item of the wrong kind cannot overwrite what the field
    // already holds.
    plat::Value value;
    if (!decodeObject(value))
        return false;
    // A wrong kind is skipped, not treated as a failure: the item is used up and the result is
    // still true. A string found where a date is expected leaves the date empty, and the next
    // field reads the next item. True therefore means that an item was read, not that the field
    // was set.
    if (value.kind() == kind)
        field = value;
    return true;
}

// LegacyCacheEntry

LegacyCacheEntry LegacyCacheEntry::decode(const plat::Value& record)
{
    const Fields f{record};
    LegacyCacheEntry entry;
    entry.mUpdateTimeStamp = f.date("updateTimeStamp");
    entry.mData = f.object("data");
    return entry;
}

LegacyCacheEntry LegacyCacheEntry::decode(LegacySequentialCoder& coder)
{
    LegacyCacheEntry entry;
    // The results are ignored on purpose: after a failure the coder refuses the second read too,
    // and the untouched field stays absent. The order must match the sequential encode below.
    coder.decodeOf(entry.mUpdateTimeStamp, plat::Value::Kind::Date);
    coder.decodeObject(entry.mData);
    return entry;
}

plat::Value LegacyCacheEntry::encode() const
{
    return plat::Value::record(kClassName, {{"updateTimeStamp", mUpdateTimeStamp}, {"data", mData}});
}

void LegacyCacheEntry::encode(LegacySequentialCoder& coder) const
{
    // An absent time stamp still takes up the first place as null; without it the data would be
    // read back as the time stamp.
    coder.encodeObject(mUpdateTimeStamp);
    coder.encodeObject(mData);
}

std::string LegacyCacheEntry::description() const
{
    return "TimeStamp(" + mUpdateTimeStamp.description() + ") Data(" + mData.description() + ")";
}

// IdentityUserProfile

IdentityUserProfile IdentityUserProfile::decode(const plat::Value& record)
{
    const Fields f{record};
    IdentityUserProfile profile;
    profile.korvmobileUserId = f.text("korvmobileUserId");
    profile.verrinId = f.text("verrinId");
    // The key has no underscore here, while SocialUser stores the same kind of field under
    // "first_name". The two spellings belong to different records and cannot be unified without
    // losing stored names.
    profile.first_name = f.text("firstname");
    profile.last_name = f.text("lastname");
    profile.gender = f.int32("gender");
    profile.mobileNumber = f.text("mobileNumber");
    profile.useRealnameAsDisplayname = f.int32("useRealnameAsDisplayname");
    return profile;
}

IdentityUserProfile IdentityUserProfile::decode(LegacySequentialCoder& coder)
{
    IdentityUserProfile profile;
    // Replaces the member default of 2, so a decoding that stops before the gender item leaves 0.
    profile.gender = 0;
    // Neighbouring texts have the same kind, so swapping two of these reads would fail nowhere and
    // would silently exchange the values.
    coder.decodeText(profile.korvmobileUserId);
    coder.decodeText(profile.verrinId);
    coder.decodeText(profile.first_name);
    coder.decodeText(profile.last_name);
    // A mistyped integer is stricter than a mistyped text: it stops the coder, and the two fields
    // after it keep their initial values.
    coder.decodeInt(profile.gender);
    coder.decodeText(profile.mobileNumber);
    coder.decodeInt(profile.useRealnameAsDisplayname);
    return profile;
}

// IdentityAvatar

IdentityAvatar IdentityAvatar::decode(const plat::Value& record)
{
    const Fields f{record};
    IdentityAvatar avatar;
    avatar.avatarId = f.int32("avatarId");
    avatar.order = f.int32("order");
    avatar.imageUrl = f.text("imageUrl");
    avatar.imageUrlMedium = f.text("imageUrlMedium");
    avatar.imageUrlLarge = f.text("imageUrlLarge");
    avatar.isRecent = f.boolean("isRecent");
    avatar.statusName = f.text("statusName");
    avatar.statusId = f.int32("statusId");
    avatar.typeName = f.text("typeName");
    avatar.typeId = f.int32("typeId");
    avatar.galleryId = f.int32("galleryId");
    avatar.galleryName = f.text("galleryName");
    return avatar;
}

IdentityAvatar IdentityAvatar::decode(LegacySequentialCoder& coder)
{
    IdentityAvatar avatar;
    coder.decodeInt(avatar.avatarId);
    coder.decodeInt(avatar.order);
    coder.decodeText(avatar.imageUrl);
    coder.decodeText(avatar.imageUrlMedium);
    coder.decodeText(avatar.imageUrlLarge);
    // If this item were stored as an integer, the five fields before it would be kept and the six
    // after it would stay empty.
    coder.decodeBool(avatar.isRecent);
    coder.decodeText(avatar.statusName);
    coder.decodeInt(avatar.statusId);
    coder.decodeText(avatar.typeName);
    coder.decodeInt(avatar.typeId);
    coder.decodeInt(avatar.galleryId);
    coder.decodeText(avatar.galleryName);
    return avatar;
}

plat::Value IdentityAvatar::encode() const
{
    // The record carries the class name only, so an avatar does not survive encoding and decoding.
    // A gallery is not affected, because it keeps its avatars as the raw values it read and writes
    // those back.
    return plat::Value::record(kClassName, {});
}

// SocialUser

SocialUser SocialUser::decode(const plat::Value& record)
{
    const Fields f{record};
    SocialUser user;
    user.displayname = f.text("displayname");
    user.username = f.text("username");
    user.first_name = f.text("first_name");
    user.last_name = f.text("last_name");
    user.korvmobileUserId = f.text("korvmobileUserId");
    user.verrinId = f.text("verrinId");
    user.lastHardwareId = f.text("lastHardwareId");
    user.facebookId = f.text("facebookId");
    user.drennelApplicationUserId = f.text("drennelApplicationUserId");
    user.drennelUserId = f.text("drennelUserId");
    user.email = f.text("email");
    user.mobileNumber = f.text("mobileNumber");
    user.gender = f.int32("gender");
    // A missing avatar and a record of another class both arrive as a value that is not a record,
    // and the optional then stays unset. The same holds for the profile below.
    if (const plat::Value& avatar = f.of("avatar", IdentityAvatar::kClassName); avatar.isRecord())
        user.avatar = IdentityAvatar::decode(avatar);
    if (const plat::Value& profile = f.of("profile", IdentityUserProfile::kClassName); profile.isRecord())
        user.profile = IdentityUserProfile::decode(profile);
    // Kept as the raw list; its elements are not checked here.
    user.gamesOwned = f.list("gamesOwned");
    user.is_app_user = f.int32("is_app_user");
    user.is_friend = f.int32("is_friend");
    user.lastLogin = f.date("lastLogin");
    // Read past the int32 helper to keep all 64 bits: 3000000000 cut to 32 bits would turn into
    // -1294967296.
    user.score = record["score"].asInt64();
    user.rank = f.int32("rank");
    user.metaData = f.text("metaData");
    user.personaId = f.text("personaId");
    return user;
}

SocialUser SocialUser::decode(LegacySequentialCoder&)
{
    SocialUser user;
    // The two assignments undo the member defaults, an empty text and 2, so that the result is as
    // empty as the other fields. The coder is not read and its position does not move.
    user.verrinId = plat::Value();
    user.gender = 0;
    return user;
}

// GameInfo

GameInfo GameInfo::decode(const plat::Value& record)
{
    // The keys carry the "m_" prefix of the members, unlike those of the other records, and
    // encode() below writes the same spelling.
    const Fields f{record};
    GameInfo info;
    info.m_sellId = f.int32("m_sellId");
    info.m_plimboDMGId = f.int32("m_plimboDMGId");
    info.m_productId = f.int32("m_productId");
    info.m_bundleId = f.text("m_bundleId");
    info.m_bundleIdentifier = f.text("m_bundleIdentifier");
    info.m_title = f.text("m_title");
    info.m_imageUrl = f.text("m_imageUrl");
    info.m_gameUrl = f.text("m_gameUrl");
    info.m_storeUrl = f.text("m_storeUrl");
    info.m_isChallengeable = f.boolean("m_isChallengeable");
    return info;
}

plat::Value GameInfo::encode() const
{
    // Numbers and booleans are wrapped in values of their own kind, while the texts are already
    // values and go in as they are, absent ones included.
    return plat::Value::record(kClassName, {
                                               {"m_sellId", plat::Value::fromInt(m_sellId)},
                                               {"m_plimboDMGId", plat::Value::fromInt(m_plimboDMGId)},
                                               {"m_productId", plat::Value::fromInt(m_productId)},
                                               {"m_bundleId", m_bundleId},
                                               {"m_bundleIdentifier", m_bundleIdentifier},
                                               {"m_title", m_title},
                                               {"m_imageUrl", m_imageUrl},
                                               {"m_gameUrl", m_gameUrl},
                                               {"m_storeUrl", m_storeUrl},
                                               {"m_isChallengeable", plat::Value::fromBool(m_isChallengeable)},
                                           });
}

std::string GameInfo::description() const
{
    return "GameInfo sellId(" + std::to_string(m_sellId) + ") bundleId(" + m_bundleId.description() + ") title(" +
           m_title.description() + ")";
}

// IdentityAvatarGallery

IdentityAvatarGallery IdentityAvatarGallery::decode(const plat::Value& record)
{
    const Fields f{record};
    IdentityAvatarGallery gallery;
    gallery.galleryId = f.int32("galleryId");
    gallery.galleryName = f.text("galleryName");
    gallery.galleryText = f.text("galleryText");
    gallery.statusName = f.text("statusName");
    gallery.statusId = f.int32("statusId");
    gallery.lastUpdateTime = f.date("lastUpdateTime");
    // The elements stay undecoded and their class is not compared, so a reader of this list has to
    // check each one before passing it to IdentityAvatar::decode.
    gallery.avatars = f.list("avatars");
    return gallery;
}

IdentityAvatarGallery IdentityAvatarGallery::decode(LegacySequentialCoder& coder)
{
    IdentityAvatarGallery gallery;
    coder.decodeInt(gallery.galleryId);
    coder.decodeText(gallery.galleryName);
    coder.decodeText(gallery.galleryText);
    coder.decodeText(gallery.statusName);
    coder.decodeInt(gallery.statusId);
    // A wrong kind here or in the list below costs only that field, whereas a mistyped id above
    // ends the decoding.
    coder.decodeOf(gallery.lastUpdateTime, plat::Value::Kind::Date);
    coder.decodeOf(gallery.avatars, plat::Value::Kind::Array);
    return gallery;
}

plat::Value IdentityAvatarGallery::encode() const
{
    return plat::Value::record(kClassName, {
                                               {"galleryId", plat::Value::fromInt(galleryId)},
                                               {"galleryName", galleryName},
                                               {"galleryText", galleryText},
                                               {"statusName", statusName},
                                               {"statusId", plat::Value::fromInt(statusId)},
                                               {"lastUpdateTime", lastUpdateTime},
                                               {"avatars", avatars},
                                           });
}

void IdentityAvatarGallery::encode(LegacySequentialCoder& coder) const
{
    // The sequence has to be the one the sequential decode reads. An absent name is written as
    // null and read back as absent, which is not a string, so its field stays empty while the
    // status id after it still lands in its own place.
    coder.encodeInt(galleryId);
    coder.encodeObject(galleryName);
    coder.encodeObject(galleryText);
    coder.encodeObject(statusName);
    coder.encodeInt(statusId);
    coder.encodeObject(lastUpdateTime);
    coder.encodeObject(avatars);
}

// IAMessage

IAMessage IAMessage::decode(const plat::Value& record)
{
    const Fields f{record};
    IAMessage message;
    // Kept as a value instead of an integer, so a missing id stays distinguishable from an id of
    // 0.
    message.messageId = record["id"].isNumber() ? record["id"] : plat::Value();
    message.title = f.text("title");
    message.message = f.text("message");
    message.url = f.text("url");
    message.but1 = f.text("but1");
    message.but2 = f.text("but2");
    message.but3 = f.text("but3");
    return message;
}

plat::Value IAMessage::encode() const
{
    return plat::Value::record(kClassName, {{"id", messageId},
                                            {"title", title},
                                            {"message", message},
                                            {"url", url},
                                            {"but1", but1},
                                            {"but2", but2},
                                            {"but3", but3}});
}

// CoreUserInfo

CoreUserInfo CoreUserInfo::decode(const plat::Value& record)
{
    const Fields f{record};
    CoreUserInfo info;
    info.m_iHWID = 0;
    info.m_iAppProdId = f.int32("appProdId");
    info.m_iAppSellId = f.int32("appSellId");
    info.m_iDMGId = f.int32("dmgId");
    info.m_bMarketOpt = f.boolean("marketOpt");
    info.m_bUserRegistered = f.boolean("registered");
    info.m_KORVUID = f.text("korvuid");
    // The capital letter in this key is part of the stored spelling; a lower-case version would
    // find nothing.
    info.m_BundleId = f.text("bundle_Id");
    info.m_Email = f.text("email");
    info.m_DOB = f.text("dob");
    info.m_LangCode = f.text("langCode");
    info.m_AppVersion = f.text("appVersion");
    info.m_DeviceToken = f.text("devToken");
    info.m_ItemsLastUpdatedTime = f.date("itemsUpdatedTime");
    info.m_ListLastUpdatedTime = f.date("listUpdatedTime");
    info.m_UserName = f.text("username");
    info.m_Country = f.text("country");
    info.m_TrackingData = f.map("trackingData");
    info.m_EventsCounter = f.map("eventsCounter");
    info.m_bAppLoggingDisabled = f.boolean("appLoggingDisabled");
    info.m_bUserLoggingDisabled = f.boolean("userLoggingDisabled");
    info.m_DisabledEvents = f.list("disabledEvents");
    for (const plat::Value& message : f.list("messages").asArray())
    {
        // Elements that are not IAMessage records are left out, and the others keep their order,
        // so an index in m_Messages need not match the index in the stored list.
        if (message.isRecord() && message.className() == IAMessage::kClassName)
            info.m_Messages.push_back(IAMessage::decode(message));
    }
    // Kept as stored, without checking that the elements are ids of the messages above.
    info.m_ExcludedMessageIds = f.list("excludedMessages");
    info.m_DrennelGameCode = f.text("drennelGamecode");
    info.m_FacebookAppId = f.text("facebookAppId");
    info.m_DeviceId = f.text("deviceId");
    info.m_KORVUIDAtNoUdidUpdate = f.text("korvuidAtNoUdidUpdate");
    info.m_AgeGateDateOfBirthYearMonth = f.text("ageGateDateOfBirthYearMonth");
    return info;
}

// LegacyDataObjects

std::optional<CoreUserInfo> LegacyDataObjects::loadZivUserInfo()
{
    const plat::Value data = TesselUtility::zaphLoadDataWithKey(plat::Value::string(kUserInfoFile), false);
    // Having no data is the ordinary case of a device without an earlier installation, so it
    // returns without a log line.
    if (!data.isData())
        return std::nullopt;
    plat::Value root;
    std::string error;
    const bool decoded = plat::KeyedUnarchiver::unarchiveRoot(data.asData().data(), data.asData().size(), root, error);
    // The tests run from the outside in: the archive must decode, its root must be a list, and the
    // list must hold something, or front() below would be undefined.
    if (!decoded || !root.isArray() || root.asArray().empty())
    {
        TesselLog::shared().write(TesselLogLevel::kError, "Loaded ZAPH vavediri and unarchived but contents empty.");
        return std::nullopt;
    }
    const plat::Value& first = root.asArray().front();
    // The keyed decoder would accept a record of any class and return mostly empty fields, so the
    // class is compared before it. Elements after the first are not looked at.
    if (!first.isRecord() || first.className() != CoreUserInfo::kClassName)
        return std::nullopt;
    return CoreUserInfo::decode(first);
}
