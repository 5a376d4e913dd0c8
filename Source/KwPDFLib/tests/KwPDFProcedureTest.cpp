#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <CSConvert/Function.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace KwPDFNS;

namespace {


// An operand as the table writes it: a real as its number, an integer with
// a leading "i", booleans as true and false, a procedure as "proc".
std::string describeOperand(const KwPDFObjectImpl* o)
{
    char buffer[32];
    switch (o->getObjectType()) {
    case KwPDFObjectTypeReal:
        std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(o->getNumber()));
        return buffer;
    case KwPDFObjectTypeInteger:
        return "i" + std::to_string(o->getInteger());
    case KwPDFObjectTypeType4Func:
        return "proc";
    default:
        break;
    }
    if (auto* d = KwCommonNS::kw_cast<KwPDFObjectDictionary>(o)) {
        std::string out = "<<";
        for (const auto& [key, value] : d->entries())
            out += "/" + key.toUTF8() + " " + describeOperand(value.get());
        return out + ">>";
    }
    return o->serialize();
}

struct ProcedureRun {
    std::string stack;
    std::vector<int> codes;
    std::vector<double> numbers; // the operands as numbers, for the writer's calculator
    bool procedure = false;
};

// Reads the procedure that the text starts with, as a function evaluator
// does; what it leaves on the operand stack.
ProcedureRun execute(const std::string& text)
{
    ProcedureRun run;
    KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &run.codes);
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    int64_t position = 0;
    KwPDFObjectPtr result = parser.readObject(position);
    run.procedure = result && result->getObjectType() == KwPDFObjectTypeType4Func;
    for (int i = 0; i < parser.operandCount(); ++i) {
        const KwPDFObjectImpl* o = parser.operandAt(i).get();
        run.stack += (i ? " " : "") + describeOperand(o);
        run.numbers.push_back(o->getObjectType() == KwPDFObjectTypeInteger ? static_cast<double>(o->getInteger())
                                                                           : static_cast<double>(o->getNumber()));
    }
    return run;
}

// The writer's calculator on the same text, with one output per value the
// executor left; false when it refuses the text or stops.
bool writerEvaluates(const std::string& text, int outputs, std::vector<double>& values)
{
    CSConvertNS::PostScriptFunction f;
    const double domain[2] = { 0, 1 };
    std::vector<double> range;
    for (int i = 0; i < outputs; ++i) {
        range.push_back(-1e10);
        range.push_back(1e10);
    }
    f.setDomain(domain, 2);
    f.setRange(range.data(), 2 * outputs);
    // The executor's procedures take no inputs; the writer's take one,
    // popped first.
    const std::string code = "{ pop " + text.substr(1);
    if (!f.parseProgram(code.size(), reinterpret_cast<const uint8_t*>(code.data())))
        return false;
    values.assign(static_cast<size_t>(outputs), 0);
    const double input = 0;
    return f.evaluate(&input, values.data()) && f.message().empty();
}

} // namespace

TEST(KwPDFProcedure, OperatorsAgainstTheWritersCalculator)
{
    // writer: Same, the writer's calculator gives the same numbers; Fails,
    // it stops where this executor reports and goes on; Skip, the row is
    // about the executor's own operands (truth values taken from numbers,
    // its answers to failures).
    enum Writer { Same, Fails, Skip };
    struct Case {
        const char* text;
        const char* stack;
        std::vector<int> codes;
        Writer writer;
    };
    const Case cases[] = {
        { "{ 2 3 add }", "5", {}, Same },
        { "{ 7 2 idiv }", "i3", {}, Same },
        { "{ 7 0 idiv }", "0", { 1192 }, Fails },
        { "{ 7 0 mod }", "0", { 1192 }, Fails },
        { "{ -7 2 mod -7 2 idiv }", "i-1 i-3", {}, Same },
        { "{ 1 0 div }", "0", { 1192 }, Skip },
        { "{ 1 4 div 2 10 exp }", "0.25 1024", {}, Same },
        { "{ 0 cos 90 sin }", "1 1", {}, Same },
        { "{ 1 1 atan }", "45", {}, Same },
        // atan gives 0 to 360 degrees, as PostScript has it.
        { "{ -1 -1 atan }", "225", {}, Same },
        { "{ 0 -1 atan -1 0 atan }", "180 270", {}, Same },
        { "{ 90 cos }", "6.12323e-17", {}, Same },
        { "{ 3 2 mod 5 1 bitshift }", "i1 i10", {}, Same },
        { "{ 0.7 dup 0.5 gt { pop 1 } { pop 0 } ifelse }", "1", {}, Same },
        { "{ 1 2 3 2 copy }", "1 2 3 2 3", {}, Same },
        { "{ 1 2 3 3 copy }", "1 2 3 1 2 3", {}, Same },
        { "{ 1 2 5 copy }", "1 2 1 2", {}, Fails },
        { "{ 1 2 3 3 1 roll }", "3 1 2", {}, Same },
        { "{ 1 2 3 3 -1 roll }", "2 3 1", {}, Same },
        { "{ 1 2 3 3 3 roll }", "1 2 3", {}, Same },
        // roll counts j modulo n, as PostScript does.
        { "{ 1 2 3 3 4 roll }", "3 1 2", {}, Same },
        { "{ 1 2 3 9 1 roll }", "3 1 2", {}, Fails },
        { "{ 5 6 7 2 index }", "5 6 7 5", {}, Same },
        { "{ 5 6 7 9 index }", "5 6 7 5", {}, Fails },
        { "{ 5 6 -1 index }", "5 6", {}, Fails },
        // and, or, xor and not are bitwise on integers, as PostScript has
        // them.
        { "{ 5 not 0 not }", "i-6 i-1", {}, Same },
        { "{ 4 2 and 6 3 and 6 3 or 6 3 xor }", "i0 i2 i7 i5", {}, Same },
        { "{ true not true false or }", "false true", {}, Skip },
        { "{ 1 3 bitshift -8 -1 bitshift }", "i8 i2147483644", {}, Same },
        { "{ 1 33 bitshift 1 -33 bitshift }", "i0 i0", {}, Same },
        { "{ 2.5 round -2.5 round -2.7 floor 2.2 ceiling }", "3 -2 -3 3", {}, Same },
        { "{ 2.7 cvi -2.7 truncate 4 cvr }", "i2 i-2 4", {}, Same },
        { "{ -3 abs 3 neg 9 sqrt 100 log }", "3 -3 3 2", {}, Same },
        { "{ 1 2 eq 1 1 eq 2 1 gt 1 1 ge 2 1 lt 1 2 le 1 2 ne }", "false true true true false true true", {}, Skip },
        { "{ 1 1 eq { 10 } if }", "10", {}, Same },
        { "{ 1 2 eq { 10 } { 20 } ifelse }", "20", {}, Same },
        { "{ 1 { 10 } if }", "10", {}, Skip },
        { "{ 0 { 10 } { 20 } ifelse }", "20", {}, Skip },
        { "{ 1 1 eq { 1 1 eq { 3 } { 4 } ifelse } if }", "3", {}, Same },
        { "{ 3 4 exch 1 dup pop }", "4 3 1", {}, Same },
        // The writer's calculator takes no comments.
        { "{ 1 % a comment\n 2 add }", "3", {}, Fails },
        { "{ add }", "", { 1191 }, Skip },
        { "{ 1 2 ifelse }", "1 2", { 1191 }, Skip },
        { "{ -4 sqrt }", "0", { 1195 }, Skip },
        { "{ 0 ln 0 log }", "0 0", { 1195, 1195 }, Skip },
        { "{ 1 2 foo }", "1 2", { 1194 }, Fails },
        { "{ 1 (s) /n 2 }", "1 2", { 1194, 1194 }, Fails },
        { "{ true 5 if }", "", { 1194 }, Fails },
        { "{ 1 { 1 } 2 ifelse }", "", { 1194 }, Fails },
        { "{ foo }", "", { 1194 }, Fails },
        { "{ 1 2", "1 2", { 1061 }, Fails },
        { "{ 1 { 2 ", "1", { 1061 }, Fails },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProcedureRun run = execute(c.text);
        EXPECT_TRUE(run.procedure);
        EXPECT_EQ(run.stack, c.stack);
        EXPECT_EQ(run.codes, c.codes);
        if (c.writer == Skip)
            continue;
        std::vector<double> values;
        const bool evaluated = writerEvaluates(c.text, static_cast<int>(run.numbers.size()), values);
        if (c.writer == Fails) {
            EXPECT_FALSE(evaluated);
            continue;
        }
        ASSERT_TRUE(evaluated);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], run.numbers[i], 1e-4) << i;
    }
}

TEST(KwPDFProcedure, BranchesReturnToTheirCaller)
{
    // After a branch the lexer goes on after the if, and the procedure
    // object holds the position of its body.
    std::string text = "{ 1 1 eq { 7 } if 8 } 9";
    std::vector<int> codes;
    KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    int64_t position = -1;
    KwPDFObjectPtr procedure = parser.readObject(position);
    ASSERT_EQ(procedure->getObjectType(), KwPDFObjectTypeType4Func);
    EXPECT_EQ(procedure->getOffset(), 0);
    EXPECT_EQ(KwCommonNS::kw_cast<KwPDFObjectType4Func>(procedure.get())->getSourcePosition(), 1);
    EXPECT_EQ(parser.readObject(position)->getInteger(), 9);
    ASSERT_EQ(parser.operandCount(), 2);
    EXPECT_EQ(parser.operandAt(0)->getNumber(), 7);
    EXPECT_EQ(parser.operandAt(1)->getNumber(), 8);
    EXPECT_TRUE(codes.empty());

    // A function evaluator pushes the inputs, then reads the procedure.
    std::string function = "{ 2 mul exch 3 add }";
    KwPDFLexer functionLexer(function);
    KwPDFParser evaluator(nullptr, functionLexer);
    evaluator.pushOperand(KwCommonNS::makeKw<KwPDFObjectReal>(1.0f));
    evaluator.pushOperand(KwCommonNS::makeKw<KwPDFObjectReal>(5.0f));
    evaluator.readObject(position);
    ASSERT_EQ(evaluator.operandCount(), 2);
    EXPECT_EQ(evaluator.operandAt(0)->getNumber(), 10);
    EXPECT_EQ(evaluator.operandAt(1)->getNumber(), 4);
}

TEST(KwPDFProcedure, ResourceAndDictionaryOperators)
{
    // A CMap program's frame: keywords run as operators with the resource
    // set allowed, everything else is pushed.
    struct Case {
        const char* text;
        const char* stack; // "|" between operands
        std::vector<int> codes;
    };
    const Case cases[] = {
        { "/CIDInit /ProcSet findresource begin 12 dict begin /CMapName /X def currentdict end end", "<</CMapName /X>>", {} },
        { "/CIDInit /Font findresource", "", { 1195 } },
        { "/CMapName currentdict /CMap defineresource", "null", { 1195, 1195 } },
        { "CMapName 5 /CMap defineresource", "i5", {} },
        { "CMapName 5 /Font defineresource", "i5", { 1195 } },
        { "/A 1 def", "", { 1196 } },
        { "1 dict begin 3 1 def", "", { 1195 } },
        // A dictionary never holds itself, directly or through another:
        // counted references would not free the cycle.
        { "1 dict begin /A currentdict def end", "", { 1195 } },
        { "1 dict begin currentdict 1 dict begin /A exch def currentdict end /B exch def end", "", { 1195 } },
        { "5 begin end end", "", { 1195 } },
        { "/A def", "/A", { 1191 } },
        { "1 2 defineresource", "i1|i2", { 1191 } },
        { "2 3 add 4 mul", "20", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> codes;
        KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
        std::string text = c.text;
        KwPDFLexer lexer(text);
        KwPDFParser parser(&document, lexer);
        parser.setMode(KwPDFParser::ModeCMap);
        for (;;) {
            int64_t position = 0;
            KwPDFObjectPtr object = parser.readObject(position);
            if (!object)
                break;
            if (object->isKeyword() && object->getKeyword() != KPN_CMapName)
                EXPECT_TRUE(parser.executeOperator(object->getKeyword(), position, true)) << object->serialize();
            else
                parser.pushOperand(object);
        }
        std::string stack;
        for (int i = 0; i < parser.operandCount(); ++i)
            stack += (i ? "|" : "") + describeOperand(parser.operandAt(i).get());
        EXPECT_EQ(stack, c.stack);
        EXPECT_EQ(codes, c.codes);
    }
    // Without the resource set those are no operators.
    std::string none;
    KwPDFLexer lexer(none);
    KwPDFParser parser(nullptr, lexer);
    EXPECT_FALSE(parser.executeOperator(KPN_def, 0, false));
    EXPECT_FALSE(parser.executeOperator(KPN_Tj, 0, true));
    EXPECT_TRUE(parser.executeOperator(KPN_add, 0, false));
}

TEST(KwPDFProcedure, HostileProceduresAreBounded)
{
    auto count = [](const std::vector<int>& codes, int code) { return std::count(codes.begin(), codes.end(), code); };
    // Branches nested past the cap: one warning, no recursion past it.
    {
        std::string text = "{";
        for (int i = 0; i < 300; ++i)
            text += " 1 { ";
        text += "5";
        for (int i = 0; i < 300; ++i)
            text += " } if";
        text += " }";
        ProcedureRun run = execute(text);
        EXPECT_EQ(count(run.codes, PDFW_NestedTooDeeply), 1);
        EXPECT_EQ(run.stack, "");
    }
    // A procedure run twice by each of 40 nested levels would run 2^40
    // times: the step budget stops it.
    {
        std::string level = "{ 1 pop }";
        for (int i = 0; i < 40; ++i)
            level = "{ " + level + " dup true exch if true exch if }";
        ProcedureRun run = execute("{ " + level + " true exch if 5 }");
        EXPECT_EQ(count(run.codes, PDFW_PostScriptInvalidOperand), 1);
        EXPECT_TRUE(run.procedure);
    }
    // copy doubling the stack stops at its cap.
    {
        std::string text = "{ 1";
        for (uint32_t n = 1; n <= 4 * Limits::kMaxOperandStack; n *= 2)
            text += " " + std::to_string(n) + " copy";
        text += " }";
        ProcedureRun run = execute(text);
        EXPECT_GE(count(run.codes, PDFW_PostScriptInvalidOperand), 1);
        EXPECT_LE(std::count(run.stack.begin(), run.stack.end(), ' ') + 1, int(Limits::kMaxOperandStack));
    }
}
