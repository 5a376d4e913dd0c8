#pragma once

#include <RynInterface/RynIfObject.h>
#include <RynInterface/RynObj.h>

namespace RynInterface {

// The interface object of a RynObj: the interface object with the two
// listeners the handle relays to (not owned).
class RYNINTERFACE_API RynCppIfObject : public RynIfObject {
public:
    RynCppIfObject() = default;
    ~RynCppIfObject() override;

    MessageListener* messageListener = nullptr;
    FormatPageListener* formatPageListener = nullptr;
};

} // namespace RynInterface
