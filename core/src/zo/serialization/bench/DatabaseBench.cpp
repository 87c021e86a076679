// Load and save of a generated 20 MB object database, against a plain copy of the same bytes
// and one FNV-1 pass over them. Loading reads the file into the image, checks every section's
// checksum and every offset, index and count; the target is a load within 1.1 times the FNV-1
// pass (BM_Checksum).

#include "zo/StringOutputStream.h"
#include "zo/IOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zo::serialization;

Struct MakeCellStruct(Database& db)
{
    const FieldType types[] = {{PrimitiveType::Int32, 0}, {PrimitiveType::Int32, 0}, {PrimitiveType::Float, 0},
                               {PrimitiveType::Float, 0}, {PrimitiveType::Float, 0}, {PrimitiveType::Float, 0},
                               {PrimitiveType::UInt8, 0}, {PrimitiveType::String, 0}};
    const char16_t* names[] = {u"XIndex", u"ZIndex", u"MinY", u"MaxY", u"Slope", u"Friction", u"Material", u"Name"};
    Struct s = db.CreateStruct(u"Cell", 8);
    const binary::StructDefinition* definition = db.GetStructDefinition(s.GetIndex());
    for (int i = 0; i < 8; ++i)
    {
        binary::FieldDefinition* field = db.GetFieldDefinition(definition, i);
        *field = {uint16_t(db.GetString(names[i])), uint16_t(types[i].code), 0, 0};
        db.SetFieldOffset(field, i > 0 ? db.GetFieldDefinition(definition, i - 1) : nullptr);
    }
    return s;
}

// About 20 MB: struct objects (cells), an unstructured object per row, and a float array.
const std::string& GeneratedFile()
{
    static const std::string file = [] {
        Database db;
        Struct cell = MakeCellStruct(db);
        Object root = db.GetRoot();
        const int rows = 600;
        const int columns = 600;
        Array rowList = db.CreateArray({PrimitiveType::ObjectRef, 0}, rows);
        root.Set(u"rows", rowList);
        for (int z = 0; z < rows; ++z)
        {
            Object row = db.CreateObject();
            Array cells = db.CreateArray({PrimitiveType::ObjectRef, 0}, columns);
            row.Set(u"cells", cells);
            row.Set(u"z", z);
            for (int x = 0; x < columns; ++x)
            {
                Object c = db.CreateObject(cell);
                c.Set(u"XIndex", x);
                c.Set(u"ZIndex", z);
                c.Set(u"MaxY", float(x + z) * 0.25f);
                cells.Set(x, c);
            }
            rowList.Set(z, row);
        }
        Array heights = db.CreateArray({PrimitiveType::Float, 0}, 1 << 20);
        for (int i = 0; i < heights.Size(); i += 1024)
            heights.Set(i, float(i));
        root.Set(u"heights", heights);
        zo::StringOutputStream out;
        db.Save(out);
        return out.bytes;
    }();
    return file;
}

void BM_MemoryCopy(benchmark::State& state)
{
    const std::string& file = GeneratedFile();
    std::vector<char> target(file.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), file.data(), file.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMillisecond);

// The floor under any load of the format: each section's 32-bit FNV-1 sum, one multiply and
// one exclusive-or per byte, each step waiting for the last.
void BM_Checksum(benchmark::State& state)
{
    const std::string& file = GeneratedFile();
    for (auto _ : state)
    {
        binary::Checksum checksum;
        checksum.Add(file.data(), long(file.size()));
        benchmark::DoNotOptimize(checksum.GetValue());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_Checksum)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    const std::string& file = GeneratedFile();
    for (auto _ : state)
    {
        zo::MemoryInputStream in(file.data(), file.size());
        Database db(in);
        if (!db.IsValid())
            state.SkipWithError("generated file did not load");
        benchmark::DoNotOptimize(db.GetObjectCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    const std::string& file = GeneratedFile();
    zo::MemoryInputStream in(file.data(), file.size());
    Database db(in);
    zo::StringOutputStream out;
    out.bytes.reserve(file.size());
    for (auto _ : state)
    {
        out.bytes.clear();
        db.Save(out);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
