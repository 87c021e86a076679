// The event cameras' cutscene model "/published/models/cameras/camera_events.m3g": the camera
// rig ("Look_from", "Look_at") and the racer's locator ("racer_locator"), animated by the clips
// that "/published/models/cameras/camera_events.bin" names. The race intro
// ("CAMERA_EVENTINTRO_RACE", four seconds) swings the eye from ahead of the grid, low and to
// the side, round to behind it, looking at the grid's front row. The cutscene stands with its
// Z axis along the track and its origin on the start line.

#include "zo/String.h"
#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct Key
{
    int milliseconds;
    float x, y, z;
};

// The controller of a clip: the animation player drives it by the name "AC_" + the clip.
m3g::AnimationController* Controller(const char16_t* clip)
{
    auto* controller = new m3g::AnimationController();
    controller->m_Name = zo::String(u"AC_") + clip;
    return controller;
}

// A translation track of the keys under the clip's controller.
void Animate(m3g::Node& node, m3g::AnimationController* controller, const std::vector<Key>& keys)
{
    auto* sequence = new m3g::KeyframeSequence(int(keys.size()), 3, m3g::KeyframeSequence::LINEAR);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const float value[3] = {keys[i].x, keys[i].y, keys[i].z};
        sequence->SetKeyframe(int(i), keys[i].milliseconds, value);
    }
    sequence->SetDuration(keys.back().milliseconds);
    auto* track = new m3g::AnimationTrack(sequence, m3g::AnimationTrack::TRANSLATION);
    track->SetController(controller);
    node.AddAnimationTrack(track);
}

m3g::Group* Node(m3g::Group& parent, const char16_t* name)
{
    auto* node = new m3g::Group();
    node->m_Name = name;
    parent.AddChild(node);
    return node;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: camera_events <data root>\n");
        return 2;
    }
    midp::ReferenceCountedPointer<m3g::Group> root(new m3g::Group());
    root->m_Name = u"camera_events";
    m3g::Group* eye = Node(*root, u"Look_from");
    m3g::Group* target = Node(*root, u"Look_at");
    m3g::Group* racer = Node(*root, u"racer_locator");
    (void)racer;
    m3g::AnimationController* race = Controller(u"CAMERA_EVENTINTRO_RACE");
    Animate(*eye, race, {{0, 6.0f, 2.0f, 25.0f}, {2000, 9.0f, 4.0f, 0.0f}, {4000, 1.5f, 2.5f, -14.0f}});
    Animate(*target, race, {{0, 0.0f, 0.5f, 0.0f}, {4000, 0.0f, 0.5f, 8.0f}});

    zo::m3g::ObjectList list{boost::intrusive_ptr<m3g::Object3D>(root.get())};
    std::vector<uint8_t> bytes;
    if (!zo::m3g::ModelWriter().Write(list, bytes))
        return 1;
    const std::filesystem::path file = std::filesystem::path(argv[1]) / "published/models/cameras/camera_events.m3g";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
