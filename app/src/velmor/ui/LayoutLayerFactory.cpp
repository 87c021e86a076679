/*
 * Builds menu screens and dialogs from constant tables that map a screen id to a layout, its
 * texture packs and a tint. A request goes from CreateLayoutLayer to Construct, which calls the
 * maker registered for the id, attaches a container for each id of that screen class that has a
 * layout, and leaves OnConstruction to run last. Event selection pages instead share one stored
 * layer, guarded by a mutex because a loader thread may build it ahead. LoadLayoutData must have
 * succeeded and the makers must be registered first, or requests return null. The factory also
 * tracks visited screen ids and passes swipe events to the UI listeners.
 */
#include "velmor/ui/LayoutLayerFactory.h"

#include "general/rendering/AnimPlayer3D.h"
#include "general/ui/SideColours.h"
#include "general/ui/TexturePackCache.h"
#include "general/ui/UIEventListeners.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/SwipeGestureDetector.h"
#include "zo/IEventListener.h"
#include "zo/TexturePack.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"

#include <plat/AppHost.h>
#include <plat/Bundle.h>
#include <plat/DeviceInfo.h>
#include <plat/Value.h>

#include <algorithm>

namespace velmor {
namespace ui {

namespace {

constexpr int32_t kEventSelectPreloadId = 18;
// Ids 7 to 15, both ends included, are pages of one shared layer. PreloadEventSelect loops over
// this range and CreateLayoutLayer tests it, so a page added outside it would be built by neither.
constexpr int32_t kFirstEventSelectId = 7;
constexpr int32_t kTierSelectId = 5;
constexpr int32_t kLastEventSelectId = 15;
// Also the border between the two layout tables: smaller ids are looked up in the first, this one
// and higher in the second. A row placed in the wrong table is not found by LoadScreenLayout.
constexpr int32_t kHelpScreenId = 30;

const zo::String kMainMenuPack = u"/published/texturepacks_ui/main_menu.m3g";
const zo::String kMainMenuAddPack = u"/published/texturepacks_ui/main_menu_add.m3g";
const zo::String kStatsPack = u"/published/texturepacks_ui/stats_screens.m3g";
const zo::String kLoadingPack = u"/published/texturepacks_ui/loading.m3g";
const zo::String kInGamePack = u"/published/texturepacks_ui/in_game.m3g";
const zo::String kDialogPack = u"/published/texturepacks_ui/dialog.m3g";

// A new value needs its own case in PackPaths; without one its screens would be created with an
// empty pack list.
enum class PackSet
{
    FrontEnd,
    FrontEndWithLoading,
    InRace,
    Dialog, // one pack
};

std::vector<zo::String> PackPaths(PackSet set)
{
    switch (set)
    {
    case PackSet::FrontEnd: return {kMainMenuPack, kMainMenuAddPack, kStatsPack};
    case PackSet::FrontEndWithLoading: return {kMainMenuPack, kMainMenuAddPack, kStatsPack, kLoadingPack};
    case PackSet::InRace: return {kInGamePack, kStatsPack};
    case PackSet::Dialog: return {kDialogPack};
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

// One row of the screen table: the layout an id loads, its packs and its tint.
struct ScreenLayoutRow
{
    int32_t id;
    const char16_t* layout;
    PackSet packs;
    // True picks the racer tint for the container, false the cop tint; neutral screens such as the
    // main menu use false.
    bool racer;
};

// Ids below 30.
constexpr ScreenLayoutRow kScreenLayouts1[] = {
    {3, u"UI_EVENT_SELECT_COP", PackSet::FrontEnd, false},
    {4, u"UI_EVENT_SELECT_RACER", PackSet::FrontEnd, true},
    {7, u"UI_EVENT_DETAILS", PackSet::FrontEndWithLoading, false},
    {8, u"UI_EVENT_SELECT_COP_1", PackSet::FrontEnd, false},
    {9, u"UI_EVENT_SELECT_COP_2", PackSet::FrontEnd, false},
    {10, u"UI_EVENT_SELECT_COP_3", PackSet::FrontEnd, false},
    {11, u"UI_EVENT_SELECT_COP_4", PackSet::FrontEnd, false},
    {12, u"UI_EVENT_SELECT_RACER_1", PackSet::FrontEnd, true},
    {13, u"UI_EVENT_SELECT_RACER_2", PackSet::FrontEnd, true},
    {14, u"UI_EVENT_SELECT_RACER_3", PackSet::FrontEnd, true},
    {15, u"UI_EVENT_SELECT_RACER_4", PackSet::FrontEnd, true},
    {16, u"UI_MAIN_MENU", PackSet::FrontEnd, false},
    {17, u"UI_CAREER_SELECT", PackSet::FrontEnd, false},
    {18, u"UI_CAREER_SELECT_COP", PackSet::FrontEnd, false},
    {21, u"UI_STATS_CAREER", PackSet::FrontEndWithLoading, false},
    {22, u"UI_STATS_ACHIEVEMENTS", PackSet::FrontEndWithLoading, false},
    {23, u"UI_STATS_CAREER", PackSet::FrontEndWithLoading, true},
    {24, u"UI_STATS_ACHIEVEMENTS", PackSet::FrontEndWithLoading, true},
    {25, u"UI_CAR_SELECT_COP", PackSet::FrontEnd, false},
    {26, u"UI_CAR_SELECT_RACER", PackSet::FrontEnd, true},
    {27, u"UI_CONFIRMATION_SHOWROOM", PackSet::FrontEnd, false},
    {28, u"UI_OPTIONS_1", PackSet::FrontEndWithLoading, false},
    {29, u"UI_OPTIONS_2", PackSet::FrontEndWithLoading, false},
};

// Ids from 30 (30 itself chooses its layout at each load).
constexpr ScreenLayoutRow kScreenLayouts2[] = {
    {31, u"UI_ABOUT", PackSet::FrontEndWithLoading, false},
    {32, u"UI_ABOUT", PackSet::FrontEndWithLoading, false},
    {33, u"UI_ABOUT", PackSet::FrontEndWithLoading, false},
    {34, u"UI_USAGE", PackSet::FrontEndWithLoading, false},
    {35, u"UI_QUICKRACE", PackSet::FrontEndWithLoading, false},
    {36, u"UI_FREELOOK", PackSet::FrontEnd, true},
    {37, u"UI_CAR_COLOUR", PackSet::FrontEnd, true},
    {38, u"UI_MULTIPLAYER", PackSet::FrontEnd, false},
    {39, u"UI_MULTIPLAYER_JOIN", PackSet::FrontEnd, false},
    {40, u"UI_MULTIPLAYER_HOST", PackSet::FrontEnd, false},
    {41, u"UI_MULTIPLAYER_RESULTS_1", PackSet::InRace, false},
    {42, u"HUD_PAUSE", PackSet::InRace, false},
    {43, u"HUD_PAUSE", PackSet::InRace, false},
    {44, u"UI_RESULTS_CAREER", PackSet::InRace, false},
    {45, u"UI_RESULTS_ACHIEVEMENTS_1", PackSet::InRace, false},
    {46, u"UI_RESULTS_BUSTED", PackSet::InRace, false},
    {47, u"UI_RESULTS_ESCAPED", PackSet::InRace, true},
    {48, u"HUD_PAUSE_OPTIONS_1", PackSet::InRace, false},
    {49, u"HUD_PAUSE_OPTIONS_2", PackSet::InRace, false},
    {50, u"UI_ABOUT", PackSet::InRace, false},
    {51, u"UI_NOTIFICATION", PackSet::Dialog, false},
    {52, u"UI_NOTIFICATION", PackSet::Dialog, false},
    {53, u"UI_CONFIRMATION", PackSet::Dialog, false},
    {54, u"UI_NOTIFICATION_OK", PackSet::Dialog, false},
    {55, u"UI_NOTIFICATION_CANCEL", PackSet::Dialog, false},
    {56, u"UI_CREDITS", PackSet::InRace, false},
    {57, u"UI_RESULTS_CONGRATULATIONS", PackSet::InRace, false},
    {58, u"UI_NOTIFICATION_FIRSTPLAY", PackSet::Dialog, false},
    {62, u"UI_ACTIVE_ACCEPTENCE_1", PackSet::FrontEndWithLoading, false},
};

// The ids each screen class serves, in the order their layouts are attached.
const std::vector<std::vector<int32_t>> kScreenClasses = {
    {16},
    {60, 61},
    {17, 18},     {21, 22, 23, 24}, {26, 25, 37, 36}, {27}, {28, 29}, {30, 31, 32, 33, 34},
    {35},           {38, 39, 40}, {46, 47, 41},     {42},             {43}, {44, 45}, {48, 49},
    {50},           {56, 57},     {58},             {62},
};

// Returns a pointer into the constant table, so the caller must not keep a changed copy in mind:
// it is the whole group, not just the id. For 25 it gives {26, 25, 37, 36}. Ids 7 to 15 and 51 to
// 55 are in no group and give null, since event pages and those dialogs are built by other paths.
const std::vector<int32_t>* ScreenClassIds(int32_t screenId)
{
    for (const auto& ids : kScreenClasses)
    {
        if (std::find(ids.begin(), ids.end(), screenId) != ids.end())
            return &ids;
    }
    return nullptr;
}

// Searches the half-open range in order, so if an id were listed twice the earlier row would win.
// Null means that the id has no row.
const ScreenLayoutRow* FindRow(const ScreenLayoutRow* begin, const ScreenLayoutRow* end, int32_t screenId)
{
    const auto found = std::find_if(begin, end, [screenId](const ScreenLayoutRow& row) { return row.id == screenId; });
    return found == end ? nullptr : found;
}


bool EndsWithFirst(const std::string& text, const std::string& suffix)
{
    // The first occurrence must be the last units of the text.
    const size_t at = text.find(suffix);
    // With the suffix ".bv", "a.bv" is found at 1 and 1 + 3 equals its size of 4, so it matches.
    // "a.bv.bv" is also found at 1, but 4 is not 7, so it does not.
    return at != std::string::npos && at + suffix.size() == text.size();
}

} // namespace

LayoutLayerFactory* LayoutLayerFactory::GetInstance()
{
    // Looked up in the current process context on each call; no static pointer is kept here.
    return zo::ProcessContext::GetCurrent().Get(kLayoutLayerFactorySlot);
}

LayoutLayerFactory::LayoutLayerFactory()
    : mButtonDownColour(0xFF003644u), mSwipeGestureDetector(std::make_shared<SwipeGestureDetector>(0.6f))
{
    // The listener list is older than the factory, so it outlives it (the program makes it
    // before; a context that makes its parts on first use makes it here).
    general::ui::UIEventListeners::Get();
    // The callback holds a bare pointer to this factory, so the detector may post only while the
    // factory is alive.
    mSwipeGestureDetector->SetPostEventCallback([this](const zo::Event& event) { PostEvent(event); });
}

// ---- layout data and packs ----------------------------------------------------------------

bool LayoutLayerFactory::LoadLayoutData(const zo::String& path)
{
    // True means that this very call loaded the data, not that data is available: a second call
    // after a success returns false. A failed load leaves the flag clear, so it can be tried
    // again.
    if (mLayoutDataLoaded)
        return false;
    zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    mLayoutDataLoaded = data && data->Load(path, kFontsFolder);
    return mLayoutDataLoaded;
}

const zo::Color& LayoutLayerFactory::GetCopUIEntityColour() const
{
    return general::ui::CopUIEntityColour();
}

const zo::Color& LayoutLayerFactory::GetRacerUIEntityColour() const
{
    return general::ui::RacerUIEntityColour();
}

void LayoutLayerFactory::LoadTexturePack(const zo::String& path)
{
    general::ui::TexturePackCache::Load(path);
}

std::shared_ptr<zo::TexturePack> LayoutLayerFactory::GetTexturePack(const zo::String& path)
{
    return general::ui::TexturePackCache::Get(path);
}

void LayoutLayerFactory::ClearTexturePack(const zo::String& path)
{
    general::ui::TexturePackCache::Clear(path);
}

// ---- containers ---------------------------------------------------------------------------

std::shared_ptr<LayoutContainer> LayoutLayerFactory::CreateLayoutContainer(const zo::String& layoutName,
                                                                           const std::vector<zo::String>& packPaths,
                                                                           const zo::Color& tint, int)
{
    if (!mLayoutDataLoaded)
        return nullptr;
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    const std::shared_ptr<zo::layout::Layout> layout = data ? data->GetLayout(layoutName) : nullptr;
    if (!layout)
        return nullptr;
    // Done before the container is made, so the container receives a layout whose buttons already
    // show their own icons.
    InitButtonSublayouts(layout, 0);
    LayoutContainer::TexturePackList packs;
    // One entry is added per path, in the order given by PackPaths.
    for (const zo::String& path : packPaths)
        packs.push_back(GetTexturePack(path));
    int width = 0;
    int height = 0;
    // The size is read at this moment and fixed into the container's arguments; the position is
    // always 0, 0.
    ScreenContext::GetScreenSize(width, height);
    return std::make_shared<LayoutContainer>(packs, layout, 0, 0, width, height, tint);
}

std::shared_ptr<LayoutContainer> LayoutLayerFactory::CreateLayoutContainer(const zo::String& layoutName,
                                                                           const zo::String& packPath,
                                                                           const zo::Color& tint, int unused)
{
    return CreateLayoutContainer(layoutName, std::vector<zo::String>{packPath}, tint, unused);
}

// Walks the sub-layouts recursively and makes each button show just the icon named after it.
// Buttons end the descent, whether or not they hold icons; other sub-layouts are searched further.
// Entities that are not sub-layouts, or that reference no layout, are passed over.
void LayoutLayerFactory::InitButtonSublayouts(const std::shared_ptr<zo::layout::Layout>& layout, int depth)
{
    if (!layout)
        return;
    for (const auto& entity : layout->GetEntities())
    {
        auto* sub = dynamic_cast<zo::layout::SubLayout*>(entity.get());
        if (!sub || !sub->referencedLayout)
            continue;
        const zo::String& id = sub->GetId();
        if (id.size() >= 4 && id.compare(0, 4, u"BTN_") == 0)
        {
            // BTN_PLAY would look for ICON_PLAY. When the button's layout has icons but none of
            // that name, all of its icons end up hidden.
            const zo::String icon = u"ICON_" + id.substr(4);
            const auto isIcon = [](const std::shared_ptr<zo::layout::Entity>& e) {
                return e->GetId().compare(0, 5, u"ICON_") == 0;
            };
            const auto& entities = sub->referencedLayout->GetEntities();
            // A button layout without icons needs no change, so it is left uncloned and keeps
            // sharing its referenced layout.
            if (std::none_of(entities.begin(), entities.end(), isIcon))
                continue;
            // The button's own copy: other buttons of the same layout keep their icons.
            sub->CloneReferencedLayout();
            // The entities are fetched again through the sub-layout, because the list read above
            // belongs to the layout from before the cloning. Writing through that one would change
            // the icons of other buttons.
            for (const auto& part : sub->referencedLayout->GetEntities())
            {
                if (isIcon(part))
                    part->visible = part->GetId() == icon;
            }
            continue;
        }
        InitButtonSublayouts(sub->referencedLayout, depth + 1);
    }
}

std::shared_ptr<LayoutContainer> LayoutLayerFactory::LoadScreenLayout(int32_t screenId)
{
    // The cast turns a negative id into a very large number (-1 becomes 4294967295), so one
    // comparison rejects both ends of the range.
    if (!mLayoutDataLoaded || static_cast<uint32_t>(screenId) > uint32_t(kHighestScreenId))
        return nullptr;
    return screenId < kHelpScreenId ? LoadScreenLayout1(screenId) : LoadScreenLayout2(screenId);
}

std::shared_ptr<LayoutContainer> LayoutLayerFactory::LoadScreenLayout1(int32_t screenId)
{
    const ScreenLayoutRow* row = FindRow(std::begin(kScreenLayouts1), std::end(kScreenLayouts1), screenId);
    if (!row)
        return nullptr;
    return CreateLayoutContainer(row->layout, PackPaths(row->packs),
                                 row->racer ? GetRacerUIEntityColour() : GetCopUIEntityColour(), 0);
}

std::shared_ptr<LayoutContainer> LayoutLayerFactory::LoadScreenLayout2(int32_t screenId)
{
    // Id 30 has no table row because its layout depends on the build and region, which are checked
    // again at each load.
    if (screenId == kHelpScreenId)
        return CreateLayoutContainer(ShowImpressumButton() ? u"UI_INFO_IMPRESSUM" : u"UI_INFO",
                                     PackPaths(PackSet::FrontEndWithLoading), GetCopUIEntityColour(), 0);
    const ScreenLayoutRow* row = FindRow(std::begin(kScreenLayouts2), std::end(kScreenLayouts2), screenId);
    if (!row)
        return nullptr;
    const zo::Color& tint = row->racer ? GetRacerUIEntityColour() : GetCopUIEntityColour();
    if (row->packs == PackSet::Dialog)
        return CreateLayoutContainer(row->layout, kDialogPack, tint, 0);
    return CreateLayoutContainer(row->layout, PackPaths(row->packs), tint, 0);
}

// Needs both a matching bundle identifier and a German region. "de_DE" gives "DE" and passes the
// region test; "de_AT" gives "AT" and fails it whatever the locale option is. The option counts
// only when no region is known: no running host, or a locale of three characters or fewer.
bool LayoutLayerFactory::ShowImpressumButton()
{
    const std::string identifier = plat::Bundle::infoValue("CFBundleIdentifier").asString();
    std::string region;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        // The region of the device's locale ("DE" of "de_DE").
        const std::string& locale = host->deviceInfo().locale;
        region = locale.size() > 3 ? locale.substr(3) : std::string();
    }
    const bool build = identifier.size() >= 3 && (EndsWithFirst(identifier, ".bv") || EndsWithFirst(identifier, "_row_wf"));
    const bool german = region == "DE" || (region.empty() && ScreenContext::GetLocaleOption() == 3);
    return build && german;
}

// ---- screens ------------------------------------------------------------------------------

void LayoutLayerFactory::SetScreenMaker(int32_t screenId, ScreenMaker maker)
{
    // An empty maker removes the entry instead of being stored. Construct and PreloadEventSelect
    // rely on this when they call a found maker without testing it.
    if (maker)
        mScreenMakers[screenId] = std::move(maker);
    else
        mScreenMakers.erase(screenId);
}

bool LayoutLayerFactory::HasScreenMaker(int32_t screenId) const
{
    return mScreenMakers.count(screenId) != 0;
}

std::shared_ptr<LayoutLayer> LayoutLayerFactory::Construct(int32_t screenId)
{
    const std::vector<int32_t>* ids = ScreenClassIds(screenId);
    if (!ids)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: screen " << screenId << " is not in the screen table\n";
        return nullptr;
    }
    const auto maker = mScreenMakers.find(screenId);
    if (maker == mScreenMakers.end())
    {
        // Every id of the table has its class once the game has registered its screens; an
        // id without one builds nothing, so the screen that asked stays.
        if (logWarning.enabled)
            logWarning.stream << "ui: screen " << screenId << " has no screen class registered\n";
        return nullptr;
    }
    // The maker gets the id that was asked for, not the first of its group, so one class can open
    // on any of its pages.
    const std::shared_ptr<LayoutLayer> screen = maker->second(screenId);
    if (!screen)
        return nullptr;
    // Layouts of the whole group are attached, not just the requested one, so that the screen can
    // move between its ids without a new layer. A missing layout is logged and skipped: 60 and 61
    // have no table row, so their screen is built without containers from here.
    for (int32_t id : *ids)
    {
        if (auto container = LoadScreenLayout(id))
            screen->AddLayout(id, container);
        else if (logInfo.enabled)
            logInfo.stream << "ui: screen " << screenId << " goes without the layout of " << id << "\n";
    }
    return screen;
}

std::shared_ptr<zo::Layer> LayoutLayerFactory::MakeScreen(int32_t screenId)
{
    return CreateLayoutLayer(screenId);
}

// Returns null before the layout data is loaded, for dialog ids, which go through CreateDialog,
// and for ids that cannot be built. Event pages get the same stored layer on every request until
// it is replaced or released; other screens are new each time.
std::shared_ptr<LayoutLayer> LayoutLayerFactory::CreateLayoutLayer(int32_t screenId)
{
    if (!mLayoutDataLoaded)
        return nullptr;
    std::shared_ptr<LayoutLayer> screen;
    // The tier select page (5) is a page of the event selection layer too.
    if ((screenId >= kFirstEventSelectId && screenId <= kLastEventSelectId) || screenId == kTierSelectId)
    {
        {
            std::lock_guard<std::mutex> lock(mEventSelectLock);
            screen = mEventSelectLayer;
        }
        // Asked for before a loader preloaded it: built here, on the main thread.
        if (!screen)
        {
            // The lock must be free here: PreloadEventSelect takes the same non-recursive mutex,
            // and calling it with the lock held would deadlock. It returns nothing, so the result
            // is read back under a new lock.
            PreloadEventSelect();
            std::lock_guard<std::mutex> lock(mEventSelectLock);
            screen = mEventSelectLayer;
        }
        // Replaces the placeholder id, or the page chosen by the previous request, before
        // OnConstruction runs.
        if (screen)
            screen->SetInitialScreen(screenId);
    }
    else if (!IsDialogScreenId(screenId))
    {
        screen = Construct(screenId);
    }
    if (screen)
        screen->OnConstruction();
    return screen;
}

std::shared_ptr<LayoutLayer> LayoutLayerFactory::CreateDialog(const std::shared_ptr<DialogOptions>& options)
{
    if (!options || options->GetLayoutScreen() < 0)
        return nullptr;
    const auto dialog = std::make_shared<DialogLayoutLayer>(options);
    const int32_t id = options->GetLayoutScreen();
    // The dialog is returned even when its layout cannot be loaded; it then has no container from
    // here, so a non-null result does not prove that there is something to draw.
    if (auto container = LoadScreenLayout(id))
        dialog->AddLayout(id, container);
    dialog->OnConstruction();
    return dialog;
}

// May run on a loader thread. It reads mScreenMakers without a lock, so registration must be
// finished before then. Only the maker of id 7 is used; it serves all the pages from 7 to 15.
void LayoutLayerFactory::PreloadEventSelect()
{
    std::shared_ptr<LayoutLayer> screen;
    // The event pages' class, made with a placeholder id that the first request replaces (the
    // placeholder's own maker is the career hub's).
    const auto maker = mScreenMakers.find(kFirstEventSelectId);
    if (maker != mScreenMakers.end())
    {
        screen = maker->second(kEventSelectPreloadId);
        if (screen)
        {
            // The layout data must be loaded by now. This method does not test for it, and a layer
            // made too early would be stored with no containers and handed out later as it is.
            for (int32_t id = kFirstEventSelectId; id <= kLastEventSelectId; ++id)
            {
                if (auto container = LoadScreenLayout(id))
                    screen->AddLayout(id, container);
            }
            screen->PreConstruct();
        }
    }
    // The slow building above is done without the lock, which covers just the hand-over, so
    // another thread sees either the old pointer or a finished layer. Without a maker, the stored
    // pointer becomes empty.
    std::lock_guard<std::mutex> lock(mEventSelectLock);
    mEventSelectLayer = screen;
}

void LayoutLayerFactory::ReleaseEventSelect()
{
    // Declared outside the locked block so that the listener removal, and the layer's destruction
    // if this was the last reference, happen after the mutex is released. The emptied member makes
    // the next event page request build a new layer.
    std::shared_ptr<LayoutLayer> released;
    {
        std::lock_guard<std::mutex> lock(mEventSelectLock);
        released = std::move(mEventSelectLayer);
    }
    if (released)
        RemoveEventListener(released.get());
}

// ---- stack --------------------------------------------------------------------------------

void LayoutLayerFactory::ChangedToScreen(int32_t screenId)
{
    // Dialogs and the popup tip leave the stack alone, so the screen beneath them stays the
    // current one.
    if (IsDialogScreenId(screenId) || screenId == kPopupTipScreen)
        return;
    // Taken before the stack changes, so it records the screen being left even when going back.
    // With 16, 17, 25 on the stack, a change to 17 sets this to 25 and cuts the stack to 16, 17,
    // after which GetPreviousScreenOnStack returns 16.
    if (!mScreenStack.empty())
        mPreviousScreen = mScreenStack.back();
    // Returning to an id already on the stack drops everything above it instead of pushing it
    // again, so no id appears twice and the stack cannot grow through back and forth moves.
    const auto found = std::find(mScreenStack.begin(), mScreenStack.end(), screenId);
    if (found != mScreenStack.end())
        mScreenStack.erase(found + 1, mScreenStack.end());
    else
        mScreenStack.push_back(screenId);
}

bool LayoutLayerFactory::ScreenStackContainsScreen(int32_t screenId) const
{
    return std::find(mScreenStack.begin(), mScreenStack.end(), screenId) != mScreenStack.end();
}

int32_t LayoutLayerFactory::GetCurrentScreenOnStack() const
{
    // 0 stands for no screen here, and likewise in GetPreviousScreenOnStack when there are fewer
    // than two entries.
    return mScreenStack.empty() ? 0 : mScreenStack.back();
}

int32_t LayoutLayerFactory::GetPreviousScreenOnStack() const
{
    return mScreenStack.size() < 2 ? 0 : mScreenStack[mScreenStack.size() - 2];
}

void LayoutLayerFactory::ClearScreenStack()
{
    // mPreviousScreen is not reset, so it still holds the last screen left.
    mScreenStack.clear();
}

// ---- listeners ----------------------------------------------------------------------------

void LayoutLayerFactory::AddEventListener(zo::IEventListener* listener)
{
    // The factory keeps no listener list of its own. This and the methods below work on the one
    // from UIEventListeners, so clearing it or setting the observer affects everyone who uses that
    // list.
    general::ui::UIEventListeners::Get().Add(listener);
}

void LayoutLayerFactory::RemoveEventListener(zo::IEventListener* listener)
{
    general::ui::UIEventListeners::Get().Remove(listener);
}

void LayoutLayerFactory::ClearEventListeners()
{
    general::ui::UIEventListeners::Get().Clear();
}

size_t LayoutLayerFactory::GetEventListenerCount() const
{
    return general::ui::UIEventListeners::Get().GetCount();
}

void LayoutLayerFactory::SetEventObserver(std::function<void(const zo::Event&)> observer)
{
    general::ui::UIEventListeners::Get().SetObserver(std::move(observer));
}

void LayoutLayerFactory::PostEvent(const zo::Event& event)
{
    general::ui::UIEventListeners::Get().Post(event);
}

// ---- camera, frame ------------------------------------------------------------------------

bool LayoutLayerFactory::IsUICameraAnimating() const
{
    // True only for a movement that will end: with both the playing and loop flags set this is
    // false and IsUICameraLooping is true. Without a camera both are false.
    return mUICamera && (mUICamera->stateFlags & AnimPlayer3D::kPlaying) && !(mUICamera->stateFlags & AnimPlayer3D::kLoop);
}

bool LayoutLayerFactory::IsUICameraLooping() const
{
    // Tests the loop flag alone, so it does not tell whether the animation is playing.
    return mUICamera && (mUICamera->stateFlags & AnimPlayer3D::kLoop);
}

void LayoutLayerFactory::OnUpdate(const zo::Timestep& step)
{
    mSwipeGestureDetector->OnUpdate(step);
}

bool LayoutLayerFactory::OnEvent(const zo::Event& event)
{
    // The detector only watches: the result is false for every event, whether or not a swipe was
    // recognised. A swipe comes out separately, through the callback set in the constructor.
    mSwipeGestureDetector->OnEvent(event);
    return false;
}

} // namespace ui
} // namespace velmor
