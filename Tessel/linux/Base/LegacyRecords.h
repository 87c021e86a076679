#pragma once
// The record classes of the earlier generation of the maker's services SDK, kept so that the
// user and identity data it left on devices decode: plain value records, created empty
// (texts, dates, lists, maps and records absent, numbers 0, booleans false) unless a default
// is given; decoding starts from empty fields, and a missing or mistyped field stays empty.
//
// Two codings: keyed (a record of the class name whose fields are the coding keys, as the
// keyed archive holds it) and sequential (the fields in table order: integers "i", booleans
// "B", everything else as objects; a mistyped item ends the decoding, the rest stays empty).
// Only the user-info record is ever read from a file (LegacyDataObjects); the system writes
// none of them.
//
// The earlier generation kept the user's password under "passcode": it is never decoded.

#include <plat/Value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sequential coding of one record: its items in order.
class LegacySequentialCoder
{
public:
    LegacySequentialCoder() = default;
    explicit LegacySequentialCoder(plat::Value::Array items) : m_items(std::move(items)) {}

    void encodeInt(int32_t value) { m_items.push_back(plat::Value::fromInt(value)); }
    void encodeBool(bool value) { m_items.push_back(plat::Value::fromBool(value)); }
    // Absent objects are coded as null.
    void encodeObject(const plat::Value& value) { m_items.push_back(value.isAbsent() ? plat::Value::null() : value); }

    // False, and the coder stopped, when the next item is missing or of another type.
    bool decodeInt(int32_t& value);
    bool decodeBool(bool& value);
    bool decodeObject(plat::Value& value);
    // An object that must be of one kind (texts, dates, lists): any other leaves the field
    // empty.
    bool decodeText(plat::Value& field) { return decodeOf(field, plat::Value::Kind::String); }
    bool decodeOf(plat::Value& field, plat::Value::Kind kind);

    const plat::Value::Array& items() const { return m_items; }

private:
    plat::Value::Array m_items;
    size_t m_next = 0;
    bool m_failed = false;
};

struct LegacyCacheEntry
{
    static constexpr const char* kClassName = "LegacyCacheEntry";
    plat::Value mUpdateTimeStamp; // date
    plat::Value mData;            // any archived object

    static LegacyCacheEntry decode(const plat::Value& record);
    static LegacyCacheEntry decode(LegacySequentialCoder& coder);
    plat::Value encode() const;
    void encode(LegacySequentialCoder& coder) const;
    std::string description() const;
};

struct IdentityUserProfile
{
    static constexpr const char* kClassName = "IdentityUserProfile";
    plat::Value korvmobileUserId;
    plat::Value verrinId;
    plat::Value first_name;
    plat::Value last_name;
    int32_t gender = 2;
    plat::Value mobileNumber;
    int32_t useRealnameAsDisplayname = 0;

    static IdentityUserProfile decode(const plat::Value& record);
    static IdentityUserProfile decode(LegacySequentialCoder& coder);
};

struct IdentityAvatar
{
    static constexpr const char* kClassName = "IdentityAvatar";
    int32_t avatarId = 0;
    int32_t order = 0;
    plat::Value imageUrl;
    plat::Value imageUrlMedium;
    plat::Value imageUrlLarge;
    bool isRecent = false;
    plat::Value statusName;
    int32_t statusId = 0;
    plat::Value typeName;
    int32_t typeId = 0;
    int32_t galleryId = 0;
    plat::Value galleryName;

    static IdentityAvatar decode(const plat::Value& record);
    static IdentityAvatar decode(LegacySequentialCoder& coder);
    // Writes nothing: an empty entry.
    plat::Value encode() const;
};

struct SocialUser
{
    static constexpr const char* kClassName = "SocialUser";
    plat::Value displayname;
    plat::Value username;
    plat::Value first_name;
    plat::Value last_name;
    plat::Value korvmobileUserId;
    plat::Value verrinId = plat::Value::string("");
    plat::Value lastHardwareId;
    plat::Value facebookId;
    plat::Value drennelApplicationUserId;
    plat::Value drennelUserId;
    plat::Value email;
    plat::Value mobileNumber;
    int32_t gender = 2;
    std::optional<IdentityAvatar> avatar;
    std::optional<IdentityUserProfile> profile;
    plat::Value gamesOwned;
    int32_t is_app_user = 0;
    int32_t is_friend = 0;
    plat::Value lastLogin;
    int64_t score = 0; // stored as a real, cut toward zero
    int32_t rank = 0;
    plat::Value metaData;
    plat::Value personaId;

    static SocialUser decode(const plat::Value& record);
    // Not a sequential record: every field empty.
    static SocialUser decode(LegacySequentialCoder& coder);
};

struct GameInfo
{
    static constexpr const char* kClassName = "GameInfo";
    int32_t m_sellId = 0;
    int32_t m_plimboDMGId = 0;
    int32_t m_productId = 0;
    plat::Value m_bundleId;
    plat::Value m_bundleIdentifier;
    plat::Value m_title;
    plat::Value m_imageUrl;
    plat::Value m_gameUrl;
    plat::Value m_storeUrl;
    bool m_isChallengeable = false;

    static GameInfo decode(const plat::Value& record);
    plat::Value encode() const;
    std::string description() const;
};

struct IdentityAvatarGallery
{
    static constexpr const char* kClassName = "IdentityAvatarGallery";
    int32_t galleryId = 0;
    plat::Value galleryName;
    plat::Value galleryText;
    plat::Value statusName;
    int32_t statusId = 0;
    plat::Value lastUpdateTime;
    plat::Value avatars; // list of IdentityAvatar records

    static IdentityAvatarGallery decode(const plat::Value& record);
    static IdentityAvatarGallery decode(LegacySequentialCoder& coder);
    plat::Value encode() const;
    void encode(LegacySequentialCoder& coder) const;
};

struct IAMessage
{
    static constexpr const char* kClassName = "IAMessage";
    plat::Value messageId; // number, coded as "id"
    plat::Value title;
    plat::Value message;
    plat::Value url;
    plat::Value but1;
    plat::Value but2;
    plat::Value but3;

    static IAMessage decode(const plat::Value& record);
    plat::Value encode() const;
};

struct CoreUserInfo
{
    static constexpr const char* kClassName = "CoreUserInfo";
    int32_t m_iHWID = 0; // not coded: always 0 after decoding
    int32_t m_iAppProdId = 0;
    int32_t m_iAppSellId = 0;
    int32_t m_iDMGId = 0;
    bool m_bMarketOpt = false;
    bool m_bUserRegistered = false;
    plat::Value m_KORVUID; // the legacy backend user id
    plat::Value m_BundleId;
    plat::Value m_Email;
    plat::Value m_DOB;
    plat::Value m_LangCode;
    plat::Value m_AppVersion; // the legacy application version
    plat::Value m_DeviceToken;
    plat::Value m_ItemsLastUpdatedTime;
    plat::Value m_ListLastUpdatedTime;
    plat::Value m_UserName;
    plat::Value m_Country;
    plat::Value m_TrackingData;
    plat::Value m_EventsCounter;
    bool m_bAppLoggingDisabled = false;
    bool m_bUserLoggingDisabled = false; // the user's opt-out of tracking
    plat::Value m_DisabledEvents;
    std::vector<IAMessage> m_Messages;
    plat::Value m_ExcludedMessageIds;
    plat::Value m_DrennelGameCode;
    plat::Value m_FacebookAppId;
    plat::Value m_DeviceId;
    plat::Value m_KORVUIDAtNoUdidUpdate;
    plat::Value m_AgeGateDateOfBirthYearMonth; // the age gate's birth year and month

    static CoreUserInfo decode(const plat::Value& record);
};

class LegacyDataObjects
{
public:
    static constexpr const char* kUserInfoFile = "vavediri";

    // The legacy user-info record from the documents folder; none when there is no file, it
    // does not decode, or its first element is of another class. Read anew on every call.
    static std::optional<CoreUserInfo> loadZivUserInfo();
};
