// Fuzzes the object database loader: any input must load or fail cleanly, with no crash and
// no read outside the input. The first byte chooses whether the sections' checksums are made
// right before the load or left as they are. A database that loads is then used the way the
// game uses one: every object's fields and elements read, saved and loaded again (which must
// succeed), and the root copied into another database.

#include "zo/StringOutputStream.h"
#include "zo/IOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Log.h"
#include "zo/serialization/fuzz/SectionChecksums.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace zo::serialization;

template <class Holder, class Key>
void ReadValue(const Holder& holder, const Key& key)
{
    holder.template Get<int32_t>(key);
    holder.template Get<double>(key);
    holder.template Get<zo::String>(key);
    holder.template Get<zo::Symbol>(key);
    holder.template Get<Array>(key).Size();
    const Object view = holder.template Get<Object>(key);
    for (int i = 0; i < view.GetFieldCount() && i < 64; ++i)
        view.template Get<float>(view.GetField(i).GetName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logError.enabled = false;
    if (size == 0)
        return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        fuzz::FixChecksums(file);
    zo::MemoryInputStream in(file.data(), file.size());
    Database db(in);
    if (!db.IsValid())
        return 0;
    for (int i = 0; i < db.GetObjectCount() && i < 256; ++i)
    {
        const Object object = db.GetObject(i);
        for (int k = 0; k < object.GetFieldCount() && k < 64; ++k)
            ReadValue(object, object.GetField(k).GetName());
        const Array array = db.GetArray(i);
        for (int k = 0; k < array.Size() && k < 64; ++k)
            ReadValue(array, k);
    }
    for (int i = 0; i < db.GetEnumCount(); ++i)
        db.GetEnum(i).GetValues().Size();

    zo::StringOutputStream first;
    if (!db.Save(first))
        std::abort();
    zo::MemoryInputStream again(first.bytes.data(), first.bytes.size());
    Database reloaded(again);
    if (!reloaded.IsValid())
        std::abort();

    Database copy;
    copy.CloneObject(db.GetRoot());
    return 0;
}
