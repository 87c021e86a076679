// The record readers of the resettable and scene-graph components.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/serialization/Database.h"

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/midp/array.h"

namespace zo {
namespace componentsold {

using serialization::Object;

// Reads nothing from the record: the data comes from the actor this component sits on. What is
// saved therefore depends on which components have loaded by now, which the deserialize priority
// decides.
void ResettableComponent::LoadData(ISceneLookup& lookup, const Object&)
{
    SaveComponentData(lookup, GetActor());
}

namespace m3g {

// Builds a new mesh from references to shared buffers and appearances. Index buffers and
// appearances are parallel lists, with entry i of each describing submesh i.
void MeshComponent::LoadData(ISceneLookup& lookup, const Object& record)
{
    AssetCollection* assets = lookup.GetAssetCollection();
    if (!assets)
        return;
    const AssetCollection::ObjectPtr vertices = assets->GetM3GObject(record.Get<Object>(u"VertexBuffer"));
    const AssetCollection::ObjectList indices = assets->GetM3GObjectArray(record.Get<serialization::Array>(u"IndexBuffers"));
    const AssetCollection::ObjectList appearances =
        assets->GetM3GObjectArray(record.Get<serialization::Array>(u"Appearances"));
    // The lists keep the objects alive while the mesh takes its own references.
    midp::array<::m3g::IndexBuffer*> indexBuffers(static_cast<int>(indices.size()));
    // An object that was not found or has another type becomes null in its own slot; leaving it
    // out would shift the later buffers to the wrong submesh.
    for (size_t i = 0; i < indices.size(); ++i)
        indexBuffers[static_cast<int>(i)] = dynamic_cast<::m3g::IndexBuffer*>(indices[i].get());
    midp::array<::m3g::Appearance*> appearanceList(static_cast<int>(appearances.size()));
    for (size_t i = 0; i < appearances.size(); ++i)
        appearanceList[static_cast<int>(i)] = dynamic_cast<::m3g::Appearance*>(appearances[i].get());
    SetMesh(midp::ReferenceCountedPointer<::m3g::Mesh>(
        new ::m3g::Mesh(dynamic_cast<::m3g::VertexBuffer*>(vertices.get()), indexBuffers, appearanceList)));
}

// Makes an empty group that moves like a named object of a model file: it takes over the object's
// transform and animation tracks, but none of its children.
void GroupComponent::LoadData(ISceneLookup& lookup, const Object& record)
{
    const String groupName = record.Get<String>(u"GroupName");
    const String fileName = record.Get<String>(u"FileName");
    if (groupName.empty() || fileName.empty() || !lookup.GetAssetCollection())
        return;
    // The name in the record gets a leading slash here, then the request takes the same path as
    // any other, including the collection's filter and its table of loaded files.
    const AssetCollection::ObjectPtr object = lookup.GetAssetCollection()->GetM3GObject(u"/" + fileName, groupName);
    // The object is expected to be a transformable; anything else gives no group.
    auto* source = dynamic_cast<::m3g::Transformable*>(object.get());
    if (!source)
        return;
    midp::ReferenceCountedPointer<::m3g::Group> made(new ::m3g::Group());
    ::m3g::Transform composite;
    // The composite folds the source's translation, orientation, scale and matrix into one
    // transform, so the new group starts in the same local pose.
    source->GetCompositeTransform(&composite);
    made->SetTransformTo(composite);
    // The same tracks, shared with every other user of the model file, all looping.
    for (int i = 0; i < source->GetAnimationTrackCount(); ++i)
    {
        ::m3g::AnimationTrack* track = source->GetAnimationTrack(i);
        made->AddAnimationTrack(track);
        // The repeat mode is a property of the keyframe sequence, not of the track, so setting it
        // here changes playback for each track that uses the sequence.
        if (track && track->GetKeyframeSequence())
            track->GetKeyframeSequence()->SetRepeatMode(::m3g::KeyframeSequence::LOOP);
    }
    SetGroup(made);
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
