/*
 * Walks MIF bytes once from left to right and returns the first fault as "line N: ...", or an
 * empty string when there is none. Both public functions build a fresh Checker and differ only in
 * the flag given to run, which adds the whole-file rules. run calls step until the text ends or a
 * fault is set; step looks at the next character and hands over to the method for that construct.
 * These methods share the read position, the stack of open statement names and the inset flag.
 * What can be judged only at the end of the text is checked after the loop.
 */
#include "MifGrammar.h"

#include <cctype>
#include <vector>

namespace MifGrammar {

namespace {

// The cast is needed because the cctype functions are undefined for negative values, which bytes
// from 0x80 up have where char is signed.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

class Checker {
public:
    explicit Checker(const std::string& text)
        : s_(text)
    {
    }

    std::string run(bool wholeFile)
    {
        // The loop ends because a step either moves pos_ forward or sets error_.
        while (error_.empty() && pos_ < s_.size())
            step(wholeFile);
        if (!error_.empty())
            return error_;
        if (!open_.empty())
            return fail("statement " + open_.back() + " is not closed");
        if (inFacet_)
            return fail("inset facet without =EndInset");
        if (!s_.empty() && !atLineStart_)
            return fail("last line does not end with CR LF");
        if (wholeFile && statements_ == 0)
            return fail("no statement");
        return {};
    }

private:
    std::string fail(const std::string& what)
    {
        if (error_.empty())
            error_ = "line " + std::to_string(line_) + ": " + what;
        return error_;
    }

    // Past the end it gives '\0', so callers can compare characters without testing bounds first.
    char peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

    // Stops before CR or LF, so that lineEnd still checks and counts the line end.
    std::string restOfLine()
    {
        const size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n')
            ++pos_;
        return s_.substr(start, pos_ - start);
    }

    void lineEnd()
    {
        if (peek() == '\r' && peek(1) == '\n') {
            pos_ += 2;
            ++line_;
            atLineStart_ = true;
            return;
        }
        fail("line end is not CR LF");
    }

    void step(bool wholeFile)
    {
        const char c = peek();
        if (c == '\r' || c == '\n')
            return lineEnd();
        // Blanks leave atLineStart_ as it is, so an indented = or & still counts as first on its
        // line.
        if (c == ' ' || c == '\t') {
            ++pos_;
            return;
        }
        const bool firstOnLine = atLineStart_;
        atLineStart_ = false;
        if (inFacet_ && firstOnLine && c != '=' && c != '&')
            return (void)fail("inset data line does not begin with &");
        if (firstOnLine && c == '=')
            return facet();
        if (firstOnLine && c == '&') {
            if (!inFacet_)
                return (void)fail("& data line outside an inset facet");
            restOfLine();
            return;
        }
        if (c == '#') {
            restOfLine();
            return;
        }
        if (c == '<')
            return openStatement(wholeFile);
        if (c == '>')
            return closeStatement();
        if (open_.empty())
            return (void)fail(std::string("value outside a statement at '") + c + "'");
        if (c == '`')
            return string();
        if (isDigit(c) || c == '-' || c == '.')
            return number();
        // Units are read here too: "8.5 in" is a number, a blank and then a word.
        if (isLetter(c)) {
            while (isWordChar(peek()))
                ++pos_;
            return;
        }
        fail(std::string("unexpected character '") + c + "'");
    }

    void openStatement(bool wholeFile)
    {
        ++pos_;
        const size_t start = pos_;
        if (!isLetter(peek()))
            return (void)fail("statement without a name");
        while (isWordChar(peek()))
            ++pos_;
        const std::string name = s_.substr(start, pos_ - start);
        const char after = peek();
        // A '<' may follow directly, as in "<A<B 1>>"; a tab, a lone LF or the end of the text may
        // not.
        if (after != ' ' && after != '>' && after != '\r' && after != '<')
            return (void)fail("statement name " + name + " runs into '" + after + "'");
        // statements_ is still 0 only for the first statement; comments may come before it.
        if (wholeFile && statements_ == 0 && name != "MIFFile")
            return (void)fail("the file does not begin with MIFFile");
        ++statements_;
        open_.push_back(name);
    }

    void closeStatement()
    {
        ++pos_;
        if (open_.empty())
            return (void)fail("> without an open statement");
        const std::string name = open_.back();
        open_.pop_back();
        while (peek() == ' ')
            ++pos_;
        if (peek() != '#')
            return;
        ++pos_;
        std::string comment = restOfLine();
        const size_t first = comment.find_first_not_of(' ');
        comment = first == std::string::npos ? std::string() : comment.substr(first);
        // Only a comment that starts with "end of " is compared, and its whole remainder must
        // equal the name: "end of Pgf more" does not close Pgf, while "# free" passes after any
        // statement.
        const std::string prefix = "end of ";
        if (comment.compare(0, prefix.size(), prefix) == 0 && comment.substr(prefix.size()) != name)
            fail("closing comment \"" + comment + "\" closes " + name);
    }

    void string()
    {
        ++pos_;
        for (;;) {
            const char c = peek();
            if (pos_ >= s_.size() || c == '\r' || c == '\n')
                return (void)fail("string not closed on its line");
            ++pos_;
            if (c == '\'')
                return;
            if (c == '>' || c == '`')
                return (void)fail(std::string("unescaped '") + c + "' in a string");
            if (c != '\\')
                continue;
            const char e = peek();
            ++pos_;
            if (e == '\\' || e == 'Q' || e == 'q' || e == '>' || e == 't')
                continue;
            // The hex escape needs two digits and a closing blank, so "\x0a " moves three
            // characters past the x.
            if (e == 'x' && isHex(peek()) && isHex(peek(1)) && peek(2) == ' ') {
                pos_ += 3;
                continue;
            }
            return (void)fail(std::string("unknown escape \\") + e + " in a string");
        }
    }

    void number()
    {
        if (peek() == '-')
            ++pos_;
        // Digits on both sides of the point count together: ".5" and "5." pass, "-" and "." do
        // not.
        size_t digits = 0;
        while (isDigit(peek()))
            ++pos_, ++digits;
        if (peek() == '.') {
            ++pos_;
            while (isDigit(peek()))
                ++pos_, ++digits;
        }
        if (digits == 0)
            return (void)fail("number without digits");
        if (peek() == '%' || peek() == '"')
            ++pos_;
        if (isWordChar(peek()))
            fail("number runs into a word");
    }

    void facet()
    {
        ++pos_;
        const std::string word = restOfLine();
        if (word == "EndInset") {
            if (!inFacet_)
                fail("=EndInset without a facet");
            inFacet_ = false;
            return;
        }
        if (word.empty() || !isLetter(word[0]))
            return (void)fail("facet without a format name");
        if (open_.empty())
            return (void)fail("facet outside a statement");
        // A further format line inside an open facet is accepted and leaves the flag set.
        inFacet_ = true;
    }

    // Only a reference is held, so the text must outlive the Checker.
    const std::string& s_;
    size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    bool inFacet_ = false;
    int statements_ = 0;
    std::vector<std::string> open_;
    std::string error_;
};

} // namespace

std::string checkText(const std::string& bytes) { return Checker(bytes).run(false); }

std::string checkFile(const std::string& bytes) { return Checker(bytes).run(true); }

} // namespace MifGrammar
