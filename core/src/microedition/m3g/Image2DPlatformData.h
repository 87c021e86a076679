#pragma once
// What the renderer keeps with an image once it has uploaded it. The image owns the record;
// the renderer fills it and links it into its list of resident textures. GL names and
// sampler values are plain integers here: only the renderer talks to the graphics library.

namespace m3g {

class Image2D;

struct Image2DPlatformData
{
    // The renderer that holds the image's texture. When the image goes, it asks the owner to
    // delete the texture (the owner queues the deletion for its own thread).
    class Owner
    {
    public:
        virtual void DeleteImage2DPlatformData(Image2DPlatformData& data) = 0;

    protected:
        ~Owner() = default;
    };

    // Links of the owner's list of resident textures.
    Image2DPlatformData* m_Previous = nullptr;
    Image2DPlatformData* m_Next = nullptr;
    Image2D* m_Image = nullptr; // the image this record belongs to
    unsigned int m_TextureName = 0; // 0: no texture
    // The sampler values last set on the texture (GL enumerants; 0 before the first upload).
    int m_MagFilter = 0;
    int m_MinFilter = 0;
    int m_WrapS = 0;
    int m_WrapT = 0;
    int m_SizeEstimate = 0; // bytes
    // Null until an upload; the renderer clears it when it is destroyed first.
    Owner* m_Renderer = nullptr;
};

} // namespace m3g
