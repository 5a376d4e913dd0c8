/*
 * Opens a signing module from a folder named in the registry and puts typed calls over its untyped
 * exports. Construction opens the library, binds the function table, makes a context and loads the
 * settings; a failure along that path closes the module again, and the calls into it then answer
 * kNoModule. Name lists, info records and fields are handed out against the context, so they go
 * back through their matching free calls while the module is still open. Signing moves whole
 * documents through buffers that the module itself allocates.
 */
#include <RynEngine/Settings/RyDigSig.h>

#include <OylPlatform/Registry.h>

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace RynEngine {

namespace {

// The module's exports in the order they are bound; the methods reach each
// by its position here.
constexpr const char* kSealExports[23] = { "seal_unknown01", "seal_unknown02", "seal_unknown03", "seal_unknown05",
    "seal_unknown06", "seal_unknown07", "seal_unknown08", "seal_unknown09", "seal_unknown10", "seal_unknown11",
    "seal_unknown12", "seal_unknown13", "seal_unknown14", "seal_unknown15", "seal_unknown16", "seal_unknown17",
    "seal_unknown18", "seal_unknown22", "seal_unknown23", "seal_unknown24", "seal_unknown19", "seal_unknown20",
    "seal_unknown21" };

// Positions in kSealExports, which do not follow the numbers in the names: 3 is seal_unknown05, 17
// is seal_unknown22 and 22 is seal_unknown21. A changed order there has to be matched here, or a
// call goes out through the wrong signature. Positions 16 and 20 have no enumerator, yet they too
// must resolve before the module is accepted.
enum SealExport : int {
    kSealNewContext = 0,
    kSealFreeContext = 1,
    kSealLoad = 2,
    kSealSignNames = 3,
    kSealFreeSignNames = 4,
    kSealSignInfo = 5,
    kSealFreeSignInfo = 6,
    kSealCertNames = 7,
    kSealFreeCertNames = 8,
    kSealCertInfo = 9,
    kSealFreeCertInfo = 10,
    kSealOutputInfo = 11,
    kSealFreeOutputInfo = 12,
    kSealFields = 13,
    kSealFreeFields = 14,
    kSealSetField = 15,
    kSealSign = 17,
    kSealAllocBuffer = 18,
    kSealFreeBuffer = 19,
    kSealErrorText = 21,
    kSealReadiness = 22,
};

// A buffer the module allocates and frees: its bytes and their count.
struct SealBuffer {
    uint8_t* data;
    // Set before an allocation to ask for that many bytes; after signing it gives the length of
    // the output.
    int32_t size;
};

using NewContextFn = void* (*)();
using ContextFn = int32_t (*)(void*);
using NamesFn = int32_t (*)(void*, wchar_t***);
using FreeFn = int32_t (*)(void*, void*);
using InfoFn = int32_t (*)(void*, const wchar_t*, void**);
using AllocFn = int32_t (*)(void*, int32_t, void**);
using SetFieldFn = int32_t (*)(void*, void*, int32_t, const wchar_t*, int32_t, float, float, float, float);
using SignFn = int32_t (*)(void*, SealBuffer*, SealBuffer*, void*, int32_t, void*, const wchar_t*, void*, void*,
    int32_t);
using BufferFn = int32_t (*)(SealBuffer*);
using ErrorTextFn = int32_t (*)(void*, wchar_t*, int32_t);

// The default value of an AppPath key as a local folder, or empty.
std::string sealAppPath(const char16_t* key)
{
    const auto values = OylPlatform::readLocalMachineKey(key);
    if (!values)
        return {};
    for (const OylPlatform::RegistryValue& v : *values) {
        // The default value is the one with an empty name. If it is not a REG_SZ it is passed
        // over, and the folder counts as missing.
        if (!v.name.empty() || v.type != OylPlatform::REG_SZ)
            continue;
        std::string path;
        // Reading through c_str() ends the text at the first NUL, so a terminator stored with the
        // data stays out of the path.
        UnicodeString(v.data.c_str()).toUTF8String(path);
        return path;
    }
    return {};
}

// One mutex for the whole process, made on first use, so loads by different RyDigSig objects take
// turns.
std::mutex& sealSettingsLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

RyDigSig::RyDigSig()
{
    std::error_code ec;
    const std::string settingDir = sealAppPath(u"SOFTWARE\\Corvane\\WaxmarkSetting\\1.0\\AppPath");
    if (!settingDir.empty()) {
        const std::filesystem::path program = std::filesystem::path(settingDir) / "SealSetting";
        // With the error_code overload a missing file gives false instead of an exception.
        // settingExe_ is settled here on its own and stays set even if the module is refused
        // below.
        if (program.is_absolute() && std::filesystem::is_regular_file(program, ec))
            settingExe_ = RynCommon::RyUri(UnicodeString::fromUTF8(program.string()), KwUri::URISTR_FILEPATH);
    }
    const std::string moduleDir = sealAppPath(u"SOFTWARE\\Corvane\\Waxmark\\1.0\\AppPath");
    // Only by absolute path: a relative one would be looked for through
    // the search path or the working directory.
    if (moduleDir.empty() || !std::filesystem::path(moduleDir).is_absolute())
        return;
    const std::string file = (std::filesystem::path(moduleDir) / "libSealModule10.so").string();
    // RTLD_NOW makes unresolved function symbols fail here rather than at a later call; RTLD_LOCAL
    // keeps the module's symbols from resolving references in libraries loaded afterwards.
    module_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_)
        return;
    if (!bindExports()) {
        unload();
        return;
    }
    bool ready = loadSettings(false) == 0;
    if (ready) {
        // Asked only after a successful load, since it needs the context that loadSettings makes.
        // Answers 0 and 1 keep the module; with any other, such as 2 or -1, it is unloaded.
        const int32_t readiness = reinterpret_cast<ContextFn>(fn(kSealReadiness))(context_);
        ready = readiness == 0 || readiness == 1;
    }
    if (!ready)
        unload();
}

RyDigSig::~RyDigSig() { unload(); }

// All or nothing: one missing export clears the pointers already bound, so a partly filled table
// is never left behind for unload or the callers.
bool RyDigSig::bindExports()
{
    for (size_t i = 0; i < functions_.size(); ++i) {
        functions_[i] = dlsym(module_, kSealExports[i]);
        if (!functions_[i]) {
            functions_.fill(nullptr);
            return false;
        }
    }
    return true;
}

// The context is freed through the table, so the table is cleared only afterwards, and the library
// is closed last because its code runs until then. A null module_ makes a second call do nothing,
// as when the destructor follows a refused construction. status_ is left alone, so loadSettings
// still reports the last result.
void RyDigSig::unload()
{
    if (!module_)
        return;
    // A context made before a refusal is released before the module goes.
    if (context_ && fn(kSealFreeContext))
        reinterpret_cast<ContextFn>(fn(kSealFreeContext))(context_);
    context_ = nullptr;
    functions_.fill(nullptr);
    dlclose(module_);
    module_ = nullptr;
}

// Calls the module only while status_ is positive or when forced: a status of 2 is tried again,
// while 0 or -1 is returned as it stands. The context is made once and reused by later loads.
int32_t RyDigSig::loadSettings(bool force)
{
    if (!module_)
        return status_;
    std::lock_guard<std::mutex> guard(sealSettingsLock());
    if (status_ > 0 || force) {
        if (!context_)
            context_ = reinterpret_cast<NewContextFn>(fn(kSealNewContext))();
        status_ = reinterpret_cast<ContextFn>(fn(kSealLoad))(context_);
    }
    return status_;
}

// The count methods pass null for names and return the module's answer as the count, so a caller
// must tell kNoModule apart from a number of names.
int32_t RyDigSig::callNames(int index, wchar_t*** names)
{
    return module_ ? reinterpret_cast<NamesFn>(fn(index))(context_, names) : kNoModule;
}

// info is cleared before the module is checked, so it is null for the caller when there is no
// module.
int32_t RyDigSig::callInfo(int index, const wchar_t* name, void*& info)
{
    info = nullptr;
    return module_ ? reinterpret_cast<InfoFn>(fn(index))(context_, name, &info) : kNoModule;
}

// The index must be the free export that belongs to the call which produced the record; nothing
// here can tell one kind of record from another.
int32_t RyDigSig::callFree(int index, void* record)
{
    return module_ ? reinterpret_cast<FreeFn>(fn(index))(context_, record) : kNoModule;
}

int32_t RyDigSig::getSignNamesCount() { return callNames(kSealSignNames, nullptr); }

int32_t RyDigSig::getSignNames(wchar_t**& names)
{
    names = nullptr;
    return callNames(kSealSignNames, &names);
}

int32_t RyDigSig::freeSignNames(wchar_t** names) { return callFree(kSealFreeSignNames, names); }

int32_t RyDigSig::getSignInfo(const wchar_t* name, void*& info) { return callInfo(kSealSignInfo, name, info); }

int32_t RyDigSig::freeSignInfo(void* info) { return callFree(kSealFreeSignInfo, info); }

int32_t RyDigSig::getCertNamesCount() { return callNames(kSealCertNames, nullptr); }

int32_t RyDigSig::getCertNames(wchar_t**& names)
{
    names = nullptr;
    return callNames(kSealCertNames, &names);
}

int32_t RyDigSig::freeCertNames(wchar_t** names) { return callFree(kSealFreeCertNames, names); }

int32_t RyDigSig::getCertInfo(const wchar_t* name, void*& info) { return callInfo(kSealCertInfo, name, info); }

int32_t RyDigSig::freeCertInfo(void* info) { return callFree(kSealFreeCertInfo, info); }

// Shares its signature with allocSigFields, whose count has no use here and is passed as 0.
int32_t RyDigSig::allocOutputInfo(void*& info)
{
    info = nullptr;
    return module_ ? reinterpret_cast<AllocFn>(fn(kSealOutputInfo))(context_, 0, &info) : kNoModule;
}

int32_t RyDigSig::freeOutputInfo(void* info) { return callFree(kSealFreeOutputInfo, info); }

// Without a module *fields is left untouched, so check the result before reading it.
int32_t RyDigSig::allocSigFields(int32_t count, void** fields)
{
    return module_ ? reinterpret_cast<AllocFn>(fn(kSealFields))(context_, count, fields) : kNoModule;
}

int32_t RyDigSig::freeSigFields(void* fields) { return callFree(kSealFreeFields, fields); }

int32_t RyDigSig::setSigField(
    void* fields, int32_t index, const wchar_t* name, int32_t page, float x1, float y1, float x2, float y2)
{
    return module_ ? reinterpret_cast<SetFieldFn>(fn(kSealSetField))(context_, fields, index, name, page, x1, y1, x2, y2)
                   : kNoModule;
}

int32_t RyDigSig::getErrorMessage(wchar_t* buffer, int32_t size)
{
    return module_ ? reinterpret_cast<ErrorTextFn>(fn(kSealErrorText))(context_, buffer, size) : kNoModule;
}

int32_t RyDigSig::addDigSig(
    std::istream& in, std::ostream& out, void* a, int32_t b, void* c, const wchar_t* d, void* e, void* f)
{
    if (!module_)
        return kNoModule;
    // A stream that was read to its end may still carry failbit, and seekg would then do nothing.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on a stream that cannot seek, which becomes a size of 0 here.
    SealBuffer input { nullptr, static_cast<int32_t>(end > 0 ? end : 0) };
    const auto allocate = reinterpret_cast<BufferFn>(fn(kSealAllocBuffer));
    const auto release = reinterpret_cast<BufferFn>(fn(kSealFreeBuffer));
    // Any nonzero code is a refusal and goes to the caller unchanged, before there is a buffer to
    // release.
    if (const int32_t refused = allocate(&input))
        return refused;
    if (input.size > 0 && input.data)
        in.read(reinterpret_cast<char*>(input.data), input.size);
    SealBuffer output { nullptr, 0 };
    const int32_t signedOk
        = reinterpret_cast<SignFn>(fn(kSealSign))(context_, &input, &output, a, b, c, d, e, f, 0x10000);
    // The input is no longer needed once the signing call returns, so its memory goes before the
    // output is written.
    release(&input);
    int32_t result = 0;
    if (signedOk != 0) {
        result = kSignFailed;
    } else if (output.data && output.size > 0) {
        out.write(reinterpret_cast<const char*>(output.data), output.size);
        out.clear();
    }
    // Reached after success and failure alike; the module allocated this buffer, so the module
    // must free it.
    release(&output);
    return result;
}

} // namespace RynEngine
