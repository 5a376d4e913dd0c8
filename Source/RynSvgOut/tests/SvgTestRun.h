#pragma once

// Running a peer program and catching the writer's errors, for the tests.

#include <KwCommon/KwError.h>

#include "SvgTestText.h"

#include <cstdio>
#include <functional>
#include <string>

namespace RynSvgOutNS {

// The standard output of a shell command; its exit status when asked for.
inline std::string commandOutput(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

// The code of the KwError the call throws (0 for none), and its message.
inline int32_t thrownErrorCode(const std::function<void()>& f, std::string* message = nullptr)
{
    try {
        f();
    } catch (const KwCommonNS::KwError& e) {
        if (message)
            *message = utf8(e.getRawMessage());
        return e.getErrorCode();
    }
    return 0;
}

} // namespace RynSvgOutNS
