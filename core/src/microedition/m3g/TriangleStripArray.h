#pragma once
// The triangle-strip form of an index buffer as model files store it. The reader fills it
// through the IndexBuffer setters and keeps only the triangle list of CommitDuplicate.

#include "microedition/m3g/IndexBuffer.h"

namespace m3g {

class TriangleStripArray : public IndexBuffer
{
public:
    // An index buffer of TRIANGLES.
    TriangleStripArray();
    ~TriangleStripArray() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // A new TRIANGLES buffer (explicit indices, ranges calculated) holding the strips as a
    // list, winding kept. From explicit indices a triangle with two equal corners is left
    // out; from implicit indices none is. This strip array is not changed.
    IndexBuffer* CommitDuplicate() const override;
};

} // namespace m3g
