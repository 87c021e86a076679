// Fuzzes the model-file reader: any input must load or fail cleanly, without a crash, a read
// outside the input or an allocation beyond the input's size and the reader's budget. The
// objects that load are walked as the renderer and the game would. The first byte chooses
// whether the stream tells its size, so both reading paths are covered.

#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelLog.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Object3D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>

namespace {

class SizeHidingStream : public zo::MemoryInputStream
{
public:
    using zo::MemoryInputStream::MemoryInputStream;
    int GetSize() override { return -1; }
};

// Each object once: a file may share one object among many references.
int64_t Visit(m3g::Object3D* object, std::unordered_set<m3g::Object3D*>& seen)
{
    if (object == nullptr || !seen.insert(object).second)
        return 0;
    int64_t total = object->GetM3GUniqueClassID();
    if (auto* mesh = dynamic_cast<m3g::Mesh*>(object))
    {
        total += mesh->GetDrawCount();
        for (int i = 0; i < mesh->GetDrawCount(); ++i)
        {
            m3g::IndexBuffer* indices = nullptr;
            m3g::AppearanceBase* appearance = nullptr;
            if (mesh->GetDrawInformation(i, indices, appearance) && indices != nullptr)
                total += indices->GetIndexCount();
        }
    }
    midp::array<m3g::Object3D*> none;
    const int count = object->GetReferences(none);
    midp::array<m3g::Object3D*> references(count);
    object->GetReferences(references);
    for (m3g::Object3D* reference : references)
        total += Visit(reference, seen);
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Corrupt input is the normal case here: keep the error lines off the console.
    zo::m3g::error.enabled = false;
    zo::m3g::warning.enabled = false;
    if (size == 0)
        return 0;
    const bool hideSize = (data[0] & 1) != 0;
    std::unique_ptr<zo::IInputStream> stream;
    if (hideSize)
        stream = std::make_unique<SizeHidingStream>(data + 1, size - 1);
    else
        stream = std::make_unique<zo::MemoryInputStream>(data + 1, size - 1);
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    std::unordered_set<m3g::Object3D*> seen;
    for (const auto& root : loader.Load(std::move(stream), u"/fuzz", true))
        Visit(root.get(), seen);
    return 0;
}
