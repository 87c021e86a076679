// Fuzzes the record-file reader: any input must be read or refused cleanly, without a crash,
// a read outside the file or an allocation beyond its size. The first byte's low bit asks the
// harness to write the right checksums into the master chunk, so that mutations reach the
// tables behind the checksum test.

#include "zo/log/Log.h"
#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using zo::serialization_old::DeserializationEngine;
using zo::serialization_old::Deserializer;

// Every getter on every field name of the record's type, and one level of children.
void Visit(const Deserializer& record, const DeserializationEngine& engine, int depth)
{
    for (size_t t = 1; t <= engine.GetTypeCount(); ++t)
    {
        const auto* type = engine.GetType(static_cast<uint32_t>(t));
        for (size_t f = 0; f < type->fields.size() && f < 32; ++f)
        {
            const zo::String& name = type->GetFieldID(f);
            record.GetFloat(name);
            record.GetBoolean(name);
            record.GetUnsignedShort(name);
            record.GetUnsignedInt(name);
            record.GetInt(name);
            record.GetString(name);
            Deserializer::DeserializedArrayData array = record.GetArrayData(true, name, 0, 0);
            if (array.found && array.count > 0 && array.count <= 64 && array.elementSize <= 64)
            {
                uint8_t sink[64 * 64];
                record.ReadArrayData(array, sink, array.count);
            }
            for (const Deserializer& child : record.GetStructArrayWithType(name, type->name))
                if (depth < 1)
                    Visit(child, engine, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Corrupt input is the normal case here: keep the error lines off the console.
    zo::log::error.enabled = false;
    std::shared_ptr<DeserializationEngine> engine = zo::serialization_old::BinxBuilder::OpenFuzzInput(data, size);
    if (!engine)
        return 0;
    Visit(engine->GetRoot(), *engine, 0);
    for (uint32_t id = 1; id <= engine->GetRecordCount() && id <= 16; ++id)
        Visit(engine->GetDeserializerWithID(id), *engine, 1);
    return 0;
}
