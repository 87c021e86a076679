#pragma once
// What the layout tests share: a sprite context bound to a renderer that records its quads,
// entities placed by literal vertices, and the authored fixtures loaded into the layout data.

#include "FakeFont.h"
#include "RecordingRenderer.h"

#include "zo/FreeTypeFont.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphics.h"
#include "zo/VFS.h"
#include "zo/layout/Entity.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/Log.h"
#include "zo/log/ILogListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace zo {
namespace layout {
namespace test {

// The corners and colour of one recorded quad.
struct Quad
{
    float left, top, right, bottom;
    Color color;
};

class Recorder
{
public:
    Recorder() : renderer(new zo::test::RecordingRenderer()) { graphics.Bind(renderer); }

    // Every quad drawn so far, as axis-parallel boxes.
    std::vector<Quad> Quads()
    {
        graphics.Flush();
        std::vector<Quad> quads;
        const auto all = renderer->AllVertices();
        for (size_t q = 0; q + 3 < all.size(); q += 4)
        {
            float xs[4], ys[4];
            for (int i = 0; i < 4; ++i)
            {
                xs[i] = all[q + size_t(i)].x;
                ys[i] = all[q + size_t(i)].y;
            }
            quads.push_back({*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                             *std::max_element(ys, ys + 4), all[q].color});
        }
        return quads;
    }

    void Clear()
    {
        graphics.Flush();
        renderer->batches.clear();
    }

    SpriteGraphics graphics;
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer;
};

// Keeps the lines of the "layout data" channel while it lives.
class WarningLines : public log::ILogListener
{
public:
    WarningLines() : m_Previous(warning.listener) { warning.listener = this; }
    ~WarningLines() override { warning.listener = m_Previous; }

    void OnMessage(log::LogBuffer&, log::LogBuffer&, const char* text, int length) override
    {
        lines.append(text, size_t(length));
    }

    std::string lines;

private:
    log::ILogListener* m_Previous;
};

// An entity of class T with the given vertices, each {x, y, anchorX, anchorY}.
template <class T, class... Args>
std::shared_ptr<T> Make(std::initializer_list<std::initializer_list<float>> points, Args&&... args)
{
    std::shared_ptr<T> entity(new T(std::forward<Args>(args)...));
    for (const auto& p : points)
    {
        const float* v = p.begin();
        entity->GetVertices().push_back({v[0], v[1], p.size() > 2 ? v[2] : 0.0f, p.size() > 3 ? v[3] : 0.0f, 0, 0});
    }
    return entity;
}

// A font description of the layout data that draws with a fake font of fixed-size boxes.
inline std::shared_ptr<zo::test::FakeFont> InstallFakeFont(const String& descriptionId)
{
    std::shared_ptr<zo::test::FakeFont> font(new zo::test::FakeFont());
    FontDescription& description = LayoutData::GetInstance()->GetFontDescription(descriptionId);
    description = FontDescription();
    description.font = font;
    return font;
}

// FreeType, the sample data at "/" and the authored fixtures at "/fixtures", once per
// process.
inline void MountData()
{
    static bool mounted = [] {
        EXPECT_EQ(InitFreeType(), 0);
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(VELMOR_DATA_DIR), u"/");
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(LAYOUT_FIXTURES), u"/fixtures");
        return true;
    }();
    (void)mounted;
}

// Loads an authored fixture into the process-wide layout data.
inline bool LoadFixture(const char* name)
{
    MountData();
    return LayoutData::GetInstance()->Load(u"/fixtures/" + StringFromCString(name) + u".sb", u"/published/fonts");
}

} // namespace test
} // namespace layout
} // namespace zo
