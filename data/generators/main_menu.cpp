// The 3D main menu's backdrop: the road model and the front-end scene's description (three
// road pieces of 256 m laid end to end along +z, which the menu scrolls), and the camera model
// whose look-from and look-at nodes the menu's camera follows and whose two car joints place the
// cop car (left) and the racer car (right). The camera model's clips are records beside it
// (data/published/models/cameras/camera_intro.json); every clip is a stretch of one timeline
// on which the look-from node moves between the menu's shots. Over it all a clear afternoon's
// sky, a dome just inside the front-end camera's far clip (300 m), with the sun ahead where the
// road runs and far hills along the horizon; the grass runs out to the dome.

#include "ModelFiles.h"
#include "ObjectDatabaseDescription.h"
#include "TrackPlace.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"


#include <array>
#include <cstdio>

namespace {

const char* kRoadModel = "/published/scenes/main_menu.m3g";
const char* kSkyTexture = "/published/textures/scenes/main_menu_sky.m3g";
using D = Description;
constexpr double kPieceLength = 256.0;
// Inside the front-end camera's far clip of 300 m: the road beyond it ends at the dome's horizon.
constexpr double kSkyRadius = 280.0;

// The sky of a clear afternoon, as the coast's by day: blue overhead, a pale haze at the
// horizon, the sun high ahead and a few clouds; no stars. (Only its sky colours are used.)
const place::Variant kAfternoon{"day", {200, 210, 225}, 180, 480, {255, 255, 255}, false, {1.0, 1.0, 1.0},
                                0x3C78D2, 0xC8D2E1, 0xFFF6D8, 0.5, 0.2, false, {255, 255, 245}};

int MeshComponent(D& d, const std::string& mesh)
{
    return d.Component("MeshComponent", {D::RefField("VertexBuffer", d.Asset(kRoadModel, mesh + "/vertices")),
                                         D::RefField("IndexBuffers", d.Refs({d.Asset(kRoadModel, mesh + "/indices")})),
                                         D::RefField("Appearances", d.Refs({d.Asset(kRoadModel, mesh + "/" + mesh + "_look")}))});
}

bool WriteScene(const std::filesystem::path& file)
{
    D d;
    std::vector<int> roads;
    for (int i = 0; i < 3; ++i)
        roads.push_back(d.Actor("road_" + std::to_string(i + 1), {d.Transform(0, 0, kPieceLength * i)},
                                {d.Actor("road", {d.Transform(0, 0, 0), MeshComponent(d, "road")}),
                                 d.Actor("verge", {d.Transform(0, 0, 0), MeshComponent(d, "verge")}),
                                 d.Actor("line", {d.Transform(0, 0, 0), MeshComponent(d, "line")})}));
    // The sky dome's component draws it behind everything, unfogged.
    const int sky = d.Actor("skydome", {d.Transform(0, 0, 0), d.Component("SkydomeComponent", {})},
                            {d.Actor("dome", {d.Transform(0, 0, 0), MeshComponent(d, "sky")})});
    std::vector<int> actors = roads;
    actors.push_back(sky);
    const int data = d.Object({D::RefField("actors", d.Refs(actors))});
    d.SetRoot({D::RefField("asset", d.Struct("Asset", {D::RefField("data", data)}))});
    return d.Write(file);
}

midp::ReferenceCountedPointer<m3g::Node> Named(m3g::Group& parent, const char16_t* name, float x, float y, float z)
{
    midp::ReferenceCountedPointer<m3g::Node> node(new m3g::Group());
    node->m_Name = name;
    node->SetTranslation(x, y, z);
    parent.AddChild(node.get());
    return node;
}

// The look-from node's shots, one key at the first frame of each block of the timeline
// (40 ms a frame): the loops sit behind the cars, the transitions swing round them.
m3g::AnimationTrack* LookFromTrack()
{
    const std::vector<std::pair<int, std::array<float, 3>>> keys{
        {0, {0.0f, 3.0f, -9.0f}},    {3960, {1.5f, 3.5f, -9.5f}}, // the main menu's loop
        {4000, {-1.5f, 2.5f, -8.0f}}, {7960, {1.5f, 2.5f, -8.0f}}, // the career select's loop
        {8000, {0.0f, 3.0f, -9.0f}},  {20000, {0.0f, 6.0f, -12.0f}}, // the transitions
    };
    auto* sequence = new m3g::KeyframeSequence(int(keys.size()), 3, m3g::KeyframeSequence::LINEAR);
    sequence->SetRepeatMode(m3g::KeyframeSequence::CONSTANT);
    for (size_t i = 0; i < keys.size(); ++i)
        sequence->SetKeyframe(int(i), keys[i].first, keys[i].second.data());
    auto* controller = new m3g::AnimationController();
    controller->m_Name = u"timeline";
    auto* track = new m3g::AnimationTrack(sequence, m3g::AnimationTrack::TRANSLATION);
    track->SetController(controller);
    return track;
}

bool Run(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    // Road, grass and centre line of one piece, 256 m long around its actor.
    midp::ReferenceCountedPointer<m3g::Group> road(new m3g::Group());
    road->AddChild(BoxMesh("road", 0, -0.05f, 0, 7.0f, 0.05f, 128.0f, 0xFF505458).get());
    road->AddChild(BoxMesh("verge", 0, -0.15f, 0, float(kSkyRadius), 0.05f, 128.0f, 0xFF3C7A32).get());
    road->AddChild(BoxMesh("line", 0, 0.005f, 0, 0.15f, 0.01f, 128.0f, 0xFFF0F0F0).get());
    road->AddChild(place::MakeMesh("sky", place::SkyData(kSkyRadius), kSkyTexture, true).get());

    midp::ReferenceCountedPointer<m3g::Group> camera(new m3g::Group());
    camera->m_Name = u"camera_intro";
    Named(*camera, u"Look_from", 0.0f, 3.0f, -9.0f)->AddAnimationTrack(LookFromTrack());
    Named(*camera, u"Look_at", 0.0f, 0.8f, 0.0f);
    // The camera looks along +z, so the world's +x is the left of the screen: the cop car
    // stands under the career choice's "COP" on the left, the racer's under "RACER".
    Named(*camera, u"J_car_cop_root", 2.2f, 0.0f, 0.0f);
    Named(*camera, u"J_car_racer_root", -2.2f, 0.0f, 0.0f);

    return place::WriteTexture(root, kSkyTexture, place::SkyPicture(kAfternoon, 2)) &&
           WriteModel(root / "published/scenes/main_menu.m3g", {road.get()}) &&
           WriteModel(root / "published/models/cameras/camera_intro.m3g", {camera.get()}) &&
           WriteScene(descriptions / "main_menu.scene.json");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: main_menu <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    if (!Run(argv[1], argv[2])) {
        std::fprintf(stderr, "main_menu: writing failed\n");
        return 1;
    }
    return 0;
}
