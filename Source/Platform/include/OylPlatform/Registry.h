#pragma once

#include <OylPlatform/OylPlatformExport.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Read-only stand-in for the system registry. Linux has none: every key is
// absent unless a test installs values for it.
namespace OylPlatform {

enum RegistryValueType : uint32_t {
    REG_SZ = 1,
    REG_MULTI_SZ = 7,
};

// One named value of a key: its type and its data as UTF-16 units (string
// lists keep their inner zero units).
struct RegistryValue {
    std::u16string name;
    uint32_t type = 0;
    std::u16string data;
};

// The values of a key below HKEY_LOCAL_MACHINE (the source is asked for
// the key alone, in lower case), in enumeration order, or
// nothing when the key cannot be opened. The key compares without regard
// to ASCII case, as the system's does.
OYLPLATFORM_API std::optional<std::vector<RegistryValue>> readLocalMachineKey(const std::u16string& key);

// The values of a key below HKEY_CURRENT_USER. The installed source is
// asked for it as "hkey_current_user\\" and the key, in lower case.
OYLPLATFORM_API std::optional<std::vector<RegistryValue>> readCurrentUserKey(const std::u16string& key);

// Installs a source of registry keys for tests; an empty function restores
// the default answer (every key absent).
using RegistrySource = std::function<std::optional<std::vector<RegistryValue>>(const std::u16string&)>;
OYLPLATFORM_API void setRegistrySourceForTesting(RegistrySource source);

} // namespace OylPlatform
