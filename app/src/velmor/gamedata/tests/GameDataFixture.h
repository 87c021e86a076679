#pragma once
// Test fixture: the game data started the way the start-up does, on the sample data below
// "/published" and a fresh documents folder for "/var" and "/old_var", with the debug-menu
// registry and the services SDK launched in a sandbox of its own, whose tracking wrangler keeps
// a journal of what usage tracking was given. Restart() ends the run and starts
// another on the same files.

#include "TesselSandbox.h"
#include "TesselStartup.h"
#include "TesselTrackingWrangler.h"
#include "TesselWrapper.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/save/SaveGame.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/debug/ActionList.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace velmortest {

// The events usage tracking was given, their parameters as texts. Records already read stay
// where they are while later ones arrive, so a test may hold one while it reads on.
class TrackingLog
{
public:
    struct Record
    {
        std::map<std::string, std::string> parameters;
    };

    void Attach(std::shared_ptr<TesselTrackingWrangler> wrangler)
    {
        m_Wrangler = std::move(wrangler);
        m_Wrangler->keepJournal(true);
    }
    void clear()
    {
        m_Wrangler->clearRecords();
        m_Read.clear();
    }
    const std::deque<Record>& records() const
    {
        const auto given = m_Wrangler->records();
        for (size_t i = m_Read.size(); i < given.size(); ++i)
        {
            Record& r = m_Read.emplace_back();
            for (const auto& [key, value] : given[i].parameters.asDictionary())
                r.parameters[key] = value.asString();
        }
        return m_Read;
    }

private:
    std::shared_ptr<TesselTrackingWrangler> m_Wrangler;
    mutable std::deque<Record> m_Read;
};

class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zo::debug::ActionList::Init();
        Tessel::registerServices();
        sandbox.launch();
        auto wrangler = TesselBase::getComponentAs<TesselTrackingWrangler>(TesselTracking::kComponentId);
        ASSERT_NE(wrangler, nullptr);
        tracking.Attach(std::move(wrangler));
        std::filesystem::create_directories(files / "docs/var");
        std::filesystem::create_directories(files / "docs/legacy/var");
        zo::VFS::GetVFS()->Clear();
        Mount(files / "docs/var", u"/var");
        Mount(files / "docs/legacy/var", u"/old_var");
        Mount(std::string(VELMOR_DATA_DIR) + "/published", u"/published");
    }

    void TearDown() override
    {
        data.reset();
        zo::VFS::GetVFS()->Clear();
        zo::debug::ActionList::Shutdown();
    }

    static void Mount(const std::string& folder, const char16_t* at)
    {
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(folder.c_str()), at);
    }

    // Pre-initialisation and initialisation, as the start-up task runs them.
    velmor::gamedata::GameData& Start()
    {
        data = std::make_unique<velmor::gamedata::GameData>();
        data->PreInit();
        EXPECT_TRUE(data->Init(cache));
        return *data;
    }

    velmor::gamedata::GameData& Restart()
    {
        data.reset();
        return Start();
    }

    velmor::gamedata::ProgressionManager& Progression() { return *data->GetProgressionManager(); }
    velmor::gamedata::Options& Options() { return *data->GetOptionsObject(); }
    velmor::save::SaveGame& SaveGame() { return *data->GetSaveGameObject(); }
    velmor::gamedata::GameDescriptionComponent& Description() { return *data->GetGameDescription(); }

    bool SaveFile() { return SaveGame().Save(velmor::save::SaveGame::s_FilepathBin); }

    // The platform paths of the two save files.
    std::string VarFile() const { return files / "docs/var/velmor_save.sb"; }
    std::string LegacyFile() const { return files / "docs/legacy/var/velmor_save.sb"; }

    zo::test::TempDirectory files;
    zo::m3g::ObjectCache cache;
    tesseltest::TesselSandbox sandbox;
    TrackingLog tracking;
    TesselWrapper wrapper;
    std::unique_ptr<velmor::gamedata::GameData> data;
};

} // namespace velmortest
