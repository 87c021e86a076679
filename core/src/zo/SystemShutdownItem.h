#pragma once
// The engine's shutdown registry. Objects that need a release at the engine's end, whatever
// owns them (the log channels, the debug HUD's read-outs, the platform object, the sound
// manager, a few holders of objects made on first use), are SystemShutdownItems: construction
// links the item at the head of the current process context's registry (ShutdownRegistry,
// kShutdownRegistrySlot in System.h) and destruction unlinks it. The registry is a part of the
// context; its destruction is the pass (zo::System::Shutdown destroys the context's parts),
// which calls every item's Shutdown, newest first, rather than waiting for the static holders
// at process exit. An item made while its context has no registry (the program's context after
// the end) is linked to nothing, as one that outlived a pass.
//
// The registry has one lock (held only for the link operations, never across an item's
// Shutdown), so loader threads can register while the main thread does.

#include <memory>

namespace zo {

class System;
class ShutdownRegistry;

struct SystemShutdownListNode
{
    SystemShutdownListNode* next = nullptr;
    SystemShutdownListNode* previous = nullptr;
};

class SystemShutdownItem : private SystemShutdownListNode
{
public:
    SystemShutdownItem();
    virtual ~SystemShutdownItem();

    SystemShutdownItem(const SystemShutdownItem&) = delete;
    SystemShutdownItem& operator=(const SystemShutdownItem&) = delete;

    // Releases what the item stands for. Called once by the shutdown pass; the item itself
    // stays alive (a static holder, a channel) and must stay usable.
    virtual void Shutdown() = 0;

private:
    friend class System;
    friend class ShutdownRegistry;

    ShutdownRegistry* m_Registry = nullptr; // the one it is linked in; null once unlinked
};

// Holds an object owned by pointer. The accessor pattern:
//     static SystemShutdownPointer<VFS> holder(new VFS(), "VFS");
//     return holder.Get();
// creates the object before the holder, so the holder is newer than anything the object
// registered and the pass deletes the object before reaching those items. After the pass
// Get() returns null and nothing creates the object again.
template <class T>
class SystemShutdownPointer : public SystemShutdownItem
{
public:
    SystemShutdownPointer(T* object, const char* name) : m_Object(object), m_Name(name) {}
    ~SystemShutdownPointer() override { delete m_Object; }

    void Shutdown() override
    {
        T* object = m_Object;
        m_Object = nullptr;
        delete object;
    }

    T* Get() const { return m_Object; }
    const char* GetName() const { return m_Name; }

private:
    T* m_Object;
    const char* m_Name; // a label for debugging
};

// Holds one reference to a shared object; the pass drops it and the object dies with its last
// other owner.
template <class T>
class SystemShutdownSharedPointer : public SystemShutdownItem
{
public:
    explicit SystemShutdownSharedPointer(std::shared_ptr<T> object = nullptr, const char* name = nullptr)
        : m_Object(std::move(object)), m_Name(name)
    {
    }

    void Shutdown() override { m_Object.reset(); }

    const std::shared_ptr<T>& Get() const { return m_Object; }
    void Set(std::shared_ptr<T> object) { m_Object = std::move(object); }
    const char* GetName() const { return m_Name; }

private:
    std::shared_ptr<T> m_Object;
    const char* m_Name;
};

} // namespace zo
