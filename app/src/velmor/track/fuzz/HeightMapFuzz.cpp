// libFuzzer target: a height-map database as the track loader reads it. Any bytes must load or
// be refused without a crash, a read outside the input or a grid larger than the reader allows;
// every map kept then answers queries at points in, around and far outside its grid (huge and
// not-a-number positions included), leaving the height alone when it fails. The first byte
// chooses whether the sections' checksums are made right before the load.

#include "velmor/track/HeightMapLoader.h"
#include "velmor/track/Log.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Log.h"
#include "zo/serialization/fuzz/SectionChecksums.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using velmor::track::HeightMapCollection;
using velmor::track::HeightMapResource;
using Vectormath::Aos::Vector3;

void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "height map: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zo::serialization::logError.enabled = false;
    velmor::track::error.enabled = false;
    if (size == 0)
        return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        zo::serialization::fuzz::FixChecksums(file);
    zo::MemoryInputStream in(file.data(), file.size());
    zo::serialization::Database database(in);
    if (!database.IsValid())
        return 0;
    const auto collection = HeightMapCollection::Read(database, u"fuzz");
    Check(collection != nullptr, "a database that loads gives a collection");
    const float places[] = {-1e30f, -7.5f, -1.0f, 0.0f, 1.5f, 3.0f, 299.0f, 1e30f, NAN};
    for (const auto& entry : collection->GetResources())
    {
        const auto& resource = entry.second;
        Check(resource && resource->GetGrid() && resource->GetGrid()->IsUsable(), "only usable grids are kept");
        for (float x : places)
            for (float z : places)
            {
                float height = 0.5f;
                if (!resource->get(Vector3(x, 0.0f, z), height))
                    Check(height == 0.5f, "a failed query leaves the height alone");
            }
    }
    return 0;
}
