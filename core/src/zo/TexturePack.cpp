#include "zo/TexturePack.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Object3D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/MemoryBufferStream.h"
#include "zo/log/Log.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/StructLayout.h"

#include <cstddef>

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
