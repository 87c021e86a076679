#pragma once
// The engine's shutdown registry. Engine singletons are created lazily, from any thread, and
// destroyed in one pass that the game module runs when it shuts down (zo::System::Shutdown),
// newest first, rather than by their static holders at process exit. Each such object, or a
// small holder of it, is a SystemShutdownItem: construction links it at the head of the
// registry and destruction unlinks it.
//
// The registry has one lock (held only for the link operations, never across an item's
// Shutdown), so loader threads can register while the main thread does.

#include <memory>

namespace zo {

class System;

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
