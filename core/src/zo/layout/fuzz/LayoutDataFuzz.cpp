// Fuzzes the layout data loader: any object database must load (or be refused) without a
// crash, a read outside the input or an endless walk, and every layout it gives must survive
// lookups, hit tests, taps, setters, updates, copies and a language switch.

#include "zo/MemoryInputStream.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/serialization/Database.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zo::MemoryInputStream stream(data, size);
    zo::serialization::Database database(stream);
    if (!database.IsValid())
        return 0;
    zo::layout::LayoutData layoutData;
    if (!layoutData.Load(database.GetRoot(), u"/published/fonts"))
        return 0;
    layoutData.ClearCachedStrings();
    layoutData.GetFontDescription(u"BODY");
    for (const char16_t* id : {u"", u"EVERY_KIND", u"BUTTON", u"LOOP_A", u"SELF"})
    {
        const std::shared_ptr<zo::layout::Layout> layout = layoutData.GetLayout(id);
        if (!layout)
            continue;
        layout->RegisterOnTapCallback(u"button", [] {});
        layout->GetEntityRect(u"minimap", 0, 0, 480, 320);
        layout->GetHelperPointPosition(u"centre", 0, 0, 480, 320);
        layout->SetMutableText(u"label", u"text");
        layout->SetAlphaFactor(0.5f);
        layout->SetColoredEntityColors(zo::Color::RED, 1);
        layout->OnPointerPressed(0, 0, 480, 320, 30, 190, 0);
        layout->OnPointerReleased(0, 0, 480, 320, 30, 190, 0);
        layout->Update(0.016f, true);
        layout->Duplicate()->Reset();
    }
    return 0;
}
