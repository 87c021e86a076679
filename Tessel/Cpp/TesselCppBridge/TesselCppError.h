#pragma once
// The bridge's error: a value holding one platform error (null when there is none). Copies
// share it.

#include <plat/Value.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Korv {
namespace Tessel {
namespace Base {

struct TesselCppErrorBridge
{
    plat::Value error;
};

class TesselCppError
{
public:
    // The SDK's error codes.
    using Code = int64_t;

    // A new error of the domain "TesselError" with the code and the reason, taken literally.
    TesselCppError(Code code, const std::string& reason);
    // The platform error held by the bridge record; none makes a null error.
    explicit TesselCppError(std::shared_ptr<TesselCppErrorBridge> bridge = nullptr);
    virtual ~TesselCppError();

    bool isNull() const;
    // The platform error, absent when null.
    const plat::Value& error() const;

private:
    std::shared_ptr<TesselCppErrorBridge> m_bridge;
};

} // namespace Base
} // namespace Tessel
} // namespace Korv
