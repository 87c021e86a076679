#include "TesselCppAuthentication.h"

namespace {

using namespace Korv::Tessel;

// A new resolver bridge around the resolver, counted once; the caller's copy is the
// conductor's.
template <class Bridge>
SharedPointer<Bridge> wrap(std::shared_ptr<TesselResolver> resolver)
{
    return SharedPointer<Bridge>(new Bridge(std::move(resolver)), &defaultDeleter<Bridge>);
}

} // namespace

void TesselAuthenticationDrivenMigrationConductorBridge::handleLogin(std::shared_ptr<TesselResolver> resolver)
{
    if (m_bridge)
        m_bridge->handleLogin(wrap<Identity::TesselMigrationLoginResolverBridge>(std::move(resolver)));
}

void TesselAuthenticationDrivenMigrationConductorBridge::handleLogout()
{
    if (m_bridge)
        m_bridge->handleLogout();
}

void TesselAuthenticationDrivenMigrationConductorBridge::handlePendingMigration(std::shared_ptr<TesselResolver> resolver)
{
    if (m_bridge)
        m_bridge->handlePendingMigration(wrap<Identity::TesselPendingMigrationResolverBridge>(std::move(resolver)));
}

void TesselGenericAuthenticationConductorBridge::handleLogin(std::shared_ptr<TesselResolver> resolver)
{
    if (m_bridge)
        m_bridge->handleLogin(wrap<Identity::TesselGenericLoginResolverBridge>(std::move(resolver)));
}

void TesselGenericAuthenticationConductorBridge::handleLogout(std::shared_ptr<TesselResolver> resolver)
{
    if (m_bridge)
        m_bridge->handleLogout(wrap<Identity::TesselGenericLogoutResolverBridge>(std::move(resolver)));
}

void TesselPlainAuthenticationConductorBridge::handleLogin()
{
    if (m_bridge)
        m_bridge->handleLogin();
}

void TesselPlainAuthenticationConductorBridge::handleLogout()
{
    if (m_bridge)
        m_bridge->handleLogout();
}
