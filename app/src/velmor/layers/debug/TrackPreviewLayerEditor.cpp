#include "velmor/layers/debug/TrackPreviewLayerEditor.h"

#include "general/ui/FadeLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/debug/TrackPreviewLayerLoaderTask.h"
#include "zo/LayerStack.h"
#include "zo/Path.h"
#include "zo/VFS.h"
#include "zo/debug/DebugMenu.h"

#include <vector>

namespace velmor {
namespace debug {

namespace {

bool EndsWith(const zo::String& text, const zo::String& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

TrackPreviewLayerEditor::TrackPreviewLayerEditor(zo::LayerStack& stack, const zo::String& directory)
    : m_Directory(directory), m_Stack(stack)
{
}

TrackPreviewLayerEditor::~TrackPreviewLayerEditor()
{
    RemoveIfAdded();
}

void TrackPreviewLayerEditor::OnAddedToDebugMenu(const zo::String& path)
{
    (void)path;
    // The listing is gathered first: the file system is locked while it lists.
    std::vector<zo::String> entries;
    zo::VFS* vfs = zo::VFS::GetVFS();
    vfs->ForEach(m_Directory, [&entries](const zo::String& name) { entries.push_back(name); });
    for (const zo::String& entry : entries)
    {
        zo::IFileSystem::FileInfo info{};
        if (!vfs->GetFileInfo(zo::Path::Join(m_Directory, entry), info) || !info.isDirectory)
        {
            AddTrackToDebugMenu(entry);
            continue;
        }
        // A track keeps its scene beside its models in a folder of its own.
        std::vector<zo::String> files;
        vfs->ForEach(zo::Path::Join(m_Directory, entry), [&files](const zo::String& name) { files.push_back(name); });
        for (const zo::String& file : files)
            if (EndsWith(file, kSceneSuffix))
                AddTrackToDebugMenu(entry + u"/" + file);
    }
}

void TrackPreviewLayerEditor::AddTrackToDebugMenu(const zo::String& name)
{
    zo::debug::DebugMenu::Add(GetMenuPath() + u"Load/" + name, [this, name] { TrackLayerLoad(name); });
}

void TrackPreviewLayerEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    zo::debug::DebugMenu::Remove(path + u"Load");
}

void TrackPreviewLayerEditor::TrackLayerLoad(const zo::String& name)
{
    auto task = std::make_shared<layers::debug::TrackPreviewLayerLoaderTask>(zo::Path::Join(m_Directory, name));
    // Not a race: no race tips and no tap to continue; the preview follows the load at once.
    auto screen = std::make_shared<layers::LoadingScreenLayer>(task, true);
    auto fade = std::make_shared<general::ui::FadeLayer>();
    m_Stack.Push(fade);
    fade->StartFade(screen, true);
}

} // namespace debug
} // namespace velmor
