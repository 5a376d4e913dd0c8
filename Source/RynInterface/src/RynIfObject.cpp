// The interface object: construction, reset, the two execute entries,
// render, the clean-up after a run, copying files, option setting files and
// the XSLT filter.
#include <RynInterface/RynIfObject.h>

#include "TextBuffers.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <RynCommon/RyCustomStream.h>
#include <RynCommon/RyUri.h>
#include <RynCommon/RynCommon.h>
#include <RynTrans/RynTransFo.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwTempFile.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

namespace RynInterface {

using namespace KwCommonNS;
using RynCommon::RyUri;

namespace {

constexpr size_t kEmergencyReserveSize = 65536;

bool isStdin(const UnicodeString& uri)
{
    return uri.isEmpty() || uri == u"@STDIN";
}

bool isStdout(const UnicodeString& path)
{
    return path.isEmpty() || path == u"@STDOUT";
}

// An environment variable as text; absent gives false.
bool readEnvironment(const char* name, UnicodeString& value)
{
    const char* v = std::getenv(name);
    if (!v)
        return false;
    // The whole value: a command line longer than a fixed buffer is not cut.
    value = UnicodeString::fromUTF8(v);
    return true;
}

} // namespace

RynIfObject::RynIfObject()
    : printQueueName_(u"Loomset")
{
    // The engine relies on "C" number formatting.
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");
    pthread_mutex_init(&pageMutex_, nullptr);
    pthread_cond_init(&pageCondition_, nullptr);
    initialize();
    makeTransObj();
}

RynIfObject::~RynIfObject()
{
    formatter_ = nullptr;
    errorInformations_.clear();
    transformer_.reset();
    pthread_cond_destroy(&pageCondition_);
    pthread_mutex_destroy(&pageMutex_);
}

RynIfObject* RynIfObject::createInstance()
{
    auto object = std::make_unique<RynIfObject>();
    object->createdByFactory_ = true;
    object->checkLibVersion();
    return object.release();
}

void RynIfObject::checkLibVersion()
{
    if (RynCommon::getLibVersion() != 600)
        issueError(ERR_LIB_VERSION, UnicodeString(), false);
}

UnicodeString RynIfObject::getCopyrightString()
{
    return u"Copyright (c) Corvane. All rights reserved.";
}

void RynIfObject::initialize()
{
    formatter_ = nullptr;
    formatterType_ = 0;
    formatter_ = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    xsltParamCursor_ = 0;

    // The environment's external processor and parameter format are the
    // defaults of the fresh XSLT settings; an empty command or "@MSXML"
    // keeps the platform processor.
    RynEngine::XSLTSettings& xsltSettings = *formatter_->getSettings()->getXSLTSettings();
    UnicodeString command;
    if (readEnvironment("OYL60_XSLT_COMMAND", command)) {
        command.trim();
        xsltSettings.setCommand(command);
        xsltSettings.setUseMSXML(command.isEmpty() || command == u"@MSXML");
    }
    UnicodeString param;
    if (readEnvironment("OYL60_XSLT_PARAM", param))
        xsltSettings.setParamOption(param);

    documentURI_.remove();
    stylesheetURI_.remove();
    optionFileURIs_.clear();
    outputFilePath_.remove();
    printerName_.remove();
    printerSettingURI_.remove();
    gdiTextAntialias_ = gdiLineartSmoothing_ = gdiImageSmoothing_ = false;
    wordMLToFOStylesheet_.remove();
    outputFOPath_.remove();
    outputAreaTreePath_.remove();
    errorMessage_.remove();
    errorSource_.remove();
    errorLevel_ = RYN_ELVL_NONE;
    errorCode_ = 0;
    exitLevel_ = RYN_ELVL_WARNING;
    startPage_ = endPage_ = multiVolume_ = startVolume_ = endVolume_ = -1;
    totalVolumeCount_ = outputVolumeCount_ = 0;
    prnCopies_ = prnCollate_ = batchPrint_ = -1;
    errorStreamType_ = RYN_ERRST_NONE;
    xmlDomDocument_ = nullptr;
    xmlDomStylesheet_ = nullptr;
    if (!emergencyReserve_)
        emergencyReserve_.reset(new char[kEmergencyReserveSize]);
    if (transformer_)
        transformer_->setFormatter(formatter_.get());
}

void RynIfObject::makeTransObj()
{
    // The kind the XSLT settings ask for (an option file may change it).
    const RynTrans::MSXMLTYPE kind = RynTrans::RynTransFo::checkMSXML(
        static_cast<RynTrans::MSXMLTYPE>(formatter_->getSettings()->getXSLTSettings()->getMSXML()));
    if (transformer_ && transformer_->getMSXMLver() == kind)
        return;
    transformer_ = std::make_unique<RynTrans::RynTransFo>(kind);
    transformer_->setFormatter(formatter_.get());
}

void RynIfObject::setOptionFileURI(const UnicodeString& uri)
{
    optionFileURIs_.clear();
    if (uri.isEmpty())
        return;
    optionFileURIs_.push_back(uri);
    loadOptionFile(uri, true);
    makeTransObj();
}

void RynIfObject::addOptionFileURI(const UnicodeString& uri)
{
    if (uri.isEmpty())
        return;
    optionFileURIs_.push_back(uri);
    loadOptionFile(uri, false);
    makeTransObj();
}

void RynIfObject::loadOptionFile(const UnicodeString& uri, bool reset)
{
    // A file that cannot be read does not fail the setter: its error waits
    // on the formatter for the next run, which reports it at its first step.
    try {
        formatter_->getSettings()->loadSettings(uri, reset);
    } catch (const KwError& error) {
        formatter_->pushError(error);
    }
}

void RynIfObject::execute(bool startFlag)
{
    checkFormatterError();
    // Every run decides its input type anew, and so formats with a new
    // formatter: the last run's FO tree, pages and pagination state stay
    // behind with the old one.
    typeDecided_ = false;

    std::unique_ptr<std::istream> ownedInput;
    std::istream* input = nullptr;
    KwMemStream* inputBuffer = nullptr;
    UnicodeString extension;
    UnicodeString uriText;
    KwUri::ContentInfo info;
    KwTempFile domFile;

    if (!xmlDomDocument_ && document_.isEmpty()) {
        if (isStdin(documentURI_)) {
            auto buffer = std::make_unique<KwMemStream>(&std::cin, 8192, false);
            inputBuffer = buffer.get();
            ownedInput = std::move(buffer);
        } else {
            RyUri uri(documentURI_, KwUri::URISTR_URI);
            if (!uri.isFile()) {
                uri.removeFragment();
            } else if (!uri.isFileExists()) {
                uri.removeFragment();
                if (!uri.isFileExists())
                    issueError(ERR_INPUT_OPEN, documentURI_, true);
            }
            std::unique_ptr<std::istream> stream = uri.getStream(&info, nullptr, true);
            if (!stream)
                issueError(ERR_INPUT_OPEN, documentURI_, true);
            if (!uri.isFile()) {
                auto buffer = std::make_unique<KwMemStream>(stream.release(), 8192, true);
                inputBuffer = buffer.get();
                ownedInput = std::move(buffer);
            } else {
                ownedInput = std::move(stream);
            }
            uriText = uri.toString();
            extension = uri.getExtension();
        }
        input = ownedInput.get();
    }

    if (input) {
        decideFormatterType(input, &info, extension, uriText);
    } else if (xmlDomDocument_ && formatterType_ != Formatter::FORMATTER_XSLFO) {
        // The caller's document saved, so that its type can be read.
        domFile.setFileName(nullptr, "dom", ".xml");
        xmlDomDocument_->save(UnicodeString::fromUTF8(domFile.getFileName()));
        auto stream = std::make_unique<std::ifstream>(domFile.getFileName(), std::ios::binary);
        decideFormatterType(stream.get(), nullptr, u".xml", UnicodeString());
        ownedInput = std::move(stream);
        input = ownedInput.get();
    }

    std::ostream* output = nullptr;
    const bool noPrinter = printerName_.isEmpty() && printerSettingURI_.isEmpty();
    if (printerName_ != u"@STDPRN" && (noPrinter || isPseudoPrinterName())
        && isStdout(outputFilePath_))
        output = &std::cout;

    // The streams belong to this call; executeFinalize only restores the
    // standard streams.
    try {
        execute(input, inputBuffer, output, startFlag);
    } catch (...) {
        executeFinalize(input, output);
        throw;
    }
    executeFinalize(input, output);
}

void RynIfObject::executeFinalize(std::istream*, std::ostream* output)
{
    // Binary and text modes are the same on this platform.
    if (isStdin(documentURI_))
        std::cin.clear();
    if (output && isStdout(outputFilePath_))
        output->flush();
}

void RynIfObject::execute(
    std::istream* input, KwMemStream* inputBuffer, std::ostream* output, bool startFlag)
{
    // However the run ends, the next one decides its input type (and makes
    // its formatter) again.
    struct NextRunDecides {
        bool& typeDecided;
        ~NextRunDecides() { typeDecided = false; }
    } nextRunDecides { typeDecided_ };
    checkFormatterError();
    startupGdiPlus();
    struct Shutdown {
        ~Shutdown() { shutdownGdiPlus(); }
    } shutdown;
    errorMessage_.remove();
    errorSource_.remove();
    errorLevel_ = RYN_ELVL_NONE;
    errorCode_ = 0;
    if (input)
        executeV5(input, inputBuffer, output, startFlag);
    else
        executeV4(inputBuffer, output, startFlag);
}

void RynIfObject::render(RynCommon::RyCustomStreamController* controller)
{
    auto input = std::make_unique<KwMemStream>(new RynCommon::RyCustomStream(controller), 8192, true);
    if (createdByFactory_) {
        input->seekg(0, std::ios::end);
        input->seekg(0, std::ios::beg);
    }
    std::unique_ptr<std::ostream> output;
    if (controller->hasOutput())
        output = std::make_unique<RynCommon::RyCustomStream>(controller);
    execute(input.get(), input.get(), output.get(), false);
}

void RynIfObject::streamFile(const UnicodeString& destination, const UnicodeString& source)
{
    std::ifstream sourceFile;
    std::istream* in = &std::cin;
    if (source != u"@STDIN") {
        sourceFile.open(toNarrow(source), std::ios::binary);
        if (!sourceFile)
            issueError(ERR_WORKFILE_OPEN, source, false);
        in = &sourceFile;
    }
    std::ofstream destinationFile;
    std::ostream* out = &std::cout;
    if (destination != u"@STDOUT") {
        destinationFile.open(toNarrow(destination), std::ios::binary | std::ios::trunc);
        if (!destinationFile)
            issueError(ERR_WORKFILE_CREATE, destination, false);
        out = &destinationFile;
    }
    char chunk[4096];
    while (in->read(chunk, sizeof chunk) || in->gcount() > 0)
        out->write(chunk, in->gcount());
    out->flush();
    if (in == &std::cin)
        std::cin.clear();
}

} // namespace RynInterface
