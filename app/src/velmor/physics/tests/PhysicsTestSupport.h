#pragma once
// Helpers of the physics tests: boxes made in code, the authored bodies prefab with the ground
// model file it names (written through the model-file writer into a folder mounted at
// "/physfix"), a listener that notes collision events, and a capture of the physics log.

#include "general/components/EventsComponent.h"
#include "general/rendering/tests/MeshBuilders.h"
#include "general/tests/LogCapture.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/Log.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/IEventListener.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/PosixFileSystem.h"
#include "zo/tests/TempDirectory.h"
#include "zo/VFS.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "velmor/physics/tests/BoxActor.h"

#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <vector>

namespace velmor::physics::test {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

template <class T>
component_ptr<T> Get(const std::shared_ptr<Actor>& actor)
{
    return component_ptr<T>(actor->GetComponent(T::Type()));
}

// An actor in the scene with one body of one box collider, placed at position.
inline std::shared_ptr<Actor> MakeBox(zo::componentsold::Scene& scene, const char16_t* name, float mass, int group,
                                      const Vector3& halfExtents, const Vector3& position)
{
    auto [actor, body] = MakeBoxActor(name, mass, halfExtents);
    body->SetCollisionGroup(static_cast<int16_t>(group));
    actor->GetTransformComponent()->SetLocalPosition(position);
    scene.AddRootActor(actor);
    return actor;
}

// Notes every collision event of one actor as "<name>:enter|stay|exit:<other>".
class CollisionJournal : public zo::IEventListener
{
public:
    CollisionJournal(std::vector<std::string>& lines, const std::shared_ptr<Actor>& actor)
        : m_Lines(lines), m_Name(zo::StringToStdString(actor->GetName()))
    {
        Get<general::components::EventsComponent>(actor)->RegisterEvent(this);
    }

    bool OnEvent(const zo::Event& event) override
    {
        const CollisionInfo* info = nullptr;
        std::string kind;
        if (auto* enter = dynamic_cast<const OnCollisionEnterEvent*>(&event))
            info = &enter->info, kind = "enter";
        else if (auto* stay = dynamic_cast<const OnCollisionStayEvent*>(&event))
            info = &stay->info, kind = "stay";
        else if (auto* exit = dynamic_cast<const OnCollisionExitEvent*>(&event))
            info = &exit->info, kind = "exit";
        if (!info)
            return false;
        last = *info;
        Actor* other = info->other ? info->other->GetOwner() : nullptr;
        m_Lines.push_back(m_Name + ":" + kind + ":" + (other ? zo::StringToStdString(other->GetName()) : "?"));
        return false;
    }

    CollisionInfo last;

private:
    std::vector<std::string>& m_Lines;
    std::string m_Name;
};

// The physics error and warning lines while it lives.
class PhysicsLogCapture : public general::test::LogCapture
{
public:
    PhysicsLogCapture() : LogCapture(warn, error) {}
};

// The ground of the bodies prefab: a 40 m square at y = 0, the road half (x < 0) wound
// anticlockwise seen from above, the verge half (x > 0) clockwise.
inline zo::m3g::ObjectList GroundModel()
{
    return general::test::GroupedModel(general::test::TriangleMesh(
        u"ground", {{-20, 0, -20}, {0, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {0, 0, 20}, {20, 0, 20}},
        {{0, 3, 4, 0, 4, 1}, {1, 5, 4, 1, 2, 5}}));
}

// The authored prefab file and its model file, mounted once for the process.
class Fixtures
{
public:
    static Fixtures& Get()
    {
        static Fixtures fixtures;
        return fixtures;
    }

    // The named prefab of the bodies file, unattached; empty without the authored file.
    std::shared_ptr<Actor> Load(const char16_t* prefab)
    {
#ifdef VELMOR_PHYSICS_FIXTURES
        return zo::componentsold::SceneDeserializer::DeserializePrefab(u"/physdata/bodies.prefabs.sb", prefab, cache, {});
#else
        (void)prefab;
        return {};
#endif
    }

    zo::m3g::ObjectCache cache;

private:
    Fixtures()
    {
        zo::componentsold::RegisterEngineComponentTypes();
        RegisterPhysicsComponentTypes();
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(directory.path().c_str()),
                                 u"/physfix");
#ifdef VELMOR_PHYSICS_FIXTURES
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_PHYSICS_FIXTURES),
                                 u"/physdata");
#endif
        zo::m3g::ModelWriter writer;
        EXPECT_TRUE(writer.Write(GroundModel(), u"/physfix/ground.m3g"));
    }

    zo::test::TempDirectory directory;
};

} // namespace velmor::physics::test
