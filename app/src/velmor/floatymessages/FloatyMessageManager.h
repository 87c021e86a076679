#pragma once
// Texts anchored in the 3D world and drawn on the screen through the camera's view-projection:
// the manager keeps the live ones oldest first, ages them every frame and drops each as soon
// as it reports itself finished. The game's UI layer owns one, updates it from its update and
// draws it inside a pushed sprite appearance with alpha blending. What kinds of message exist
// and who adds them is up to their makers; an empty manager is a valid state. Main thread.

#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>
#include <Vectormath/Aos.h>

#include <list>

namespace zo {
class IFont;
class SpriteGraphics;
} // namespace zo

namespace velmor {
namespace floatymessages {

class FloatyMessage
{
public:
    virtual ~FloatyMessage() = default;

    virtual void Update(const zo::Timestep& step) = 0;
    // At the message's world anchor projected to the screen.
    virtual void Draw(zo::SpriteGraphics& graphics, const Vectormath::Aos::Matrix4& viewProjection) = 0;
    virtual bool IsFinished() const = 0;

    // The message's own font; empty for the manager's default.
    std::shared_ptr<zo::IFont> m_font;
};

class FloatyMessageManager
{
public:
    // The default font is 28.8 units on the top device tier (2), else 18.
    FloatyMessageManager();
    ~FloatyMessageManager();

    void Add(const std::shared_ptr<FloatyMessage>& message) { m_floatyMessages.push_back(message); }
    // Each message ages, then a finished one goes at once.
    void OnUpdate(const zo::Timestep& step);
    // Each message in its own font, or the default one.
    void OnDraw(zo::SpriteGraphics& graphics, const Vectormath::Aos::Matrix4& viewProjection);

    size_t GetCount() const { return m_floatyMessages.size(); }
    const std::shared_ptr<zo::IFont>& GetDefaultFont() const { return m_defaultFont; }

private:
    std::list<std::shared_ptr<FloatyMessage>> m_floatyMessages; // oldest first
    std::shared_ptr<zo::IFont> m_defaultFont;
};

} // namespace floatymessages
} // namespace velmor
