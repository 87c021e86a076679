/*
 * Turns a graph of scene objects into the bytes of a model file. Collect walks the graph depth
 * first and puts each object after everything it refers to, because a record can name earlier
 * table entries only. It gives out the table indices on the way. Write then builds the header
 * section and calls WriteRecord for the objects in that order, grouped into sections, while
 * IndexOf turns pointers into the collected indices. Dependencies and WriteRecord have to agree: a
 * reference that Dependencies leaves out is written as null, without an error. The bytes are
 * finished in memory before they reach a stream.
 */
#include "zo/m3g/ModelWriter.h"

#include "zo/IOutputStream.h"
#include "zo/VFS.h"
#include "zo/m3g/ModelFileBuilder.h"
#include "zo/m3g/ModelLog.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <cstring>
#include <limits>
#include <string>

namespace zo {
namespace m3g {

namespace {

namespace cid = ::m3g::classid;

// The class ids the reader never builds: references to them are written as null.
bool IsDropped(int classID)
{
    // Collect passes over these classes without giving them an index, so IndexOf answers 0 for
    // them and the objects that use them can still be written.
    return classID == cid::BACKGROUND || classID == cid::FOG || classID == 13; // 13: material
}

// Where the header sits in the table; the first object record follows it.
constexpr int kHeaderIndex = 1;

// The upper limit for what goes out through Int16: animation target, animation and sequence
// counts, name lengths and vertex counts.
constexpr int kMaxInt16 = std::numeric_limits<int16_t>::max();

// One user parameter as it goes into a record: the id, then the byte count, then the bytes
// unchanged.
struct UserParameter
{
    int id;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> FloatBytes(const float* values, int count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
    std::memcpy(bytes.data(), values, bytes.size());
    return bytes;
}

} // namespace

ModelWriter::ModelWriter() = default;

ModelWriter::ModelWriter(const Options& options) : m_Options(options)
{
}

// Returns false so that a caller can end with "return Fail(...)". While m_Failed stays set, later
// messages are not logged, so the log shows the first cause; the Write that builds the bytes
// clears it.
bool ModelWriter::Fail(const std::string& what)
{
    if (!m_Failed)
        LogLine(error, "model writer: " + what);
    m_Failed = true;
    return false;
}

// Gives 0, the null entry, for a null pointer, for an object that was not collected and for one
// still marked -1.
int ModelWriter::IndexOf(const ::m3g::Object3D* object) const
{
    if (object == nullptr)
        return 0;
    auto found = m_Indices.find(object);
    return found == m_Indices.end() || found->second < 0 ? 0 : found->second;
}

// Lists the objects whose indices the record of this object will hold, so that Collect can place
// them first. The same object may be listed more than once; Collect skips the repeats. A reference
// added to WriteRecord needs its counterpart here. Returns false for a class that has no record.
bool ModelWriter::Dependencies(::m3g::Object3D* object, std::vector<::m3g::Object3D*>& out)
{
    auto add = [&out](::m3g::Object3D* dependency) {
        if (dependency != nullptr)
            out.push_back(dependency);
    };
    for (int i = 0; i < object->GetAnimationTrackCount(); ++i)
        add(object->GetAnimationTrack(i));
    if (auto* node = dynamic_cast<::m3g::Node*>(object))
    {
        // Animation targets count as references like any other. A node whose group targets the
        // node itself, or an object that leads back to it, therefore ends in the cycle error in
        // Collect.
        if (const ::m3g::AnimationGroup* group = node->GetAnimationGroup())
        {
            for (int i = 0; i < group->GetTargetCount(); ++i)
                add(group->GetTarget(i).m_Object);
            if (group->GetAnimationMap())
            {
                for (const auto& entry : *group->GetAnimationMap())
                {
                    for (int j = 0; j < entry.second.GetKeyframeSequenceCount(); ++j)
                        add(entry.second.GetKeyframeSequence(j));
                }
            }
        }
    }
    // The casts below are static, so they rely on the class id naming the object's real class.
    switch (object->GetM3GUniqueClassID())
    {
    case cid::WORLD:
    case cid::GROUP:
    {
        auto* group = static_cast<::m3g::Group*>(object);
        for (int i = 0; i < group->GetChildCount(); ++i)
            add(group->GetChild(i));
        // The active camera may sit outside the world's children. Listing it here gives it a
        // record in that case as well; if it is a child, it already has one.
        if (object->GetM3GUniqueClassID() == cid::WORLD)
            add(static_cast<::m3g::World*>(object)->GetActiveCamera());
        break;
    }
    case cid::MESH:
    case cid::SKINNED_MESH:
    {
        auto* mesh = static_cast<::m3g::Mesh*>(object);
        add(mesh->GetVertexBuffer());
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
            add(mesh->GetSubmesh(i));
        if (object->GetM3GUniqueClassID() == cid::SKINNED_MESH)
        {
            auto* skinned = static_cast<::m3g::SkinnedMesh*>(object);
            // The skeleton comes before the bones, so bones that are nodes below it have their
            // indices by the time the palette is walked.
            add(skinned->GetSkeleton());
            add(skinned->GetSkinIndices());
            add(skinned->GetSkinWeights());
            for (int i = 0; i < skinned->GetBonePaletteSize(); ++i)
                add(skinned->GetBone(i).m_Node.get());
        }
        break;
    }
    case cid::SUBMESH:
    {
        auto* submesh = static_cast<::m3g::Submesh*>(object);
        add(submesh->GetIndexBuffer());
        add(submesh->GetAppearance());
        break;
    }
    case cid::APPEARANCE:
    {
        auto* appearance = static_cast<::m3g::Appearance*>(object);
        add(appearance->GetCompositingMode());
        add(appearance->GetPolygonMode());
        for (int i = 0; i < ::m3g::Appearance::TEXTURE_UNITS; ++i)
            add(appearance->GetTexture(i));
        break;
    }
    case cid::TEXTURE_2D: add(static_cast<::m3g::Texture2D*>(object)->GetImage()); break;
    case cid::VERTEX_BUFFER:
    {
        auto* buffer = static_cast<::m3g::VertexBuffer*>(object);
        // The arrays alone matter here; WriteRecord asks again for the scale and bias that go with
        // them.
        add(buffer->GetPositions(nullptr));
        add(buffer->GetNormals());
        add(buffer->GetColors());
        for (int i = 0; i < ::m3g::VertexBuffer::TEXTURE_UNITS; ++i)
            add(buffer->GetTexCoords(i, nullptr));
        break;
    }
    case cid::ANIMATION_TRACK:
    {
        auto* track = static_cast<::m3g::AnimationTrack*>(object);
        add(track->GetKeyframeSequence());
        add(track->GetController());
        break;
    }
    // These classes refer to nothing beyond the tracks and the animation group already listed
    // above.
    case cid::CAMERA:
    case cid::COMPOSITING_MODE:
    case cid::POLYGON_MODE:
    case cid::IMAGE_2D:
    case cid::INDEX_BUFFER:
    case cid::TRIANGLE_STRIP_ARRAY:
    case cid::VERTEX_ARRAY:
    case cid::KEYFRAME_SEQUENCE:
    case cid::ANIMATION_CONTROLLER: break;
    default: return Fail("class " + std::to_string(object->GetM3GUniqueClassID()) + " has no model-file record");
    }
    return true;
}

// Places an object after its dependencies and gives it its table index. An object reached by
// several paths is written once. For a mesh with a vertex buffer that holds one vertex array and
// nothing else, the array gets index 2, the buffer 3 and the mesh 4. The recursion is as deep as
// the longest chain of references.
bool ModelWriter::Collect(::m3g::Object3D* object)
{
    if (IsDropped(object->GetM3GUniqueClassID()))
        return true;
    auto found = m_Indices.find(object);
    if (found != m_Indices.end())
    {
        // A negative index means the object's own dependencies are still being collected, so this
        // path has come back to where it started. No order could put both objects before each
        // other.
        if (found->second < 0)
            return Fail("objects refer to each other in a cycle");
        return true;
    }
    // The mark has to be set before the dependencies are visited, otherwise a cycle would recurse
    // without end.
    m_Indices[object] = -1;
    std::vector<::m3g::Object3D*> dependencies;
    if (!Dependencies(object, dependencies))
        return false;
    for (::m3g::Object3D* dependency : dependencies)
    {
        if (!Collect(dependency))
            return false;
    }
    m_Order.push_back(object);
    // The size is taken after the push, so the first object gets 1 + 1 = 2. This has to equal the
    // index BeginObject hands out, which holds as long as the header is the first record and
    // WriteRecord begins exactly one record for each object.
    m_Indices[object] = kHeaderIndex + static_cast<int>(m_Order.size());
    return true;
}

// Builds the whole file in memory. Null roots are skipped, and with no objects at all the result
// is the identifier and the header section. The caller's vector is replaced only after every
// record has been written, so a failure leaves it as it was.
bool ModelWriter::Write(const ObjectList& roots, std::vector<uint8_t>& out)
{
    // The order, the indices and the failure mark belong to one write. Entries of an earlier one,
    // including -1 marks left by a failed Collect, would corrupt the numbering.
    m_Order.clear();
    m_Indices.clear();
    m_Failed = false;
    for (const auto& root : roots)
    {
        if (root && !Collect(root.get()))
            return false;
    }

    ModelFileBuilder file(m_Options.identifier);
    file.Header();
    int inSection = 0;
    for (::m3g::Object3D* object : m_Order)
    {
        if (inSection == 0)
            file.BeginSection();
        if (!WriteRecord(object, file))
            return false;
        // With 2 records per section, 5 objects make sections of 2, 2 and 1 records. A setting of
        // 0 or less never matches the counter, so all objects then share one section.
        if (++inSection == m_Options.recordsPerSection)
        {
            file.EndSection();
            inSection = 0;
        }
    }
    // Closes the last section when it is not full. When the count came out even, the section is
    // already closed and none is open.
    if (inSection > 0)
        file.EndSection();
    out = std::move(file.GetBytes());
    return true;
}

// Nothing is sent to the stream until all the bytes exist, so an object that cannot be written
// leaves the stream untouched. Taking fewer bytes than offered counts as a failure, and there is
// no second attempt for the rest.
bool ModelWriter::Write(const ObjectList& roots, IOutputStream& out)
{
    std::vector<uint8_t> bytes;
    if (!Write(roots, bytes))
        return false;
    if (out.Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
        return Fail("the output stream took fewer bytes than written");
    out.Flush();
    return true;
}

bool ModelWriter::Write(const ObjectList& roots, const String& path)
{
    VFS* vfs = VFS::GetVFS();
    // Having no VFS and failing to open the path both leave the stream null and end in the same
    // error.
    std::unique_ptr<IOutputStream> stream = vfs != nullptr ? vfs->OpenOutputStream(path) : nullptr;
    if (!stream)
        return Fail("cannot open " + StringToStdString(path) + " for writing");
    return Write(roots, *stream);
}

namespace {

// The parts every record begins with.
class RecordWriter
{
public:
    // Both arguments are kept as references, so the builder and the function object have to
    // outlive this writer.
    RecordWriter(ModelFileBuilder& file, const std::function<int(const ::m3g::Object3D*)>& indexOf)
        : m_File(file), m_IndexOf(indexOf)
    {
    }

    void Reference(const ::m3g::Object3D* object) { m_File.ObjectIndex(m_IndexOf(object)); }

    // Writes the user id, the track references and the user parameters. The caller passes in own
    // the parameters it derives from fields of the object; they win over user data stored under
    // the same id, so no id goes out from both sources.
    void Object3D(const ::m3g::Object3D& object, const std::vector<UserParameter>& own = {})
    {
        m_File.Int32(object.m_UserID);
        m_File.Int32(object.GetAnimationTrackCount());
        for (int i = 0; i < object.GetAnimationTrackCount(); ++i)
            Reference(object.GetAnimationTrack(i));

        // The parameters are gathered first because their number precedes them in the file.
        std::vector<UserParameter> parameters;
        if (!object.m_Name.empty())
        {
            const std::string name = StringToStdString(object.m_Name);
            parameters.push_back({userparam::NAME, std::vector<uint8_t>(name.begin(), name.end())});
        }
        parameters.insert(parameters.end(), own.begin(), own.end());
        for (int key : object.GetUserDataKeys())
        {
            // With own holding id 600 and user data under 0, 600 and 7, only 7 is taken from the
            // user data. Id 0 is left to m_Name, even when that is empty.
            bool replaced = std::any_of(own.begin(), own.end(), [key](const UserParameter& p) { return p.id == key; });
            if (key == userparam::NAME || replaced)
                continue;
            MemoryBuffer buffer = object.GetUserData(key);
            parameters.push_back({key, std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize())});
        }
        m_File.Int32(static_cast<int32_t>(parameters.size()));
        for (const UserParameter& parameter : parameters)
        {
            m_File.Int32(parameter.id);
            m_File.Int32(static_cast<int32_t>(parameter.bytes.size()));
            m_File.Raw(parameter.bytes.data(), parameter.bytes.size());
        }
    }

    // Writes two optional parts, each behind a flag byte: translation, scale and rotation
    // together, then a general matrix. The flag is written even when its part is missing, since
    // the reader needs it to know what follows.
    void Transformable(const ::m3g::Transformable& object)
    {
        Object3D(object);
        float t[3], s[3], q[4];
        object.GetTranslation(t);
        object.GetScale(s);
        object.GetOrientationQuat(q);
        // The comparison is exact. A value that is only nearly the identity is written in full, so
        // nothing is rounded away.
        const bool identity = t[0] == 0 && t[1] == 0 && t[2] == 0 && s[0] == 1 && s[1] == 1 && s[2] == 1 &&
                              q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 1;
        m_File.Bool(!identity);
        if (!identity)
        {
            m_File.Floats(t, 3);
            m_File.Floats(s, 3);
            // The file holds an angle in degrees about an axis.
            const double w = std::clamp<double>(q[3], -1.0, 1.0);
            // The quaternion's w is the cosine of half the angle and its x, y, z are the axis
            // times the sine. For (0, 0, 0.7071, 0.7071) half is 45 degrees, which gives an angle
            // of 90 and the axis (0, 0, 1). The clamp above keeps a w slightly past 1 from turning
            // acos into NaN.
            const double half = std::acos(w);
            const double sine = std::sin(half);
            float axis[3] = {1.0f, 0.0f, 0.0f};
            // Near a sine of 0 the division would blow up. The angle is then about 0 or 360
            // degrees, where the axis makes no difference, so the x axis stays.
            if (sine > 1e-7)
            {
                for (int i = 0; i < 3; ++i)
                    axis[i] = static_cast<float>(q[i] / sine);
            }
            m_File.Float(static_cast<float>(2.0 * half * 180.0 / std::numbers::pi));
            m_File.Floats(axis, 3);
        }
        const ::m3g::Transform* general = object.GetTransform();
        m_File.Bool(general != nullptr);
        if (general)
        {
            float rowMajor[16];
            general->Get(rowMajor);
            m_File.Floats(rowMajor, 16);
        }
    }

    // Writes the part shared by groups, cameras and meshes. Returns false when a count or a name
    // is too long for its 16-bit field; the record is then half written, and the caller has to
    // fail the whole write.
    bool Node(const ::m3g::Node& node)
    {
        Transformable(node);
        m_File.Bool(node.IsRenderingEnabled());
        m_File.Bool(true); // picking: not kept
        const double alpha = std::clamp<double>(node.GetAlphaFactor(), 0.0, 1.0);
        // One byte holds the alpha factor in steps of 1/255. An alpha of 0.5 gives 127.5 and is
        // stored as 128. The clamp keeps the value within the byte.
        m_File.Byte(static_cast<uint8_t>(std::lround(alpha * 255.0)));
        m_File.Int32(node.GetScope());
        const ::m3g::AnimationGroup* group = node.GetAnimationGroup();
        m_File.Bool(group != nullptr);
        if (!group)
            return true;
        if (group->GetTargetCount() > kMaxInt16)
            return false;
        m_File.Int16(static_cast<int16_t>(group->GetTargetCount()));
        for (int i = 0; i < group->GetTargetCount(); ++i)
        {
            m_File.Int32(group->GetTarget(i).m_Property);
            Reference(group->GetTarget(i).m_Object);
        }
        // The names are copied and the animations only pointed to, so the map must not change
        // before the loop below ends.
        std::vector<std::pair<std::string, const ::m3g::Animation*>> animations;
        if (group->GetAnimationMap())
        {
            for (const auto& entry : *group->GetAnimationMap())
                animations.emplace_back(entry.first.c_str(), &entry.second);
        }
        // Pairs compare by name first, so the names go out in sorted order whatever order the map
        // is walked in.
        std::sort(animations.begin(), animations.end());
        if (animations.size() > static_cast<size_t>(kMaxInt16))
            return false;
        m_File.Int16(static_cast<int16_t>(animations.size()));
        for (const auto& [name, animation] : animations)
        {
            // Both lengths are checked before anything of this animation is written, as the casts
            // below would otherwise cut them to 16 bits.
            if (name.size() > static_cast<size_t>(kMaxInt16) || animation->GetKeyframeSequenceCount() > kMaxInt16)
                return false;
            m_File.Int16(static_cast<int16_t>(name.size()));
            m_File.Raw(name.data(), name.size());
            // The fields go out in the order the reader takes them: m_Value1 in four bytes, then
            // m_Value0 in one.
            m_File.Int32(animation->m_Value1);
            m_File.Int8(static_cast<int8_t>(animation->m_Value0));
            m_File.Int16(static_cast<int16_t>(animation->GetKeyframeSequenceCount()));
            for (int j = 0; j < animation->GetKeyframeSequenceCount(); ++j)
                Reference(animation->GetKeyframeSequence(j));
        }
        return true;
    }

    // The children keep their order, and the count covers all of them, so one without an index
    // would still take its place as a 0.
    void Group(const ::m3g::Group& group)
    {
        m_File.Int32(group.GetChildCount());
        for (int i = 0; i < group.GetChildCount(); ++i)
            Reference(group.GetChild(i));
    }

    void Mesh(const ::m3g::Mesh& mesh)
    {
        Reference(mesh.GetVertexBuffer());
        m_File.Int32(mesh.GetSubmeshCount());
        for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
            Reference(mesh.GetSubmesh(i));
    }

private:
    ModelFileBuilder& m_File;
    const std::function<int(const ::m3g::Object3D*)>& m_IndexOf;
};

// The bytes Commit reads for an image, rebuilt from its levels.
bool ImagePixels(const ::m3g::Image2D& image, std::vector<uint8_t>& pixels)
{
    // Fails when the levels are gone or hold too little. When no source bytes are needed, it
    // succeeds with an empty result, so the caller writes a length of 0.
    const int needed = image.GetCommitSourceSize(false);
    pixels.clear();
    if (needed == 0)
        return true;
    if (!image.HasMipMapData())
        return false;
    // The flags above the low byte do not change how a pixel is packed, so they are left out of
    // the comparison.
    const int low = image.GetFormat() & 0xFF;
    if (low == ::m3g::Image2D::RGB565)
    {
        // Back to 8-bit red, green and blue; packing them again gives the same 16 bits.
        const auto* packed = reinterpret_cast<const uint8_t*>(image.GetMipMapData(0));
        // Level 0 alone is used, at two bytes a pixel in and three bytes out.
        const int count = image.GetMipMapDataSize(0) / 2;
        pixels.resize(static_cast<size_t>(count) * 3);
        for (int p = 0; p < count; ++p)
        {
            uint16_t v;
            std::memcpy(&v, packed + 2 * p, 2);
            // Red has the top 5 bits, green the middle 6 and blue the low 5, each moved to the top
            // of its byte. 0xFFE0 becomes 248, 252, 0. The low bits stay 0, so cutting them off
            // again loses nothing.
            pixels[3 * p] = static_cast<uint8_t>((v >> 11) << 3);
            pixels[3 * p + 1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
            pixels[3 * p + 2] = static_cast<uint8_t>((v & 0x1F) << 3);
        }
        return true;
    }
    // Joins the levels from the largest on and stops once enough bytes are there. If 64 bytes are
    // needed and level 0 has 64, the smaller levels are not touched.
    for (int level = 0; level < image.GetNumMipMapLevels() && pixels.size() < static_cast<size_t>(needed); ++level)
    {
        const auto* data = reinterpret_cast<const uint8_t*>(image.GetMipMapData(level));
        if (data == nullptr)
            return false;
        pixels.insert(pixels.end(), data, data + image.GetMipMapDataSize(level));
    }
    if (pixels.size() < static_cast<size_t>(needed))
        return false;
    // The last level added may reach past the need, and the surplus is cut off so that the length
    // in the file is exact.
    pixels.resize(static_cast<size_t>(needed));
    return true;
}

} // namespace

// Writes one object as one record. The fields have no tags, so their order and widths are the
// format, and a change here needs the same change in Loader. On failure the record stays open and
// the bytes so far are useless; Write then gives up the whole file.
bool ModelWriter::WriteRecord(::m3g::Object3D* object, ModelFileBuilder& file)
{
    // This has to be a named std::function. RecordWriter keeps a reference to it, and a lambda
    // passed directly would be converted to a temporary that is gone after the constructor call.
    const std::function<int(const ::m3g::Object3D*)> indexOf = [this](const ::m3g::Object3D* o) { return IndexOf(o); };
    RecordWriter record(file, indexOf);
    const int classID = object->GetM3GUniqueClassID();
    switch (classID)
    {
    // Both classes share the layout of node and children; a world adds its camera and a background
    // reference.
    case cid::WORLD:
    case cid::GROUP:
    {
        file.BeginObject(classID == cid::WORLD ? record::WORLD : record::GROUP);
        auto* group = static_cast<::m3g::Group*>(object);
        if (!record.Node(*group))
            return Fail("an animation group too large for the format");
        record.Group(*group);
        if (classID == cid::WORLD)
        {
            record.Reference(static_cast<::m3g::World*>(object)->GetActiveCamera());
            file.ObjectIndex(0); // background: not read
        }
        break;
    }
    case cid::CAMERA:
    {
        file.BeginObject(record::CAMERA);
        auto* camera = static_cast<::m3g::Camera*>(object);
        if (!record.Node(*camera))
            return Fail("an animation group too large for the format");
        ::m3g::Transform projection;
        // One call gives both the matrix and the projection type. The type byte decides what the
        // reader expects next: 16 floats for a generic projection, four floats for the others.
        const int type = camera->GetProjection(&projection);
        file.Byte(static_cast<uint8_t>(type));
        if (type == ::m3g::Camera::GENERIC)
        {
            float rowMajor[16];
            projection.Get(rowMajor);
            file.Floats(rowMajor, 16);
        }
        else
        {
            file.Float(camera->GetFovy());
            file.Float(camera->GetAspectRatio());
            file.Float(camera->GetNearClip());
            file.Float(camera->GetFarClip());
        }
        break;
    }
    case cid::MESH:
    case cid::SKINNED_MESH:
    {
        file.BeginObject(classID == cid::MESH ? record::MESH : record::SKINNED_MESH);
        auto* mesh = static_cast<::m3g::Mesh*>(object);
        if (!record.Node(*mesh))
            return Fail("an animation group too large for the format");
        record.Mesh(*mesh);
        if (classID == cid::SKINNED_MESH)
        {
            auto* skinned = static_cast<::m3g::SkinnedMesh*>(object);
            record.Reference(skinned->GetSkeleton());
            record.Reference(skinned->GetSkinIndices());
            record.Reference(skinned->GetSkinWeights());
            // The palette size comes first and the bones follow in palette order. A bone without a
            // node still takes its place, as index 0.
            file.Int32(skinned->GetBonePaletteSize());
            for (int i = 0; i < skinned->GetBonePaletteSize(); ++i)
                record.Reference(skinned->GetBone(i).m_Node.get());
        }
        break;
    }
    case cid::SUBMESH:
    {
        file.BeginObject(record::SUBMESH);
        auto* submesh = static_cast<::m3g::Submesh*>(object);
        record.Object3D(*submesh);
        record.Reference(submesh->GetIndexBuffer());
        record.Reference(submesh->GetAppearance());
        break;
    }
    case cid::APPEARANCE:
    {
        file.BeginObject(record::APPEARANCE);
        auto* appearance = static_cast<::m3g::Appearance*>(object);
        std::vector<UserParameter> own;
        // The record has no field for the LOD bias or the colour, so they travel as user
        // parameters, and only when they differ from 0 and from opaque white.
        if (appearance->m_LODBias != 0.0f)
            own.push_back({userparam::APPEARANCE_LOD_BIAS, FloatBytes(&appearance->m_LODBias, 1)});
        float color[4];
        appearance->GetColor(color);
        if (color[0] != 1.0f || color[1] != 1.0f || color[2] != 1.0f || color[3] != 1.0f)
            own.push_back({userparam::APPEARANCE_COLOR, FloatBytes(color, 4)});
        record.Object3D(*appearance, own);
        file.Int8(static_cast<int8_t>(appearance->GetLayer()));
        record.Reference(appearance->GetCompositingMode());
        file.ObjectIndex(0); // fog: not read
        record.Reference(appearance->GetPolygonMode());
        file.ObjectIndex(0); // material: not read
        // Empty units at the end are dropped, but gaps before the last texture are kept as 0,
        // because a texture's position is its unit. With textures in units 0 and 2 only, three
        // references are written and the middle one is 0.
        int units = ::m3g::Appearance::TEXTURE_UNITS;
        while (units > 0 && appearance->GetTexture(units - 1) == nullptr)
            --units;
        file.Int32(units);
        for (int i = 0; i < units; ++i)
            record.Reference(appearance->GetTexture(i));
        break;
    }
    case cid::COMPOSITING_MODE:
    {
        file.BeginObject(record::COMPOSITING_MODE);
        auto* mode = static_cast<::m3g::CompositingMode*>(object);
        record.Object3D(*mode);
        // Four flag bytes, the blending as a 32-bit value and three floats, read back by position
        // alone.
        file.Bool(mode->IsDepthTestEnabled());
        file.Bool(mode->IsDepthWriteEnabled());
        file.Bool(mode->IsColorWriteEnabled());
        file.Bool(mode->IsAlphaWriteEnabled());
        file.Int32(mode->GetBlending());
        file.Float(mode->GetAlphaThreshold());
        file.Float(mode->GetDepthOffsetFactor());
        file.Float(mode->GetDepthOffsetUnits());
        break;
    }
    case cid::POLYGON_MODE:
    {
        file.BeginObject(record::POLYGON_MODE);
        auto* mode = static_cast<::m3g::PolygonMode*>(object);
        record.Object3D(*mode);
        file.Byte(static_cast<uint8_t>(mode->GetCulling()));
        // The byte is needed although its value is not: without it the winding and the flags would
        // each be read one place too early.
        file.Byte(0); // shading: not kept
        file.Byte(static_cast<uint8_t>(mode->GetWinding()));
        file.Bool(mode->IsTwoSidedLightingEnabled());
        file.Bool(mode->IsLocalCameraLightingEnabled());
        file.Bool(mode->IsPerspectiveCorrectionEnabled());
        break;
    }
    case cid::TEXTURE_2D:
    {
        file.BeginObject(record::TEXTURE_2D);
        auto* texture = static_cast<::m3g::Texture2D*>(object);
        record.Transformable(*texture);
        record.Reference(texture->GetImage());
        // The colour is made unsigned before it is shifted. 0xFF102030 is written as 0x10, 0x20,
        // 0x30; the top byte has no place in this record.
        const uint32_t color = static_cast<uint32_t>(texture->GetBlendColor());
        file.Byte(static_cast<uint8_t>(color >> 16));
        file.Byte(static_cast<uint8_t>(color >> 8));
        file.Byte(static_cast<uint8_t>(color));
        file.Byte(static_cast<uint8_t>(texture->GetBlending()));
        file.Byte(static_cast<uint8_t>(texture->GetWrappingS()));
        file.Byte(static_cast<uint8_t>(texture->GetWrappingT()));
        file.Byte(static_cast<uint8_t>(texture->GetLevelFilter()));
        file.Byte(static_cast<uint8_t>(texture->GetImageFilter()));
        break;
    }
    case cid::IMAGE_2D:
    {
        auto* image = static_cast<::m3g::Image2D*>(object);
        std::vector<uint8_t> pixels;
        // An immutable image cannot be written without its pixels, as the file is then their only
        // source. A mutable one goes out as format and size alone.
        if (!image->IsMutable() && !ImagePixels(*image, pixels))
            return Fail("an immutable image whose pixels are gone");
        // The file's format is a byte: a compressed image always has its chain there, and the
        // no-mip-map flag of the other formats changes nothing (they have one level).
        if (image->IsCompressedFormat(image->GetFormat()) && (image->GetFormat() & ::m3g::Image2D::NO_MIPMAPS))
            return Fail("a compressed image without its mip-map chain");
        file.BeginObject(record::IMAGE_2D);
        record.Object3D(*image);
        // The masked flag bits lie above what one byte can hold.
        file.Byte(static_cast<uint8_t>(image->GetFormat() & 0xFF));
        file.Bool(image->IsMutable());
        file.Int32(image->GetWidth());
        file.Int32(image->GetHeight());
        if (!image->IsMutable())
        {
            file.Int32(0); // no palette
            file.Int32(static_cast<int32_t>(pixels.size()));
            file.Raw(pixels.data(), pixels.size());
        }
        break;
    }
    // Both classes share one record type: an encoding byte, the indices or their first value, then
    // the strip lengths. A plain triangle list therefore comes back as a triangle strip array.
    case cid::INDEX_BUFFER:
    case cid::TRIANGLE_STRIP_ARRAY:
    {
        auto* buffer = static_cast<::m3g::IndexBuffer*>(object);
        const bool strips = classID == cid::TRIANGLE_STRIP_ARRAY;
        if (!strips && buffer->GetPrimitiveType() != ::m3g::IndexBuffer::TRIANGLES)
            return Fail("an index buffer of primitives other than triangles");
        file.BeginObject(record::TRIANGLE_STRIP_ARRAY);
        record.Object3D(*buffer);
        // A first index of 0 or more means the vertices are used in running order and no indices
        // are stored. A negative one means the buffer has its own index array.
        const int first = buffer->GetFirstIndex();
        if (first >= 0)
        {
            // The narrowest encoding that holds the value is chosen: 200 takes one byte, 300 takes
            // two and 70000 takes four.
            if (first <= 0xFF)
            {
                file.Byte(encoding::INDICES_IMPLICIT_8);
                file.Byte(static_cast<uint8_t>(first));
            }
            else if (first <= 0xFFFF)
            {
                file.Byte(encoding::INDICES_IMPLICIT_16);
                file.UInt16(static_cast<uint16_t>(first));
            }
            else
            {
                file.Byte(encoding::INDICES_IMPLICIT_32);
                file.UInt32(static_cast<uint32_t>(first));
            }
        }
        else
        {
            const midp::array<unsigned short>& indices = buffer->GetIndices();
            // Scans all indices to find out whether one byte each is enough. An empty array has no
            // element to look at, so it counts as 0.
            const unsigned short largest = indices.IsEmpty() ? 0 : *std::max_element(indices.begin(), indices.end());
            // A list is cut to whole triangles so that the count agrees with the strip lengths
            // below: 8 indices give 8 / 3 * 3 = 6, matching two strips of 3.
            const int count = strips ? indices.Length() : indices.Length() / 3 * 3;
            if (largest <= 0xFF)
            {
                file.Byte(encoding::INDICES_EXPLICIT_8);
                file.Int32(count);
                for (int i = 0; i < count; ++i)
                    file.Byte(static_cast<uint8_t>(indices[i]));
            }
            else
            {
                file.Byte(encoding::INDICES_EXPLICIT_16);
                file.Int32(count);
                // The indices are already 16-bit values in the file's byte order, so the array is
                // copied as one block.
                file.Raw(indices.Data(), static_cast<size_t>(count) * 2);
            }
        }
        if (strips)
        {
            const midp::array<unsigned short>& lengths = buffer->GetStripLengths();
            file.Int32(lengths.Length());
            for (unsigned short length : lengths)
                file.Int32(length);
        }
        else
        {
            // A triangle list is a run of strips of one triangle each.
            const int triangles = first >= 0 ? std::max(buffer->GetPrimitiveCount(), 0) : buffer->GetIndices().Length() / 3;
            // With implicit indices there is no array to measure, so the primitive count is used,
            // and a negative count becomes 0. A first index of 10 and two triangles stand for the
            // vertices 10 to 15.
            file.Int32(triangles);
            for (int i = 0; i < triangles; ++i)
                file.Int32(3);
        }
        break;
    }
    case cid::VERTEX_ARRAY:
    {
        auto* array = static_cast<::m3g::VertexArray*>(object);
        const int vertices = array->GetVertexCount();
        // The count is stored as a signed 16-bit value, so a larger array would come back with a
        // wrong or negative count.
        if (vertices > kMaxInt16)
            return Fail("a vertex array of more than 32767 vertices");
        if (array->GetComponentCount() > 0xFF || array->GetComponentType() > 0xFF)
            return Fail("a vertex array whose format does not fit the record");
        file.BeginObject(record::VERTEX_ARRAY);
        record.Object3D(*array);
        file.Byte(static_cast<uint8_t>(array->GetComponentType()));
        file.Byte(static_cast<uint8_t>(array->GetComponentCount()));
        file.Byte(encoding::VERTICES_RAW);
        file.Int16(static_cast<int16_t>(vertices));
        // 100 vertices of 3 components are 300 values, which take 600 bytes at a component size of
        // 2.
        const int values = vertices * array->GetComponentCount();
        // The size picks the buffer type, and with it the overload of Get that copies the vertices
        // out. Each block is then written without any gaps between vertices.
        switch (::m3g::VertexArray::GetComponentSize(array->GetComponentType()))
        {
        case 1:
        {
            std::vector<signed char> out(static_cast<size_t>(values));
            array->Get(0, vertices, out.data());
            file.Raw(out.data(), out.size());
            break;
        }
        case 2:
        {
            std::vector<short> out(static_cast<size_t>(values));
            array->Get(0, vertices, out.data());
            file.Raw(out.data(), out.size() * 2);
            break;
        }
        case 4:
        {
            midp::array<int> out(values);
            array->Get(0, vertices, out);
            file.Raw(out.Data(), static_cast<size_t>(values) * 4);
            break;
        }
        default: break;
        }
        break;
    }
    case cid::VERTEX_BUFFER:
    {
        file.BeginObject(record::VERTEX_BUFFER);
        auto* buffer = static_cast<::m3g::VertexBuffer*>(object);
        record.Object3D(*buffer);
        const uint32_t color = static_cast<uint32_t>(buffer->GetDefaultColor());
        // The colour has alpha in its top byte, while the file wants red, green, blue, alpha.
        // 0x80FF4020 is written as FF 40 20 80.
        file.Byte(static_cast<uint8_t>(color >> 16));
        file.Byte(static_cast<uint8_t>(color >> 8));
        file.Byte(static_cast<uint8_t>(color));
        file.Byte(static_cast<uint8_t>(color >> 24));
        float scaleBias[4];
        record.Reference(buffer->GetPositions(scaleBias));
        // The getter puts the scale at index 0 and the three biases after it; the file has the
        // biases first.
        file.Floats(scaleBias + 1, 3);
        file.Float(scaleBias[0]);
        record.Reference(buffer->GetNormals());
        record.Reference(buffer->GetColors());
        int units = ::m3g::VertexBuffer::TEXTURE_UNITS;
        // As with the textures of an appearance, only empty units at the end are left out, since
        // the position gives the unit.
        while (units > 0 && buffer->GetTexCoords(units - 1, nullptr) == nullptr)
            --units;
        file.Int32(units);
        for (int i = 0; i < units; ++i)
        {
            // A scale of 1 and biases of 0 stand in for an empty unit between used ones, should
            // GetTexCoords leave the array alone.
            float unit[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            record.Reference(buffer->GetTexCoords(i, unit));
            file.Floats(unit + 1, 3);
            file.Float(unit[0]);
        }
        break;
    }
    case cid::KEYFRAME_SEQUENCE:
    {
        file.BeginObject(record::KEYFRAME_SEQUENCE);
        auto* sequence = static_cast<::m3g::KeyframeSequence*>(object);
        record.Object3D(*sequence);
        const int keyframes = sequence->GetKeyframeCount();
        const int components = sequence->GetComponentCount();
        file.Byte(static_cast<uint8_t>(sequence->GetInterpolationType()));
        file.Byte(static_cast<uint8_t>(sequence->GetRepeatMode()));
        // This byte tells the reader which of the two layouts below follows. Times are full 32-bit
        // values in both; only the component values differ.
        file.Byte(m_Options.quantizeKeyframes ? encoding::KEYFRAMES_16BIT : encoding::KEYFRAMES_FLOAT);
        file.Int32(sequence->GetDuration());
        file.Int32(sequence->GetValidRangeFirst());
        file.Int32(sequence->GetValidRangeLast());
        file.Int32(components);
        file.Int32(keyframes);
        if (!m_Options.quantizeKeyframes)
        {
            // Each keyframe is its time followed by all its components, so a keyframe of 3
            // components takes 16 bytes here and 10 in the 16-bit layout, which adds 24 bytes of
            // bias and scale once.
            for (int k = 0; k < keyframes; ++k)
            {
                file.Int32(sequence->GetKeyframeTime(k));
                for (int c = 0; c < components; ++c)
                    file.Float(sequence->GetKeyframeValue(k, c));
            }
            break;
        }
        // value = bias + scale * stored / 65535, the bias the smallest value of a component
        // and the scale its range.
        std::vector<float> bias(static_cast<size_t>(components), 0.0f);
        std::vector<float> scale(static_cast<size_t>(components), 0.0f);
        for (int c = 0; c < components; ++c)
        {
            // Starting from the first keyframe keeps 0 out of the range unless the data contains
            // it. Without keyframes both ends are 0.
            float low = keyframes > 0 ? sequence->GetKeyframeValue(0, c) : 0.0f;
            float high = low;
            for (int k = 1; k < keyframes; ++k)
            {
                low = std::min(low, sequence->GetKeyframeValue(k, c));
                high = std::max(high, sequence->GetKeyframeValue(k, c));
            }
            bias[static_cast<size_t>(c)] = low;
            scale[static_cast<size_t>(c)] = high - low;
        }
        // All biases go before all scales, and both before the first keyframe, because the reader
        // needs them to decode the values.
        file.Floats(bias.data(), components);
        file.Floats(scale.data(), components);
        for (int k = 0; k < keyframes; ++k)
        {
            file.Int32(sequence->GetKeyframeTime(k));
            for (int c = 0; c < components; ++c)
            {
                // For a component running from -2 to 6, the value 0 gives 2 / 8 * 65535 = 16383.75
                // and is stored as 16384, which reads back as about 0.00003. A component that
                // never changes has range 0; it is stored as 0 to avoid dividing by zero, and its
                // bias alone restores the value.
                const double range = scale[static_cast<size_t>(c)];
                const double v = range > 0.0
                                     ? (sequence->GetKeyframeValue(k, c) - bias[static_cast<size_t>(c)]) / range * 65535.0
                                     : 0.0;
                // The clamp guards the cast, where 65536 would wrap round to 0 and turn the
                // largest value into the smallest.
                file.UInt16(static_cast<uint16_t>(std::clamp<long>(std::lround(v), 0, 65535)));
            }
        }
        break;
    }
    case cid::ANIMATION_TRACK:
    {
        file.BeginObject(record::ANIMATION_TRACK);
        auto* track = static_cast<::m3g::AnimationTrack*>(object);
        record.Object3D(*track);
        // Sequence and controller were collected as dependencies of the track, so both have
        // indices by now; a missing one is written as 0.
        record.Reference(track->GetKeyframeSequence());
        record.Reference(track->GetController());
        file.Int32(track->GetProperty());
        break;
    }
    case cid::ANIMATION_CONTROLLER:
    {
        file.BeginObject(record::ANIMATION_CONTROLLER);
        auto* controller = static_cast<::m3g::AnimationController*>(object);
        record.Object3D(*controller);
        // Floats and integers alternate here and are told apart by position alone, so the two
        // times that end the record must keep this order.
        file.Float(controller->GetSpeed());
        file.Float(controller->GetWeight());
        file.Int32(controller->GetActiveIntervalStart());
        file.Int32(controller->GetActiveIntervalEnd());
        file.Float(controller->GetReferenceSequenceTime());
        file.Int32(controller->GetReferenceWorldTime());
        break;
    }
    // Dependencies refuses the same classes while collecting, so this is reached only if the two
    // switches stop matching.
    default: return Fail("class " + std::to_string(classID) + " has no model-file record");
    }
    // Each case that succeeds breaks out to this call, which fills in the record's length; the
    // reader needs it to find the next record.
    file.EndObject();
    return true;
}

} // namespace m3g
} // namespace zo
