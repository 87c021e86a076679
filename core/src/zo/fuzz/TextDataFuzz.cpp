// Fuzzes the two readers of object databases that 2D drawing adds: the box database of a
// texture pack (user parameter 500 of the pack's first page) and a string table. Any input
// must give a pack or a table (perhaps empty) without a crash or a read outside the input. The
// first byte chooses the reader; the rest is the database file.

#include "microedition/m3g/Image2D.h"
#include "zo/MemoryInputStream.h"
#include "zo/StringTable.h"
#include "zo/TexturePack.h"
#include "zo/m3g/Loader.h"
#include "zo/serialization/Database.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1)
    {
        zo::MemoryInputStream stream(bytes, length);
        zo::serialization::Database database(stream);
        zo::StringTable table;
        table.AddDatabase(database);
        zo::String text;
        table.GetStringIfExists(u"BTN_OK", text);
        return 0;
    }
    // Two pages, so that page numbers 0 and 1 are good and the rest are not.
    boost::intrusive_ptr<m3g::Image2D> first(new m3g::Image2D(m3g::Image2D::RGBA, 8, 8));
    boost::intrusive_ptr<m3g::Image2D> second(new m3g::Image2D(m3g::Image2D::ALPHA, 16, 4));
    first->SetUserData(zo::TexturePack::kBoxDatabaseUserParameter, zo::MemoryBuffer(bytes, length));
    const auto pack = zo::TexturePack::Load(zo::m3g::ObjectList{first, second});
    pack->GetImage(u"");
    return 0;
}
