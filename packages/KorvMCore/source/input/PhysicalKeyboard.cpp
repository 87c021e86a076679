/*
 * Turns the host's named key events into key codes and delivers them to key listeners in two
 * stages. OnHostKey translates the name and posts a raw key message; HandleMessage receives that
 * message from the dispatcher and notifies the listeners. The messages are marked with this
 * module's source type, and HandleMessage turns away records from other sources. The host's key
 * handler and the message handlers are taken in Init and given back together in Unregister.
 */
#include <KorvMCore/input/PhysicalKeyboard.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>

#include <plat/AppHost.h>

namespace Korv {
namespace Plarn {

Module* PhysicalKeyboard::Create(Allocator::ICoreAllocator* allocator)
{
    // Key events come from the host, so without a running one there is nothing to build the module
    // for.
    if (!plat::AppHost::running())
        return nullptr;
    return NewObject<PhysicalKeyboard>(allocator, "KorvMCore::PhysicalKeyboard");
}

// Returns 0 for a name it does not know, which OnHostKey takes as a reason to drop the event.
uint32_t PhysicalKeyboard::KeyCodeOf(const std::string& name)
{
    if (name.size() == 1)
    {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // A single character must be printable ASCII and is its own code, with capitals folded:
        // "A" and "a" both give 'a', and "7" gives '7'. The letter "f" ends here too, so it is
        // never taken for a function key.
        if (c < 0x20 || c >= 0x7F)
            return 0;
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }
    // The host names keys in lower case; older callers capitalised them.
    std::string lower = name;
    // The folding is done by hand for ASCII only, so it does not depend on the locale.
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    static const std::pair<const char*, uint32_t> kNamed[] = {
        {"backspace", kKeyBackspace}, {"return", kKeyReturn}, {"escape", kKeyEscape}, {"space", kKeySpace},
        {"up", kKeyUp},               {"down", kKeyDown},     {"left", kKeyLeft},     {"right", kKeyRight},
    };
    for (const auto& [named, code] : kNamed)
    {
        if (lower == named)
            return code;
    }
    // "f1" to "f12".
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f')
    {
        int number = 0;
        for (size_t i = 1; i < lower.size(); ++i)
        {
            // A name such as "fn" also gets this far and is refused at its first character that is
            // not a digit.
            if (lower[i] < '0' || lower[i] > '9')
                return 0;
            number = number * 10 + (lower[i] - '0');
        }
        // For "f10" the digits build up 1 and then 10, giving kKeyF1 + 9, so the function key
        // codes must be consecutive. "f0", "f01" and "f13" fail this test and end as 0.
        if (number >= 1 && number <= 12 && lower[1] != '0')
            return kKeyF1 + static_cast<uint32_t>(number - 1);
    }
    return 0;
}

PhysicalKeyboard::PhysicalKeyboard() = default;

PhysicalKeyboard::~PhysicalKeyboard()
{
    // After a Shutdown this finds mHost null and mRegistered false, and does nothing more.
    Unregister();
}

bool PhysicalKeyboard::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<IPhysicalKeyboard>::Init(system, info, allocator);
    // Fails before the host's key handler is taken, since there would be nowhere to post the keys.
    if (!mMessageDispatcher)
        return false;
    // The message handlers go in before the host's key handler, so the first key already has a
    // receiver.
    mMessageDispatcher->AddHandler(this, MessageIds::kRawKeyDown, false, 0);
    mMessageDispatcher->AddHandler(this, MessageIds::kRawKeyUp, false, 0);
    mRegistered = true;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        host->setKeyHandler([this](const std::string& name, bool down) { OnHostKey(name, down); });
        // Remembered so that Unregister can tell whether the running host is the one holding the
        // handler, which captures this object.
        mHost = host;
    }
    return true;
}

void PhysicalKeyboard::Unregister()
{
    // Only the host that took the handler, and only while it is still there, gives it back.
    if (mHost && plat::AppHost::running() == mHost)
        mHost->setKeyHandler(nullptr);
    mHost = nullptr;
    if (mRegistered && mMessageDispatcher)
    {
        mMessageDispatcher->RemoveHandler(this, MessageIds::kRawKeyDown, Messaging::Server::kPriorityAny);
        mMessageDispatcher->RemoveHandler(this, MessageIds::kRawKeyUp, Messaging::Server::kPriorityAny);
    }
    mRegistered = false;
}

void PhysicalKeyboard::Shutdown()
{
    // Has to come before the base Shutdown, while the dispatcher pointer is still there to remove
    // the handlers.
    Unregister();
    ParametrizedModule<IPhysicalKeyboard>::Shutdown();
}

void PhysicalKeyboard::OnHostKey(const std::string& name, bool down)
{
    const uint32_t key = KeyCodeOf(name);
    if (key == 0 || !mMessageDispatcher)
        return;
    if (MessageKey* record = CreateMessage<MessageKey>(mAllocator, "KorvMCore::PhysicalKeyboard::MessageKey"))
    {
        // Without this mark HandleMessage would refuse the record and no listener would hear of
        // the key.
        record->SetSource(kModuleTypeIdPhysicalKeyboard);
        record->mKey = key;
        mMessageDispatcher->MessagePost(down ? MessageIds::kRawKeyDown : MessageIds::kRawKeyUp, record, 0);
    }
}

bool PhysicalKeyboard::HandleMessage(uint32_t id, void* data)
{
    const MessageKey* record = MessageRC::FromData<MessageKey>(data);
    if (!record || record->GetSourceType() != kModuleTypeIdPhysicalKeyboard)
        return false;
    // The cast to the interface comes before the conversion to a void pointer, because a base
    // class can sit at another address than the whole object. Listeners must cast back to
    // IPhysicalKeyboard.
    void* source = static_cast<IPhysicalKeyboard*>(this);
    if (id == MessageIds::kRawKeyDown)
        mKeyListeners.Notify(&IKeyListener::OnKeyDown, source, record->mKey);
    else if (id == MessageIds::kRawKeyUp)
        mKeyListeners.Notify(&IKeyListener::OnKeyUp, source, record->mKey);
    return true;
}

namespace {

// Two things can leave the system without this module: a keyboard count below 1, or no running
// host when Create is called.
Module* AllocPhysicalKeyboardModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    if (!system || system->GetPropertyAsInt(kPropertyPhysicalKeyboardCount) < 1)
        return nullptr;
    return PhysicalKeyboard::Create(allocator);
}

} // namespace

void RegisterPhysicalKeyboardModule()
{
    ModuleRegistry::AddEntry("PhysicalKeyboard",
                             ModuleRegistryEntry(&AllocPhysicalKeyboardModule, kModuleTypeIdPhysicalKeyboard,
                                                 "PhysicalKeyboard", "physical keyboard",
                                                 ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
