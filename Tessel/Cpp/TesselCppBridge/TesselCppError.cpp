/*
 * Holds a platform error in a shared record; a missing record and an absent error both count as
 * null.
 */
#include "TesselCppError.h"

#include "TesselError.h"

namespace Korv {
namespace Tessel {
namespace Base {

// The reason is passed as a "%s" argument, so a percent sign in it stays text.
TesselCppError::TesselCppError(Code code, const std::string& reason)
    : m_bridge(std::make_shared<TesselCppErrorBridge>(TesselCppErrorBridge{::TesselError::errorWithErrorCode(code, "%s", reason.c_str())}))
{
}

TesselCppError::TesselCppError(std::shared_ptr<TesselCppErrorBridge> bridge) : m_bridge(std::move(bridge)) {}

TesselCppError::~TesselCppError() = default;

bool TesselCppError::isNull() const
{
    return !m_bridge || m_bridge->error.isAbsent();
}

const plat::Value& TesselCppError::error() const
{
    // Static, since a reference to it is returned.
    static const plat::Value kNone;
    return m_bridge ? m_bridge->error : kNone;
}

} // namespace Base
} // namespace Tessel
} // namespace Korv
