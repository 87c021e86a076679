// Load time of a generated model (two meshes of 101,124 triangles in all and one 1024 x 1024
// RGBA texture), against the time to read the same file's bytes from memory.

#include "zo/BufferedInputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// A grid of side x side vertices: positions, normals, texture coordinates and two triangles
// per cell.
boost::intrusive_ptr<m3g::Mesh> Grid(int side, m3g::Appearance* appearance)
{
    // With the side of 160 used below this is 25,600 vertices, shared between neighbouring cells
    // and reached through the indices.
    const int vertices = side * side;
    boost::intrusive_ptr<m3g::VertexArray> positions(new m3g::VertexArray(vertices, 3, m3g::VertexArray::SHORT));
    boost::intrusive_ptr<m3g::VertexArray> normals(new m3g::VertexArray(vertices, 3, m3g::VertexArray::BYTE));
    boost::intrusive_ptr<m3g::VertexArray> uv(new m3g::VertexArray(vertices, 2, m3g::VertexArray::SHORT));
    auto* p = static_cast<short*>(positions->GetData());
    auto* n = static_cast<signed char*>(normals->GetData());
    auto* t = static_cast<short*>(uv->GetData());
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const int v = y * side + x;
            // The casts hold for the sides used here: 159 * 64 is 10,176, well inside a short. The
            // scale of 1/64 given to SetPositions turns the steps back into whole units, and the
            // heights, 0 to 511, into less than 8.
            p[3 * v] = static_cast<short>(x * 64);
            p[3 * v + 1] = static_cast<short>((x * y) % 512);
            p[3 * v + 2] = static_cast<short>(y * 64);
            n[3 * v] = 0;
            // 127 is the largest signed byte, so each normal points straight up whatever the
            // height around it.
            n[3 * v + 1] = 127;
            n[3 * v + 2] = 0;
            // 159 * 100 is 15,900, which the scale of 1/16384 brings to about 0.97, so the grid
            // covers nearly the whole texture once.
            t[2 * v] = static_cast<short>(x * 100);
            t[2 * v + 1] = static_cast<short>(y * 100);
        }
    }
    boost::intrusive_ptr<m3g::VertexBuffer> buffer(new m3g::VertexBuffer());
    buffer->SetPositions(positions.get(), 1.0f / 64.0f, nullptr);
    buffer->SetNormals(normals.get());
    buffer->SetTexCoords(0, uv.get(), 1.0f / 16384.0f, nullptr);

    const int cells = (side - 1) * (side - 1);
    midp::array<int> indices(cells * 6);
    int i = 0;
    for (int y = 0; y + 1 < side; ++y)
    {
        for (int x = 0; x + 1 < side; ++x)
        {
            // The four corners of a cell, two in this row and two in the next. For side 160 the
            // first cell has a = 0, b = 1, c = 160 and d = 161, which gives the triangles 0, 160,
            // 1 and 1, 160, 161, both wound the same way.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            for (int k : {a, c, b, b, c, d})
                indices[i++] = k;
        }
    }
    boost::intrusive_ptr<m3g::IndexBuffer> triangles(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, cells * 2, indices));
    return boost::intrusive_ptr<m3g::Mesh>(new m3g::Mesh(buffer.get(), triangles.get(), appearance));
}

// The file is built on the first call and kept for the whole run. The benchmarks call this before
// their timing loop, so neither the building nor the writing is measured, and all of them work on
// the same bytes.
const std::vector<uint8_t>& ModelBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        constexpr int kSide = 1024;
        boost::intrusive_ptr<m3g::Image2D> image(new m3g::Image2D(m3g::Image2D::RGBA, kSide, kSide));
        std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
        // The shift adds one for each row of 4096 bytes. Without it the rows would be identical,
        // since 4096 * 31 is a multiple of 256.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
        image->Commit(pixels.data(), false);
        boost::intrusive_ptr<m3g::Texture2D> texture(new m3g::Texture2D(image.get()));
        boost::intrusive_ptr<m3g::Appearance> appearance(new m3g::Appearance());
        appearance->SetTexture(0, texture.get());
        boost::intrusive_ptr<m3g::Group> root(new m3g::Group());
        // 2 x 2 x 159 x 159 = 101,124 triangles; each grid stays below the format's 32767
        // vertices per array.
        for (int m = 0; m < 2; ++m)
            root->AddChild(Grid(160, appearance.get()).get());
        std::vector<uint8_t> out;
        // Without a file there is nothing to time, so the run ends here instead of reporting
        // figures for an empty buffer.
        if (!zo::m3g::ModelWriter().Write({root}, out))
            std::abort();
        return out;
    }();
    return bytes;
}

// The floor: the file's bytes copied out of memory once, as a loader's first step would.
void BM_ReadFileBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ModelBytes();
    for (auto _ : state)
    {
        // The stream and the vector are made anew in each iteration, so a pass starts at the first
        // byte and pays for its own allocation.
        zo::MemoryInputStream stream(bytes.data(), bytes.size());
        zo::IInputStream::ByteVector copy;
        stream.Read(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// The model from a stream over memory.
void BM_LoadModel(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ModelBytes();
    zo::m3g::ObjectCache cache;
    for (auto _ : state)
    {
        // A new loader each time, so each pass fills an object table of its own. Making and
        // destroying it is part of the measured time, as is releasing the loaded objects.
        zo::m3g::Loader loader(cache);
        auto roots = loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/", true);
        // The group is the single root; the meshes, the appearance and the texture are reached
        // through it.
        if (roots.size() != 1)
            state.SkipWithError("the model did not load");
        benchmark::DoNotOptimize(roots.data());
    }
    // Counted in file bytes as in BM_ReadFileBytes, so the two rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// The same through the 4096-byte buffered stream that loads by path use.
void BM_LoadModelBuffered(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ModelBytes();
    zo::m3g::ObjectCache cache;
    for (auto _ : state)
    {
        zo::m3g::Loader loader(cache);
        // Only the stream differs from BM_LoadModel, so the difference between the two times is
        // the cost of going through the buffer.
        auto stream = std::make_unique<zo::BufferedInputStream>(
            std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), 4096);
        auto roots = loader.Load(std::move(stream), u"/", true);
        if (roots.size() != 1)
            state.SkipWithError("the model did not load");
        benchmark::DoNotOptimize(roots.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadModelBuffered)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
