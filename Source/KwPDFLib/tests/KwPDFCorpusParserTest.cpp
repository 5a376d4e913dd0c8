// The parser against qpdf: every uncompressed object of every unencrypted
// file of the corpus and the fixtures, read at the offset qpdf's
// --show-xref gives, equals its values in qpdf's JSON (object_values.py).

#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"
#include "object/KwPDFTextCodec.h"

#include <KwPDFLib/KwPDFTextString.h>

#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

using namespace KwPDFNS;

namespace {

bool ignoreWarnings(const KwPDFError&, void*)
{
    return false;
}

bool holdsDictionary(const KwPDFObjectImpl* object)
{
    if (!object)
        return false;
    if (object->hasDictionary())
        return true;
    if (auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object))
        for (int i = 0; i < array->size(); ++i)
            if (holdsDictionary(array->getElement(i).get()))
                return true;
    return false;
}

// The leaf values of an object by path, as object_values.py walks them.
void leaves(const std::string& path, const KwPDFObjectImpl* object, std::map<std::string, const KwPDFObjectImpl*>& out)
{
    if (auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object)) {
        leaves(path + "/d", stream->getDictionary().get(), out);
    } else if (auto* dictionary = KwCommonNS::kw_cast<KwPDFObjectDictionary>(object)) {
        for (const auto& [key, value] : dictionary->entries())
            leaves(path + "/k" + KwPDFTest::toHex(key.toUTF8()), value.get(), out);
    } else if (holdsDictionary(object)) {
        auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object);
        for (int i = 0; i < array->size(); ++i)
            leaves(path + "/i" + std::to_string(i), array->getElement(i).get(), out);
    } else {
        out[path] = object;
    }
}

// Whether the object matches the value in prefix form; the tokens are
// consumed.
bool matches(std::istringstream& tokens, const KwPDFObjectImpl* object)
{
    std::string token;
    if (!(tokens >> token) || !object)
        return false;
    std::string rest = token.substr(1);
    switch (token[0]) {
    case 'z':
        return object->isNull();
    case 't':
    case 'f':
        return object->isBoolean() && object->isTrue() == (token[0] == 't');
    case 'i': {
        long long value = std::stoll(rest);
        if (object->isInteger())
            return object->getInteger() == value
                || (value > INT32_MAX && value <= UINT32_MAX && static_cast<uint32_t>(object->getInteger()) == value);
        return object->isNumber() && object->getNumber() == static_cast<float>(value);
    }
    case 'r': {
        float value = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), value);
        return object->isNumber() && object->getNumber() == value;
    }
    case 's':
        return object->isString() && object->getString() == KwPDFTest::fromHex(rest);
    case 'u': {
        if (!object->isString())
            return false;
        KwPDFTextString text;
        std::string bytes = object->getString();
        text.setData(bytes);
        std::string wanted = KwPDFTest::fromHex(rest);
        if (KwPDFTest::utf8(text.getConnectedString()) == wanted)
            return true;
        // qpdf reads the letters of a language mark as UTF-16 units.
        return bytes.rfind("\xFE\xFF", 0) == 0 && KwPDFTest::utf8(utf16beToUnicode(bytes.substr(2))) == wanted;
    }
    case 'n':
        return object->isName() && object->getString() == KwPDFTest::fromHex(rest);
    case 'R': {
        auto* reference = KwCommonNS::kw_cast<KwPDFObjectIndirect>(object);
        return reference && rest == std::to_string(reference->getTarget().getObjectNumber()) + "." + std::to_string(reference->getTarget().getGeneration());
    }
    case 'a': {
        auto* array = KwCommonNS::kw_cast<KwPDFObjectArray>(object);
        int count = std::stoi(rest);
        if (!array || array->size() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!matches(tokens, array->getElement(i).get()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

TEST(KwPDFCorpusParser, ObjectsEqualQpdfsValues)
{
    std::string reason;
    KwPDFTest::fixtureFiles(&reason);
    if (!reason.empty())
        GTEST_SKIP() << reason;
    if (KwPDFTest::runCommand("command -v qpdf >/dev/null").exitCode != 0)
        GTEST_SKIP() << "qpdf is not available";
    size_t objectsCompared = 0, valuesCompared = 0;
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        if (!KwPDFTest::openPassword(file).empty()
            || KwPDFTest::runCommand("qpdf --is-encrypted " + KwPDFTest::shellQuoted(file.path)).exitCode == 0)
            continue;
        KwPDFTest::CommandRun xref = KwPDFTest::runCommand("qpdf --show-xref " + KwPDFTest::shellQuoted(file.path) + " 2>/dev/null");
        KwPDFTest::CommandRun dump = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/object_values.py") + " dump "
            + KwPDFTest::shellQuoted(file.path) + " '' 2>/dev/null");
        if (dump.exitCode != 0)
            continue;
        // qpdf's values by object ("N G") and path.
        std::map<std::string, std::map<std::string, std::string>> expected;
        std::istringstream lines(dump.output);
        std::string line;
        while (std::getline(lines, line)) {
            size_t tab = line.find('\t');
            if (line.rfind("V ", 0) != 0 || tab == std::string::npos)
                continue;
            std::string path = line.substr(2, tab - 2);
            expected[path.substr(0, path.find('/'))][path] = line.substr(tab + 1);
        }
        std::ifstream in(file.path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        KwPDFImpl document(ignoreWarnings, nullptr);
        KwPDFLexer lexer(data);
        KwPDFParser parser(&document, lexer);
        std::istringstream entries(xref.output);
        while (std::getline(entries, line)) {
            unsigned number = 0, generation = 0;
            long long offset = 0;
            if (std::sscanf(line.c_str(), "%u/%u: uncompressed; offset = %lld", &number, &generation, &offset) != 3)
                continue;
            std::string id = std::to_string(number) + " " + std::to_string(generation);
            auto wanted = expected.find(id);
            if (wanted == expected.end())
                continue; // an object qpdf's JSON leaves out (free or unreadable)
            std::string where = file.name + " object " + id + ": ";
            KwPDFObjectPtr object;
            try {
                lexer.seek(offset);
                parser.clearOperands();
                int64_t position = 0;
                for (int i = 0; i < 3 && !object; ++i) {
                    KwPDFObjectPtr read = parser.readObject(position);
                    if (read && read->getObjectType() == KwPDFObjectTypeObj)
                        object = read;
                    else
                        parser.pushOperand(read);
                }
            } catch (const KwPDFError& error) {
                ADD_FAILURE() << where << KwPDFTest::utf8(error.message);
                continue;
            }
            if (!object) {
                ADD_FAILURE() << where << "no object at offset " << offset;
                continue;
            }
            ++objectsCompared;
            std::map<std::string, const KwPDFObjectImpl*> got;
            leaves(id, KwCommonNS::kw_cast<KwPDFObjectObj>(object.get())->getObject().get(), got);
            for (const auto& [path, value] : wanted->second) {
                ++valuesCompared;
                auto it = got.find(path);
                std::istringstream tokens(value);
                if (it == got.end())
                    ADD_FAILURE() << where << path << " is missing (qpdf: " << value.substr(0, 80) << ")";
                else if (!matches(tokens, it->second))
                    ADD_FAILURE() << where << path << ": " << it->second->serialize().substr(0, 80) << ", qpdf "
                                  << value.substr(0, 80);
            }
            for (const auto& [path, value] : got)
                if (!wanted->second.count(path))
                    ADD_FAILURE() << where << path << " is not in qpdf's values: " << value->serialize().substr(0, 80);
        }
    }
    EXPECT_GT(objectsCompared, 0u);
    std::cout << "compared " << objectsCompared << " objects, " << valuesCompared << " values\n";
}
