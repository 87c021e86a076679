#include "zo/TexturePack.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Image2DPixels.h"
#include "microedition/m3g/Object3D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/IThread.h"
#include "zo/log/Log.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/MemoryBufferStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/StructLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zo {

namespace {

log::LogBuffer s_TexturePackWarn(u"TexturePack", &log::warn, true, false);

// A box's rectangle as the pack's "Rectangle" struct holds it.
struct Rectangle
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

serialization::StructLayout RectangleLayout()
{
    const serialization::FieldType int32{serialization::PrimitiveType::Int32};
    serialization::StructLayout layout;
    layout.AddField(u"x", int32, offsetof(Rectangle, x));
    layout.AddField(u"y", int32, offsetof(Rectangle, y));
    layout.AddField(u"width", int32, offsetof(Rectangle, width));
    layout.AddField(u"height", int32, offsetof(Rectangle, height));
    return layout;
}

BaseRectangle<int> ReadRectangle(const serialization::Object& box, const char16_t* field,
                                 const serialization::BoundStructLayout* layout)
{
    Rectangle r;
    if (layout)
    {
        const serialization::Object value = box.Get<serialization::Object>(field);
        if (value.IsValid())
            layout->Deserialize(value, &r);
    }
    return BaseRectangle<int>{r.x, r.y, r.width, r.height};
}

// Squares of this many page texels decide where an image shows: small enough to leave out
// most of a ring's middle, large enough to keep a ring to a few dozen rectangles.
constexpr int kCell = 8;
// Pieces are kept only when they spare at least this share of the box, and only this many:
// each is two more triangles for the renderer to set up.
constexpr float kMostShown = 0.6f;
constexpr size_t kMostPieces = 48;

// The pieces of a box on an RGBA page whose pixels (its first level, of size bytes) are still
// in memory (see TextureImage).
korvstl::vector<TextureImage::Piece> FindShownPieces(const ::m3g::Image2D& page, const signed char* data, int size,
                                                     const BaseRectangle<int>& box)
{
    korvstl::vector<TextureImage::Piece> pieces;
    const int pageWidth = page.GetWidth(), pageHeight = page.GetHeight();
    const auto* texels = reinterpret_cast<const uint8_t*>(data);
    if ((page.GetFormat() & 0xFF) != ::m3g::Image2D::RGBA || !texels || size < pageWidth * pageHeight * 4 ||
        box.width <= 0 || box.height <= 0 || box.x < 0 || box.y < 0 || box.x + box.width > pageWidth ||
        box.y + box.height > pageHeight)
        return pieces;
    const int columns = (box.width + kCell - 1) / kCell, rows = (box.height + kCell - 1) / kCell;
    if (columns * rows < 9)
        return pieces;
    // Texel (i, j) of the box, j from its top, is page column box.x + i on row
    // pageHeight - 1 - box.y - j of the data (the box's top edge is at v = 1 - box.y / height).
    // A linear sample reads a texel from half a texel before its own square to half a texel
    // after the next; two texels of margin each way also cover a pixel centre that falls on a
    // square's edge. Texels just outside the box (its neighbours on the page, or clamped at
    // the page's edge) count, since samples on the box's rim read them.
    constexpr int kReach = 2;
    std::vector<uint8_t> shown(size_t(columns) * size_t(rows), 0);
    for (int j = -1; j <= box.height; ++j)
    {
        const int row = std::clamp(pageHeight - 1 - box.y - j, 0, pageHeight - 1);
        for (int i = -1; i <= box.width; ++i)
        {
            const int column = std::clamp(box.x + i, 0, pageWidth - 1);
            const uint8_t* t = texels + (size_t(row) * size_t(pageWidth) + size_t(column)) * 4;
            if ((t[0] | t[1] | t[2] | t[3]) == 0)
                continue;
            const int c0 = std::max(0, i - kReach) / kCell, c1 = std::min(box.width - 1, i + kReach) / kCell;
            const int r0 = std::max(0, j - kReach) / kCell, r1 = std::min(box.height - 1, j + kReach) / kCell;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    shown[size_t(r) * size_t(columns) + size_t(c)] = 1;
        }
    }
    // Runs of shown squares along each row; a run that repeats the row above's extends it.
    struct Run
    {
        int c0, c1, r0, r1;
    };
    std::vector<Run> runs, open;
    for (int r = 0; r < rows; ++r)
    {
        std::vector<Run> next;
        for (int c = 0; c < columns;)
        {
            if (!shown[size_t(r) * size_t(columns) + size_t(c)])
            {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < columns && shown[size_t(r) * size_t(columns) + size_t(end + 1)])
                ++end;
            Run run{c, end, r, r};
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->c0 == c && it->c1 == end)
                {
                    run.r0 = it->r0;
                    open.erase(it);
                    break;
                }
            next.push_back(run);
            c = end + 1;
        }
        runs.insert(runs.end(), open.begin(), open.end());
        open = std::move(next);
    }
    runs.insert(runs.end(), open.begin(), open.end());
    float area = 0.0f;
    const float width = float(box.width), height = float(box.height);
    for (const Run& run : runs)
    {
        // Edges shared by two pieces come out of the same sums, so they meet exactly.
        const TextureImage::Piece piece{float(run.c0 * kCell) / width, float(run.r0 * kCell) / height,
                                        float(std::min((run.c1 + 1) * kCell, box.width)) / width,
                                        float(std::min((run.r1 + 1) * kCell, box.height)) / height};
        area += (piece.x1 - piece.x0) * (piece.y1 - piece.y0);
        pieces.push_back(piece);
    }
    if (area > kMostShown || pieces.size() > kMostPieces)
        pieces.clear();
    return pieces;
}

void Warn(const char* what)
{
    if (s_TexturePackWarn.enabled)
        s_TexturePackWarn.stream << what << "\n";
}

} // namespace

TextureImage::TextureImage(const boost::intrusive_ptr<::m3g::Texture2D>& page, int sourceWidth, int sourceHeight,
                           const BaseRectangle<int>& sourceRect, const BaseRectangle<int>& destRect, int scale)
    : texture(page), contentScale(scale)
{
    width = sourceWidth / scale;
    height = sourceHeight / scale;
    trimRect = BaseRectangle<int>{sourceRect.x / scale, sourceRect.y / scale, sourceRect.width / scale,
                                  sourceRect.height / scale};
    const ::m3g::Image2D* image = page ? page->GetImage() : nullptr;
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    // The box is in page pixels, not divided by the scale; v runs upwards from the bottom row.
    const float su = 1.0f / static_cast<float>(image->GetWidth());
    const float sv = 1.0f / static_cast<float>(image->GetHeight());
    textureBox[0] = su * static_cast<float>(destRect.x);
    textureBox[1] = 1.0f - sv * static_cast<float>(destRect.y);
    textureBox[2] = textureBox[0] + su * static_cast<float>(destRect.width);
    textureBox[3] = textureBox[1] - sv * static_cast<float>(destRect.height);
}

std::shared_ptr<TexturePack> TexturePack::Load(const korvstl::vector<boost::intrusive_ptr<::m3g::Object3D>>& objects)
{
    auto pack = std::make_shared<TexturePack>();
    if (objects.empty() || !objects.front())
    {
        // The program's end reads no more files (IThread::IsStopping): the pack is not damaged.
        if (!IThread::IsStopping())
            Warn("texture pack without objects: empty pack");
        return pack;
    }

    korvstl::vector<boost::intrusive_ptr<::m3g::Texture2D>> pages;
    for (const auto& object : objects)
    {
        auto* image = dynamic_cast<::m3g::Image2D*>(object.get());
        if (!image)
            continue;
        boost::intrusive_ptr<::m3g::Texture2D> texture(new ::m3g::Texture2D(image));
        texture->SetFiltering(::m3g::Texture2D::FILTER_BASE_LEVEL, ::m3g::Texture2D::FILTER_LINEAR);
        texture->SetWrapping(::m3g::Texture2D::WRAP_CLAMP, ::m3g::Texture2D::WRAP_CLAMP);
        pages.push_back(std::move(texture));
    }

    const MemoryBuffer boxData = objects.front()->GetUserData(kBoxDatabaseUserParameter);
    if (boxData.GetBytes().empty())
    {
        Warn("texture pack without its box database (user parameter 500): empty pack");
        return pack;
    }
    MemoryBufferStream stream(boxData);
    serialization::Database database(stream);
    if (!database.IsValid())
    {
        Warn("texture pack box database unreadable: empty pack");
        return pack;
    }
    const serialization::Struct rectangle = database.GetStruct(u"Rectangle");
    std::unique_ptr<serialization::BoundStructLayout> layout;
    if (rectangle.IsValid())
        layout = std::make_unique<serialization::BoundStructLayout>(RectangleLayout(), rectangle);

    const serialization::Array boxes = database.GetRoot().Get<serialization::Array>(u"boxes");
    for (int i = 0; i < boxes.Size(); ++i)
    {
        const serialization::Object box = boxes.Get<serialization::Object>(i);
        const String name = box.Get<String>(u"name", String());
        const int page = box.Get<int32_t>(u"texture", 0);
        const int scale = box.Get<int32_t>(u"content_scale", 1);
        if (page < 0 || page >= static_cast<int>(pages.size()))
        {
            if (s_TexturePackWarn.enabled)
                s_TexturePackWarn.stream << "texture pack box \"" << StringToStdString(name) << "\" names page " << page
                                         << " of " << pages.size() << "; left out\n";
            continue;
        }
        if (scale <= 0)
        {
            if (s_TexturePackWarn.enabled)
                s_TexturePackWarn.stream << "texture pack box \"" << StringToStdString(name) << "\" has content scale "
                                         << scale << "; left out\n";
            continue;
        }
        auto image = std::make_shared<TextureImage>(pages[static_cast<size_t>(page)], box.Get<int32_t>(u"source_width", 0),
                                                    box.Get<int32_t>(u"source_height", 0),
                                                    ReadRectangle(box, u"source_rect", layout.get()),
                                                    ReadRectangle(box, u"dest_rect", layout.get()), scale);
        // Before the page's first upload, which lets its pixels go: the page may be another
        // thread's too (the object cache hands one page to every pack that names it), whose
        // upload must wait for the read.
        if (const ::m3g::Image2D* pixels = pages[static_cast<size_t>(page)]->GetImage())
        {
            const BaseRectangle<int> rect = ReadRectangle(box, u"dest_rect", layout.get());
            ::m3g::ReadMipMapData(*pixels, 0, [&](const signed char* data, int size) {
                image->shownPieces = FindShownPieces(*pixels, data, size, rect);
            });
        }
        // The first box of a name wins.
        pack->m_Images.emplace(name, std::move(image));
    }
    return pack;
}

std::shared_ptr<TexturePack> TexturePack::Load(const String& path, m3g::ObjectCache& cache)
{
    return Load(cache.GetObjects(path));
}

std::shared_ptr<TextureImage> TexturePack::GetImage(const String& name) const
{
    const auto found = m_Images.find(name);
    return found != m_Images.end() ? found->second : std::shared_ptr<TextureImage>();
}

} // namespace zo
