// Fuzzes the keyed-archive reader (and the property-list reader under it): any input must
// decode or fail cleanly, with no crash, no read outside the input and no endless walk of a
// looping graph. What decodes must archive again and read back as the same value.

#include <plat/KeyedArchive.h>
#include <plat/PropertyList.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::Value plist;
    std::string error;
    plat::PropertyList::readBinary(data, size, plist, error);

    plat::KeyedUnarchiver unarchiver;
    if (!unarchiver.open(data, size, error))
        return 0;
    plat::Value root;
    if (!unarchiver.decodeObject("root", root, error) || root.isAbsent())
        return 0;
    unarchiver.decodeInt("version");
    unarchiver.decodeBool("ecryption");
    root.description();

    if (!plat::KeyedArchiver::canArchive(root))
        return 0;
    const std::vector<uint8_t> again = plat::KeyedArchiver::archiveRoot(root, &error);
    if (again.empty())
        return 0; // nesting the writer refuses
    plat::Value reread;
    if (!plat::KeyedUnarchiver::unarchiveRoot(again.data(), again.size(), reread, error) || reread != root)
        std::abort();
    return 0;
}
