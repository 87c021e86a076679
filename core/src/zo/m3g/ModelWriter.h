#pragma once
// Writes scene-graph objects as a model file that the reader loads back: the given roots and
// everything they refer to, each object once, every object after the objects it refers to.
// For tests and for making sample data; the game only reads model files.
//
// What the format cannot carry is dropped or refused: fogs, materials and backgrounds are
// written as null references (the reader never reads them), index buffers are written as
// triangle strips of one triangle each (the reader leaves out triangles with two equal
// corners), and 16-bit keyframes and palette images are written in their decoded form.
// Objects the format has no record for, reference cycles, vertex arrays above 32767 vertices,
// non-triangle index buffers and immutable images whose pixels are gone are refused: Write
// fails with an error on "m3g::Loader".

#include "zo/String.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelFormat.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zo {

class IOutputStream;

namespace m3g {

class ModelFileBuilder;

class ModelWriter
{
public:
    struct Options
    {
        const uint8_t* identifier = M3G_FILE_IDENTIFIER;
        // Keyframes as 16-bit values with a per-component bias and scale (a quarter of the
        // size, about five significant digits).
        bool quantizeKeyframes = false;
        // Records per section; 0 puts every record after the header in one section.
        int recordsPerSection = 0;
    };

    ModelWriter();
    explicit ModelWriter(const Options& options);

    bool Write(const ObjectList& roots, std::vector<uint8_t>& out);
    bool Write(const ObjectList& roots, IOutputStream& out);
    // Through the virtual file system.
    bool Write(const ObjectList& roots, const String& path);

private:
    bool Collect(::m3g::Object3D* object);
    bool Dependencies(::m3g::Object3D* object, std::vector<::m3g::Object3D*>& out);
    bool WriteRecord(::m3g::Object3D* object, ModelFileBuilder& file);
    int IndexOf(const ::m3g::Object3D* object) const;
    bool Fail(const std::string& what);

    Options m_Options;
    std::vector<::m3g::Object3D*> m_Order;
    std::unordered_map<const ::m3g::Object3D*, int> m_Indices; // object -> index; -1 while visiting
    bool m_Failed = false;
};

} // namespace m3g
} // namespace zo
