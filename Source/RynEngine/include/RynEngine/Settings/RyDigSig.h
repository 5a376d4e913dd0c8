#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwObject.h>

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

namespace RynEngine {

using namespace KwCommonNS;

// The door to the separately installed signing module and its settings
// program, both found through the registry's AppPath values. The module
// (libSealModule10.so in its folder, opened by absolute path) is bound by
// its 23 exports; without it every query answers that signing is not
// available and nothing is signed.
class RYNENGINE_API RyDigSig : public KwRCObject {
    KW_DECLARE_TYPE(RyDigSig, KwRCObject, 0x69C0F3FEu)

public:
    // The module's answer to a failed signing call.
    static constexpr int32_t kSignFailed = -190;
    // What a method that needs the module answers without one.
    static constexpr int32_t kNoModule = -1;

    RyDigSig();

    // The settings program was found.
    bool isEnableEXE() const { return !settingExe_.isEmpty(); }
    UnicodeString getSealSettingExe() const { return settingExe_.getLocalPath(); }
    // A module is bound and its status is not negative.
    bool isEnableAPI() const { return module_ != nullptr && status_ >= 0; }
    // Loads the module's settings when not yet loaded (or when forced); the
    // status: 0 loaded, negative an error, positive not loaded.
    int32_t loadSettings(bool force);

    int32_t getSignNamesCount();
    int32_t getSignNames(wchar_t**& names);
    int32_t freeSignNames(wchar_t** names);
    int32_t getSignInfo(const wchar_t* name, void*& info);
    int32_t freeSignInfo(void* info);
    int32_t getCertNamesCount();
    int32_t getCertNames(wchar_t**& names);
    int32_t freeCertNames(wchar_t** names);
    int32_t getCertInfo(const wchar_t* name, void*& info);
    int32_t freeCertInfo(void* info);
    int32_t allocOutputInfo(void*& info);
    int32_t freeOutputInfo(void* info);
    int32_t allocSigFields(int32_t count, void** fields);
    int32_t freeSigFields(void* fields);
    int32_t setSigField(void* fields, int32_t index, const wchar_t* name, int32_t page, float x1, float y1, float x2,
        float y2);
    int32_t getErrorMessage(wchar_t* buffer, int32_t size);
    // Signs the PDF read from in and writes the signed file to out; the six
    // values go to the module unchanged. 0, the module's refusal to take
    // the input, or kSignFailed.
    int32_t addDigSig(std::istream& in, std::ostream& out, void* a, int32_t b, void* c, const wchar_t* d, void* e,
        void* f);

protected:
    ~RyDigSig() override;

private:
    // Binds the module's exports in their order; false (and nothing
    // bound) at the first one missing.
    bool bindExports();
    void unload();
    void* fn(int index) const { return functions_[static_cast<size_t>(index)]; }
    // The three shapes of the listing calls: names, a name's information,
    // and the release of what the module handed out.
    int32_t callNames(int index, wchar_t*** names);
    int32_t callInfo(int index, const wchar_t* name, void*& info);
    int32_t callFree(int index, void* record);

    RynCommon::RyUri settingExe_;
    void* module_ = nullptr;
    std::array<void*, 23> functions_ {};
    void* context_ = nullptr;
    int32_t status_ = 1;
};

} // namespace RynEngine
