// Fuzzes the object database loader: any input must load or fail cleanly, with no crash and
// no read outside the input. A database that loads is then used the way the game uses one:
// every object's fields and elements read, saved and loaded again (which must succeed), and the
// root copied into another database.

#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace zo::serialization;

class StringOutputStream : public zo::IOutputStream
{
public:
    int Write(const void* data, int count) override
    {
        bytes.append(static_cast<const char*>(data), size_t(count));
        return count;
    }
    void Flush() override {}
    int GetPosition() override { return int(bytes.size()); }
    void SetPosition(int, SeekOffset) override {}
    std::string bytes;
};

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
    zo::MemoryInputStream in(data, size);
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

    StringOutputStream first;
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
