#pragma once
// The physical keyboard module (type id 600). A phone has none; the desktop host's keyboard
// is one: the host's key events are posted on the bus as raw key messages (so they reach the
// listeners in the frame's drain, in order with touches), and the module hands them to its
// key listeners as shell key codes.
//
// Threads: main thread only (the host reports keys there).

#include <KorvMCore/input/IKeyListener.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMCore/system/Module.h>
#include <KorvMessage/IHandler.h>

#include <string>

namespace plat {
class AppHost;
}

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class IPhysicalKeyboard : public IModule
{
public:
    virtual bool AddKeyListener(IKeyListener* listener) = 0;
    virtual bool RemoveKeyListener(IKeyListener* listener) = 0;
    virtual bool AddPhysicalKeyboardListener(IPhysicalKeyboardListener* listener) = 0;
    virtual bool RemovePhysicalKeyboardListener(IPhysicalKeyboardListener* listener) = 0;
};

class PhysicalKeyboard : public ParametrizedModule<IPhysicalKeyboard>, public Messaging::IHandler
{
public:
    // Shell key codes of the named keys; a one-character key is its lower-case character.
    // The keys without a character take codes above 0x100, clear of the characters and of the
    // codes the game module turns into driving events.
    static constexpr uint32_t kKeyBackspace = 8;
    static constexpr uint32_t kKeyReturn = 13;
    static constexpr uint32_t kKeyEscape = 27;
    static constexpr uint32_t kKeySpace = 32;
    static constexpr uint32_t kKeyUp = 0x111;
    static constexpr uint32_t kKeyDown = 0x112;
    static constexpr uint32_t kKeyLeft = 0x113;
    static constexpr uint32_t kKeyRight = 0x114;
    static constexpr uint32_t kKeyF1 = 0x121; // F1 to F12 follow one another

    // The platform's keyboard module: one while a host runs, else null.
    static Module* Create(Allocator::ICoreAllocator* allocator);
    // The shell key code of a host key name ("escape", "return", "f1", "up"; the case of a
    // longer name does not matter); 0 for a key the shell has no code for.
    static uint32_t KeyCodeOf(const std::string& name);

    PhysicalKeyboard();
    ~PhysicalKeyboard() override;

    // Registers for the raw key messages and takes the running host's key events.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(uint32_t id, void* data) override;

    bool AddKeyListener(IKeyListener* listener) override { return mKeyListeners.Add(listener); }
    bool RemoveKeyListener(IKeyListener* listener) override { return mKeyListeners.Remove(listener); }
    // The host has no on-screen keyboard to report: kept but never called.
    bool AddPhysicalKeyboardListener(IPhysicalKeyboardListener* listener) override
    {
        return mKeyboardListeners.Add(listener);
    }
    bool RemovePhysicalKeyboardListener(IPhysicalKeyboardListener* listener) override
    {
        return mKeyboardListeners.Remove(listener);
    }

    // One key of the host: posted as a raw key message.
    void OnHostKey(const std::string& name, bool down);

private:
    void Unregister();

    ListenerVector<IKeyListener> mKeyListeners;
    ListenerVector<IPhysicalKeyboardListener> mKeyboardListeners;
    bool mRegistered = false;
    plat::AppHost* mHost = nullptr; // the host whose key handler is ours
};

// Registers "PhysicalKeyboard" (type id 600, made on demand); made only when the property
// "sys.physicalKeyboardCount" is at least 1 and the platform has one.
void RegisterPhysicalKeyboardModule();

} // namespace Plarn
} // namespace Korv
