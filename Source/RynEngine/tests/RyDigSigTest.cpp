// The binding of the outside signing module: found through the registry's
// AppPath values, bound by its exports, kept only when ready, and signing
// through it.

#include <RynEngine/Settings/RyDigSig.h>

#include <OylPlatform/Registry.h>

#include <ScratchDir.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using RynEngine::RyDigSig;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;

// The keys as the registry source sees them (in lower case).
constexpr char16_t kSettingKey[] = u"software\\corvane\\waxmarksetting\\1.0\\apppath";
constexpr char16_t kModuleKey[] = u"software\\corvane\\waxmark\\1.0\\apppath";

// Installs AppPath values (key to folder) for one test.
class SealRegistry {
public:
    // The source keeps its own copy of the map, so the caller may pass a temporary.
    explicit SealRegistry(std::map<std::u16string, std::string> folders)
    {
        OylPlatform::setRegistrySourceForTesting(
            [folders](const std::u16string& key) -> std::optional<std::vector<OylPlatform::RegistryValue>> {
                // The lookup is an exact match, so the keys have to be spelled just as the
                // registry source receives them. Any other key is reported as absent, not as a key
                // without values.
                const auto it = folders.find(key);
                if (it == folders.end())
                    return std::nullopt;
                // Widens the path byte by byte, which gives the right text for ASCII folder names.
                std::u16string data(it->second.begin(), it->second.end());
                return std::vector<OylPlatform::RegistryValue> { { u"", OylPlatform::REG_SZ, data } };
            });
    }
    // The registry source and the environment belong to the whole process, so anything left set
    // here would reach the tests that run later.
    ~SealRegistry()
    {
        OylPlatform::setRegistrySourceForTesting({});
        unsetenv("SEAL_FAKE_READINESS");
        unsetenv("SEAL_FAKE_REFUSE");
    }
};

TEST(RyDigSigTest, FindsTheSettingsProgramAndTheModuleThroughTheRegistry)
{
    {
        SealRegistry none({});
        const KwPtr<RyDigSig> seal = makeKw<RyDigSig>();
        EXPECT_FALSE(seal->isEnableEXE());
        EXPECT_FALSE(seal->isEnableAPI());
        EXPECT_TRUE(seal->getSealSettingExe().isEmpty());
        wchar_t** names = nullptr;
        // Without a module the calls still return, with kNoModule as their result, so callers need
        // not ask isEnableAPI() first.
        EXPECT_EQ(seal->getSignNames(names), RyDigSig::kNoModule);
        std::istringstream in("%PDF");
        std::ostringstream out;
        EXPECT_EQ(seal->addDigSig(in, out, nullptr, 0, nullptr, nullptr, nullptr, nullptr), RyDigSig::kNoModule);
    }
    ScratchDir dir;
    {
        // A settings folder without the program.
        SealRegistry empty({ { kSettingKey, dir.path().string() } });
        EXPECT_FALSE(makeKw<RyDigSig>()->isEnableEXE());
    }
    // Written only after the block above, which needs the folder without the program. From here on
    // the settings program is found in each case, whether or not the module can be bound.
    std::ofstream(dir / "SealSetting") << "#!/bin/sh\n";
    // Readiness 0 and 1 both lead to a bound module and 2 does not. The last three cases use
    // readiness 0, so it is the folder or the exports that keep the module from being bound.
    const struct {
        const char* what;
        std::string moduleDir;
        const char* readiness;
        bool bound;
    } cases[] = {
        { "module ready", OYL_SEAL_MODULE_DIR, "0", true },
        { "module ready after asking", OYL_SEAL_MODULE_DIR, "1", true },
        { "module not ready", OYL_SEAL_MODULE_DIR, "2", false },
        { "module without an export", OYL_SEAL_MODULE_WITHOUT_EXPORT_DIR, "0", false },
        { "relative folder", "seal-module-whole", "0", false },
        { "folder without a module", dir.path().string(), "0", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SealRegistry registry({ { kSettingKey, dir.path().string() }, { kModuleKey, c.moduleDir } });
        // Set before the object is made, so that the answer is in place whenever the module is
        // asked.
        setenv("SEAL_FAKE_READINESS", c.readiness, 1);
        const KwPtr<RyDigSig> seal = makeKw<RyDigSig>();
        EXPECT_TRUE(seal->isEnableEXE());
        EXPECT_EQ(seal->getSealSettingExe(), icu::UnicodeString::fromUTF8(dir / "SealSetting"));
        EXPECT_EQ(seal->isEnableAPI(), c.bound);
        if (!c.bound)
            continue;
        EXPECT_EQ(seal->loadSettings(true), 0);
        EXPECT_EQ(seal->getSignNamesCount(), 1);
        wchar_t** names = nullptr;
        // An assertion that ends the test, since names[0] is read next and needs a filled list.
        ASSERT_EQ(seal->getSignNames(names), 1);
        EXPECT_EQ(std::wstring(names[0]), L"Corporate seal");
        // The list goes back through the same object that handed it out.
        EXPECT_EQ(seal->freeSignNames(names), 0);
    }
}

TEST(RyDigSigTest, SignsThroughTheModule)
{
    // No settings key is given: the module is found and bound without the settings program.
    SealRegistry registry({ { kModuleKey, OYL_SEAL_MODULE_DIR } });
    const KwPtr<RyDigSig> seal = makeKw<RyDigSig>();
    ASSERT_TRUE(seal->isEnableAPI());
    // The module's own record of the length it was given.
    void* handle = dlopen((std::string(OYL_SEAL_MODULE_DIR) + "/libSealModule10.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only for a library that is already in the process. A non-null
    // handle thus shows that the object has loaded the module, and the symbol looked up below
    // belongs to that same instance.
    ASSERT_NE(handle, nullptr);
    const auto lastInput = reinterpret_cast<int32_t (*)()>(dlsym(handle, "seal_fake_last_input"));
    ASSERT_NE(lastInput, nullptr);

    const struct {
        const char* what;
        std::string input;
        bool refuse;
        int32_t result;
        std::string output;
    } cases[] = {
        { "a file", "%PDF-1.7\n...%%EOF\n", false, 0, "%PDF-1.7\n...%%EOF\n%signed\n" },
        { "no bytes", "", false, 0, "%signed\n" },
        { "refused", "%PDF-1.4\n", true, RyDigSig::kSignFailed, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in each pass, also as 0, so that no case inherits the setting of the one before.
        setenv("SEAL_FAKE_REFUSE", c.refuse ? "1" : "0", 1);
        std::istringstream in(c.input);
        // Seeking to 3 in the empty input would put the stream into a failed state, hence the 0
        // there.
        in.seekg(3 < c.input.size() ? 3 : 0); // read from the start whatever the position
        std::ostringstream out;
        EXPECT_EQ(seal->addDigSig(in, out, nullptr, 1, nullptr, L"Corporate seal", nullptr, nullptr), c.result);
        // A refusal must leave the output empty, without a partly written file.
        EXPECT_EQ(out.str(), c.output);
        // The module gets the full length even when it refuses: 9 bytes for the last case, not the
        // 6 that remain after position 3.
        EXPECT_EQ(lastInput(), static_cast<int32_t>(c.input.size()));
    }
    // Asked right after the refused case, which has to stay last in the table for the message to
    // belong to it. The size passed counts wide characters, not bytes.
    wchar_t message[64];
    EXPECT_EQ(seal->getErrorMessage(message, 64), 0);
    EXPECT_EQ(std::wstring(message), L"The certificate has expired.");
    // Gives back the extra reference that dlopen took above.
    dlclose(handle);
}

} // namespace
