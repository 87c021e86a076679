#pragma once
// Type editors expose one game object (a career, a car, the cameras, the physics world, a
// rigid body, a spline, a track preview) as a group of debug-menu items under a menu path and
// remove them again. Game code makes an editor, hands it to the editor registry
// (DebugMenuManager) with a path, and later removes it by path or clears the registry.
//
// Item paths are the editor's path with a suffix appended directly: a path that should be a
// branch ends with '/'.
//
// The items an editor registers point at it and at its object: it removes them when it leaves
// the menu, and every editor's destructor removes them too if it is still in the menu (the
// registry's shutdown drops editors without taking them out).

#include "zo/String.h"

namespace velmor {
namespace debug {

class TypeEditor
{
public:
    virtual ~TypeEditor() = default;

    // Stores the path and registers the items under it.
    void AddToDebugMenu(const zo::String& path);
    // Removes the items registered under the stored path, whether or not it is in the menu;
    // the path stays stored.
    void RemoveFromDebugMenu();
    const zo::String& GetMenuPath() const { return m_MenuPath; }
    bool IsAdded() const { return m_Added; }

protected:
    virtual void OnAddedToDebugMenu(const zo::String& path) = 0;
    virtual void OnRemovedFromDebugMenu(const zo::String& path) = 0;
    // For the destructors of the concrete editors: takes the items out if still in.
    void RemoveIfAdded();

private:
    zo::String m_MenuPath;
    bool m_Added = false;
};

} // namespace debug
} // namespace velmor
