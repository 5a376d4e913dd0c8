#pragma once

// Golden files of area trees: a layout test saves its area tree and
// compares it with a checked-in expected file.
//
// Both files are parsed; they must hold the same elements in the same order
// with the same attribute names. Values must be equal as text, except
// lengths, which are compared in points within 0.001 mm. Comments (the
// producer) and area numbers are ignored. A mismatch names the first
// difference (element path, attribute, both values) and writes the actual
// file beside the test program; a missing expected file fails.
//
// With the environment variable OYL_UPDATE_GOLDEN set to 1 (see
// tools/update-golden), the actual file is written over the expected one
// and the comparison passes.

#include "TestOutput.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace AreaTreeGolden {

// Lengths closer than this (0.001 mm in points) are equal.
constexpr double kTolerancePt = 0.001 * 72.0 / 25.4;

inline std::string utf8Of(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

// The length in points of a text such as "12pt" or "-3.5mm"; false for
// anything else.
inline bool lengthInPoints(const std::string& text, double& points)
{
    static const struct {
        const char* unit;
        double factor;
    } units[] = {{"pt", 1.0}, {"mm", 72.0 / 25.4}, {"cm", 72.0 / 2.54}, {"in", 72.0},
                 {"pc", 12.0}, {"px", 0.75}, {"q", 18.0 / 25.4}};
    for (const auto& u : units) {
        const size_t n = std::char_traits<char>::length(u.unit);
        if (text.size() <= n || text.compare(text.size() - n, n, u.unit) != 0)
            continue;
        const std::string number = text.substr(0, text.size() - n);
        if (number.find_first_not_of("+-.0123456789eE") != std::string::npos)
            return false;
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size())
            return false;
        points = v * u.factor;
        return true;
    }
    return false;
}

inline std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// Equal as text, or lengths within the tolerance, token by token.
inline bool sameValue(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return true;
    const auto e = tokens(expected);
    const auto a = tokens(actual);
    if (e.size() != a.size() || e.empty())
        return false;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i] == a[i])
            continue;
        double x = 0, y = 0;
        if (!lengthInPoints(e[i], x) || !lengthInPoints(a[i], y) || std::fabs(x - y) > kTolerancePt)
            return false;
    }
    return true;
}

// Attribute names that carry no layout result (the base URI names the
// folder the case was read from).
inline bool ignoredAttribute(const std::string& name)
{
    return name == "area-id" || name == "base-uri";
}

struct Attr {
    std::string name;
    std::string value;
};

inline std::vector<Attr> attributesOf(const KwCommonNS::KwElement& e)
{
    std::vector<Attr> out;
    for (int32_t i = 0; i < e.getAttributeCount(); ++i) {
        const KwCommonNS::KwAttribute& a = e.getAttributeAt(i);
        std::string name = utf8Of(a.localName.toString());
        if (!a.prefix.isEmpty())
            name = utf8Of(a.prefix.toString()) + ":" + name;
        if (ignoredAttribute(name))
            continue;
        out.push_back({name, utf8Of(a.getText())});
    }
    return out;
}

inline KwCommonNS::KwElement* nextElement(KwCommonNS::KwNode* n)
{
    for (; n; n = n->getNextSibling())
        if (n->isElementNode())
            return static_cast<KwCommonNS::KwElement*>(n);
    return nullptr;
}

// The first difference of two element trees, or the empty text.
inline std::string firstDifference(const KwCommonNS::KwElement* e, const KwCommonNS::KwElement* a,
                                   const std::string& parentPath, int index)
{
    const std::string eName = utf8Of(e->getLocalName().toString());
    const std::string aName = utf8Of(a->getLocalName().toString());
    const std::string path = parentPath + "/" + eName + "[" + std::to_string(index) + "]";
    if (eName != aName || e->getNamespaceUri() != a->getNamespaceUri())
        return path + ": expected element " + eName + ", actual " + aName;
    const auto ea = attributesOf(*e);
    const auto aa = attributesOf(*a);
    for (size_t i = 0; i < ea.size() || i < aa.size(); ++i) {
        if (i >= aa.size())
            return path + ": attribute " + ea[i].name + " missing (expected \"" + ea[i].value + "\")";
        if (i >= ea.size())
            return path + ": extra attribute " + aa[i].name + " (actual \"" + aa[i].value + "\")";
        if (ea[i].name != aa[i].name)
            return path + ": expected attribute " + ea[i].name + ", actual attribute " + aa[i].name;
        if (!sameValue(ea[i].value, aa[i].value))
            return path + ": attribute " + ea[i].name + ": expected \"" + ea[i].value
                + "\", actual \"" + aa[i].value + "\"";
    }
    KwCommonNS::KwElement* ec = nextElement(e->getFirstChild());
    KwCommonNS::KwElement* ac = nextElement(a->getFirstChild());
    int childIndex = 1;
    while (ec || ac) {
        if (!ac)
            return path + ": missing child " + utf8Of(ec->getLocalName().toString()) + "["
                + std::to_string(childIndex) + "]";
        if (!ec)
            return path + ": extra child " + utf8Of(ac->getLocalName().toString()) + "["
                + std::to_string(childIndex) + "]";
        std::string d = firstDifference(ec, ac, path, childIndex);
        if (!d.empty())
            return d;
        ec = nextElement(ec->getNextSibling());
        ac = nextElement(ac->getNextSibling());
        ++childIndex;
    }
    return std::string();
}

// Parses a file's text as plain XML; null with the message on failure.
inline KwCommonNS::KwPtr<KwCommonNS::KwDocument> parse(const std::string& xml, std::string& error)
{
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> doc(new KwCommonNS::KwDocument());
    try {
        doc->loadXml(xml);
    } catch (const KwCommonNS::KwError& e) {
        error = utf8Of(e.getMessage());
        return nullptr;
    }
    if (!doc->getDocumentElement()) {
        error = "no document element";
        return nullptr;
    }
    return doc;
}

// The first difference of two area-tree files' texts, or the empty text.
inline std::string compareTexts(const std::string& expected, const std::string& actual)
{
    std::string error;
    auto e = parse(expected, error);
    if (!e)
        return "expected file unreadable: " + error;
    auto a = parse(actual, error);
    if (!a)
        return "actual file unreadable: " + error;
    return firstDifference(e->getDocumentElement(), a->getDocumentElement(), "", 1);
}

// One element tag per line, so that a reviewer reads a golden file line by
// line; the comparison ignores the line breaks.
inline std::string oneTagPerLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '>' && i + 1 < text.size() && text[i + 1] == '<')
            out += '\n';
    }
    return out;
}

inline bool updating()
{
    const char* v = std::getenv("OYL_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares the actual file text with the expected file. On a mismatch the
// actual text is written to "<name>.actual.xml" in the test program's build
// folder (testOutputDir()).
inline ::testing::AssertionResult matches(const std::filesystem::path& expectedPath,
                                          const std::string& actual)
{
    const std::filesystem::path actualPath
        = testOutputDir() / (expectedPath.stem().string() + ".actual.xml");
    if (updating()) {
        std::ofstream(expectedPath, std::ios::binary) << oneTagPerLine(actual);
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::exists(expectedPath)) {
        std::ofstream(actualPath, std::ios::binary) << oneTagPerLine(actual);
        return ::testing::AssertionFailure()
            << "expected file missing: " << expectedPath.string() << " (actual written to "
            << actualPath.string() << "; run tools/update-golden to create it)";
    }
    const std::string diff = compareTexts(readFile(expectedPath), actual);
    if (diff.empty())
        return ::testing::AssertionSuccess();
    std::ofstream(actualPath, std::ios::binary) << oneTagPerLine(actual);
    return ::testing::AssertionFailure() << expectedPath.filename().string() << ": " << diff
                                         << " (actual written to " << actualPath.string() << ")";
}

} // namespace AreaTreeGolden
