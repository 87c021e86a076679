#pragma once
// Hands the services SDK's login decisions to game-side conductors: three bridges adopt the
// SDK's conductor protocols and forward each call to the game-side interface of the same name,
// wrapping the SDK's resolver in a reference-counted resolver bridge that lives as long as the
// conductor keeps a copy. This game creates none of them.

#include <atomic>
#include <memory>
#include <utility>

// A resolver of the SDK's identity layer: what a conductor answers a login request with.
class TesselResolver
{
public:
    virtual ~TesselResolver() = default;
};

// The SDK's conductor protocols.
class TesselAuthenticationDrivenMigrationConductorProtocol
{
public:
    virtual ~TesselAuthenticationDrivenMigrationConductorProtocol() = default;
    virtual void handleLogin(std::shared_ptr<TesselResolver> resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(std::shared_ptr<TesselResolver> resolver) = 0;
};

class TesselGenericAuthenticationConductorProtocol
{
public:
    virtual ~TesselGenericAuthenticationConductorProtocol() = default;
    virtual void handleLogin(std::shared_ptr<TesselResolver> resolver) = 0;
    virtual void handleLogout(std::shared_ptr<TesselResolver> resolver) = 0;
};

class TesselPlainAuthenticationConductorProtocol
{
public:
    virtual ~TesselPlainAuthenticationConductorProtocol() = default;
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

namespace Korv {
namespace Tessel {

// A reference-counted pointer with a deleter: copies share the count; the last one calls the
// deleter with the pointer.
template <class T>
class SharedPointer
{
public:
    using Deleter = void (*)(T*);

    SharedPointer() = default;
    SharedPointer(T* pointer, Deleter deleter) : m_pointer(pointer), m_count(new std::atomic<long>(1)), m_deleter(deleter) {}
    SharedPointer(const SharedPointer& other) : m_pointer(other.m_pointer), m_count(other.m_count), m_deleter(other.m_deleter)
    {
        if (m_count)
            ++*m_count;
    }
    SharedPointer& operator=(SharedPointer other)
    {
        std::swap(m_pointer, other.m_pointer);
        std::swap(m_count, other.m_count);
        std::swap(m_deleter, other.m_deleter);
        return *this;
    }
    ~SharedPointer()
    {
        if (m_count && --*m_count == 0)
        {
            if (m_deleter)
                m_deleter(m_pointer);
            delete m_count;
        }
    }

    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    long useCount() const { return m_count ? m_count->load() : 0; }

private:
    T* m_pointer = nullptr;
    std::atomic<long>* m_count = nullptr;
    Deleter m_deleter = nullptr;
};

// Releases a resolver bridge and the resolver it holds; nothing for null.
template <class T>
void defaultDeleter(T* pointer)
{
    delete pointer;
}

namespace Identity {

// One strong reference to the SDK's resolver that came with a call.
template <int Kind>
class ResolverBridge
{
public:
    explicit ResolverBridge(std::shared_ptr<TesselResolver> resolver) : m_resolver(std::move(resolver)) {}
    const std::shared_ptr<TesselResolver>& resolver() const { return m_resolver; }

private:
    std::shared_ptr<TesselResolver> m_resolver;
};

using TesselMigrationLoginResolverBridge = ResolverBridge<0>;
using TesselPendingMigrationResolverBridge = ResolverBridge<1>;
using TesselGenericLoginResolverBridge = ResolverBridge<2>;
using TesselGenericLogoutResolverBridge = ResolverBridge<3>;

// The game-side conductors.
class TesselAuthenticationDrivenMigrationConductor
{
public:
    virtual ~TesselAuthenticationDrivenMigrationConductor() = default;
    virtual void handleLogin(SharedPointer<TesselMigrationLoginResolverBridge> resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(SharedPointer<TesselPendingMigrationResolverBridge> resolver) = 0;
};

class TesselGenericAuthenticationConductor
{
public:
    virtual ~TesselGenericAuthenticationConductor() = default;
    virtual void handleLogin(SharedPointer<TesselGenericLoginResolverBridge> resolver) = 0;
    virtual void handleLogout(SharedPointer<TesselGenericLogoutResolverBridge> resolver) = 0;
};

class TesselPlainAuthenticationConductor
{
public:
    virtual ~TesselPlainAuthenticationConductor() = default;
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

} // namespace Identity
} // namespace Tessel
} // namespace Korv

// The bridges; each forwards to a game-side conductor it does not own.
class TesselAuthenticationDrivenMigrationConductorBridge : public TesselAuthenticationDrivenMigrationConductorProtocol
{
public:
    explicit TesselAuthenticationDrivenMigrationConductorBridge(
        Korv::Tessel::Identity::TesselAuthenticationDrivenMigrationConductor* bridge)
        : m_bridge(bridge)
    {
    }
    void handleLogin(std::shared_ptr<TesselResolver> resolver) override;
    void handleLogout() override;
    void handlePendingMigration(std::shared_ptr<TesselResolver> resolver) override;

private:
    Korv::Tessel::Identity::TesselAuthenticationDrivenMigrationConductor* m_bridge;
};

class TesselGenericAuthenticationConductorBridge : public TesselGenericAuthenticationConductorProtocol
{
public:
    explicit TesselGenericAuthenticationConductorBridge(Korv::Tessel::Identity::TesselGenericAuthenticationConductor* bridge)
        : m_bridge(bridge)
    {
    }
    void handleLogin(std::shared_ptr<TesselResolver> resolver) override;
    void handleLogout(std::shared_ptr<TesselResolver> resolver) override;

private:
    Korv::Tessel::Identity::TesselGenericAuthenticationConductor* m_bridge;
};

class TesselPlainAuthenticationConductorBridge : public TesselPlainAuthenticationConductorProtocol
{
public:
    explicit TesselPlainAuthenticationConductorBridge(Korv::Tessel::Identity::TesselPlainAuthenticationConductor* bridge)
        : m_bridge(bridge)
    {
    }
    void handleLogin() override;
    void handleLogout() override;

private:
    Korv::Tessel::Identity::TesselPlainAuthenticationConductor* m_bridge;
};
