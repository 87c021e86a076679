// A fly-over of a track at one time of day, as the player sees it from the chase camera: the
// track and its variant loaded as an event loads them, drawn through the race layer by GL ES 1.1
// on a headless surface, once behind the start line and once in the middle of every piece
// (the shortcut included), each frame written as a PPM picture.
//
//   velmor_flyover DATA-ROOT TRACK-SCENE VARIANT OUTPUT-FOLDER [WxH]
//
// for example velmor_flyover build/data /published/tracks/desert/desert.scene.sb
// /published/environments/desert_night.prefabs.sb out/desert_night. The frames are named
// NN_<piece>.ppm in the order of the track's pieces (00_start first). scripts/gallery.sh makes
// contact sheets of them.

#include "general/components/GeneralComponentTypes.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackComponentTypes.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using namespace velmor;
using TrackSplineNodeRef = std::shared_ptr<track::TrackSplineNode>;

// The chase camera's place: this far behind and above the point it follows, looking at a point
// this far ahead of it.
constexpr float kBehind = 8.0f;
constexpr float kAbove = 3.0f;
constexpr float kAhead = 20.0f;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "velmor_flyover: %s\n", message.c_str());
    return 1;
}

Vector3 Level(const Vector3& v)
{
    const Vector3 flat(v.getX(), 0.0f, v.getZ());
    const float length = Vectormath::Aos::length(flat);
    return length > 0.0f ? flat / length : Vector3(1.0f, 0.0f, 0.0f);
}

bool WritePicture(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height)
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.write(reinterpret_cast<const char*>(&rgba[(size_t(y) * width + x) * 4]), 3);
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6)
    {
        std::fprintf(stderr, "usage: velmor_flyover DATA-ROOT TRACK-SCENE VARIANT OUTPUT-FOLDER [WxH]\n");
        return 2;
    }
    int width = 480, height = 320;
    if (argc == 6 && std::sscanf(argv[5], "%dx%d", &width, &height) != 2)
        return Fail("the size is WxH, for example 480x320");
    const zo::String scenePath = zo::StringFromCString(argv[2]), variantPath = zo::StringFromCString(argv[3]);
    const std::filesystem::path output = argv[4];
    std::filesystem::create_directories(output);

    zo::componentsold::RegisterEngineComponentTypes();
    general::components::RegisterGeneralComponentTypes();
    physics::RegisterPhysicsComponentTypes();
    track::RegisterTrackComponentTypes();
    zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(argv[1]), u"/");

    plat::GLSurface surface;
    if (!surface.create(plat::GLApi::ES1, width, height))
        return Fail("no GL ES 1.1 surface: " + surface.lastError());
    auto gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
    zo::gles::Init(1, gl.get());
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> renderer(new ::m3g::OpenGLESRenderer());
    renderer->SetDefaultTarget(surface.defaultFramebuffer(), width, height);

    int written = 0;
    {
        // As the event loader does: the variant first, its texture names filtering every
        // texture the track then reads.
        zo::m3g::ObjectCache cache;
        const std::shared_ptr<zo::componentsold::Actor> variantActor =
            zo::componentsold::SceneDeserializer::DeserializePrefab(variantPath, u"root", cache, {});
        zo::componentsold::component_ptr<track::EnvironmentVariantComponent> variant;
        if (variantActor)
            variant = zo::componentsold::component_ptr<track::EnvironmentVariantComponent>(
                variantActor->GetComponent(track::EnvironmentVariantComponent::Type()));
        if (!variant)
            return Fail(std::string(argv[3]) + " has no environment variant");
        cache.textureFilenameFilter = [variant](zo::String& name) { variant->FilterTextureFilename(name); };
        std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
            zo::componentsold::SceneDeserializer::NewInstance(scenePath, cache);
        track::TrackLoader::Result result;
        if (deserializer)
            result = track::TrackLoaderSB().Load(*deserializer);
        if (!result.track)
            return Fail(std::string(argv[2]) + " did not load");
        auto scene = std::make_shared<layers::VLMScene>();
        scene->SetEnvironmentVariant(variant);
        scene->SetTrack(result, variantPath);
        layers::RaceLayer layer(scene);

        // The places: behind the start line, then the middle of every piece.
        struct Shot
        {
            std::string name;
            Vector3 point, direction;
        };
        std::vector<Shot> shots;
        for (const auto& piece : result.track->GetTrackPieces())
        {
            if (!piece || piece->GetSplines().empty() || !piece->GetSplines().front())
                continue;
            const auto& nodes = piece->GetSplines().front()->GetNodes();
            if (nodes.empty() || !nodes.front().node || !nodes[nodes.size() / 2].node)
                continue;
            const std::string name = zo::StringToStdString(piece->GetActor()->GetName());
            if (piece == result.startPiece)
                shots.insert(shots.begin(), Shot{"start", nodes.front().node->Position, Level(nodes.front().node->Tangent)});
            const TrackSplineNodeRef middle = nodes[nodes.size() / 2].node;
            shots.push_back(Shot{name, middle->Position, Level(middle->Tangent)});
        }

        const Matrix4 projection = Matrix4::perspective(60.0f * 3.14159265f / 180.0f, float(width) / float(height), 0.5f, 1500.0f);
        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(0xFF000000u));
        std::vector<uint8_t> pixels;
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const Shot& shot = shots[i];
            const Vector3 eye = shot.point - kBehind * shot.direction + Vector3(0.0f, kAbove, 0.0f);
            const Vector3 target = shot.point + kAhead * shot.direction + Vector3(0.0f, 1.0f, 0.0f);
            const Matrix4 world = inverse(Matrix4::lookAt(Point3(eye), Point3(target), Vector3(0.0f, 1.0f, 0.0f)));
            scene->UpdateTrackView(world, projection * inverse(world));
            // Twice: the first draw of a frame uploads the textures it meets.
            for (int pass = 0; pass < 2; ++pass)
            {
                renderer->Bind(nullptr);
                renderer->Clear(clear.get());
                renderer->SetCamera({}, projection, world, inverse(world));
                layer.OnDraw(renderer);
                renderer->Release();
            }
            pixels.clear();
            if (!surface.readPixels(pixels))
                return Fail("the frame could not be read back");
            char number[16];
            std::snprintf(number, sizeof number, "%02zu", i);
            if (!WritePicture(output / (std::string(number) + "_" + shot.name + ".ppm"), pixels, width, height))
                return Fail("cannot write to " + output.string());
            ++written;
        }
    }
    renderer.reset();
    zo::gles::Init(1, nullptr);
    std::printf("%s: %d frames in %s\n", argv[3], written, output.string().c_str());
    return written > 0 ? 0 : 1;
}
