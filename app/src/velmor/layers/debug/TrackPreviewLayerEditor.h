#pragma once
// The developer menu's track list: one command per track file of a folder ("<path>Load/<file>";
// a sub-folder lists its track scenes as "<path>Load/<folder>/<file>"), each opening the track
// preview behind a fade and a loading screen on the editor's layer stack. The application
// registers it over "/published/tracks/" under "Track/".
//
// Main thread.

#include "velmor/debug/TypeEditor.h"
#include "zo/Forward.h"
#include "zo/String.h"

namespace velmor {
namespace debug {

class TrackPreviewLayerEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kTrackFolder = u"/published/tracks/";
    static constexpr const char16_t* kMenuPath = u"Track/";
    static constexpr const char16_t* kSceneSuffix = u".scene.sb";

    // The stack is not owned; it outlives the editor (the application's).
    TrackPreviewLayerEditor(zo::LayerStack& stack, const zo::String& directory);
    ~TrackPreviewLayerEditor() override;

    // The command "<path>Load/<name>".
    void AddTrackToDebugMenu(const zo::String& name);
    // The preview of the file <directory>/<name>: a black fade brings in the loading screen,
    // which brings in the preview once the track has loaded.
    void TrackLayerLoad(const zo::String& name);

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    zo::String m_Directory;
    zo::LayerStack& m_Stack;
};

} // namespace debug
} // namespace velmor
