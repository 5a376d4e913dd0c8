/*
 * Walks the catalog's own keys and fills the CCatalog fields from them. The page tree and outline
 * roots are kept as references only. The other values may stand inline, where they are read from
 * the given stream, or behind a reference, where a helper object reads them from the source file.
 * Keys not named here are passed over.
 */
#include "Catalog.h"

#include "LinearizerError.h"
#include "Outlines.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <istream>

namespace RynLinearizer {

namespace {

// A reference at the current position; the stream goes back when there is
// none.
bool readReference(std::istream& in, CSourFile* owner, XrefKey& key)
{
    CObjRef reference(owner);
    if (!reference.parse(in)) {
        // The failed attempt may leave error flags set. They are cleared so that the caller can
        // read the same value inline.
        in.clear();
        return false;
    }
    key = XrefKey{reference.refObjNum, reference.refGenNum, 0};
    return true;
}

} // namespace

bool CCatalog::parse(std::istream& in)
{
    CSourFile* file = &source();
    std::string token;
    // Keys of nested dictionaries (a name tree's /Pages, an action's /URI)
    // are not the catalog's.
    int depth = 0;
    opensContainer(in); // the "<<" when the caller left it
    while (nextOwnKey(in, owner, token, depth)) {
        XrefKey key;
        if (token == "/Pages") {
            if (!readReference(in, file, pagesRoot))
                return false;
        } else if (token == "/AcroForm") {
            if (readReference(in, file, key)) {
                acroForm = key;
                CAcroForm form(file, key.objNum, key.genNum);
                // Indirect values are read from the file itself, also when
                // the catalog is read from an object stream's text.
                const std::streampos back = file->tellg();
                form.load(*file, false);
                if (!*file)
                    return false;
                // The given stream may be this same file, so the position must return to just
                // after the reference. Otherwise the key loop would go on inside the form's
                // object.
                file->seekg(back);
            }
        } else if (token == "/Outlines") {
            if (!readReference(in, file, outlineRoot))
                return false;
        } else if (token == "/OpenAction") {
            COpenAction action(file, 0, 0);
            if (readReference(in, file, key)) {
                action.objNum = key.objNum;
                action.genNum = key.genNum;
                action.parse(*file);
                if (!*file)
                    return false;
            } else {
                action.readDestination(in);
            }
            openActionPage = action.page;
            openActionPos = action.position;
            // Set whenever the key occurs and its object could be read, even if the action named
            // no page.
            openActionGiven = true;
        } else if (token == "/PageMode" || token == "/PageLayout") {
            std::string& name = token == "/PageMode" ? pageMode : pageLayout;
            if (readReference(in, file, key)) {
                CNameObject named(file, key.objNum, key.genNum);
                named.parse(*file);
                name = named.name;
            } else {
                readToken(in, name);
            }
            // The page layout shares this branch but must not touch outlinesFirst, which follows
            // the page mode alone.
            if (token == "/PageMode")
                outlinesFirst = pageMode == "/UseOutlines";
        } else if (token == "/ViewerPreferences") {
            CViewPrefer preferences(file, 0, 0, &viewPreference, &viewPreferenceRanges);
            if (readReference(in, file, key)) {
                preferences.objNum = key.objNum;
                preferences.genNum = key.genNum;
                viewPreferenceGiven = preferences.parse(*file);
            } else {
                viewPreferenceGiven = preferences.readPreferences(in);
            }
        } else if (token == "/URI") {
            uriGiven = true;
            if (readReference(in, file, key)) {
                uriBase.objNum = key.objNum;
                uriBase.genNum = key.genNum;
                uriIsReference = true;
                uriBase.parse(*file);
            } else {
                // An inline dictionary has no object number of its own. Its strings belong to the
                // catalog's object, so they take the catalog's numbers.
                uriBase.objNum = objNum;
                uriBase.genNum = genNum;
                uriBase.readUri(in);
            }
        }
    }
    // The key loop does not tell why it stopped; a failed stream here means that the data ran out
    // inside the catalog.
    if (!in)
        fail(LINERR_BAD_DATA);
    return true;
}

} // namespace RynLinearizer
