// Annotations that carry files or media: FileAttachment (the file is
// embedded), Sound (samples given in memory, or a sound file named) and
// Movie (a movie file named, with how it plays).

#include "C_Pdf.h"
#include "PdfAnnotSetter.h"
#include "PdfErrors.h"
#include "PdfTextEncoding.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

constexpr PL_ERROR kMediaEmptyFileName = 3316;
// Object kinds: the file specification of an attachment and of a movie;
// a sound object (a stream kind: never in an object stream).
constexpr int32_t kMediaAttachSpecKind = 1212;
constexpr int32_t kMediaMovieSpecKind = 1213;
constexpr int32_t kMediaSoundKind = 3;

// Indexed by the compression of a sound, 0 to 7. Entry 0 holds the place of "none", for which no
// /CO is written.
constexpr const char* kMediaCompressions[] = {"", "FlateDecode", "ASCIIHexDecode", "ASCII85Decode",
    "LZWDecode", "RunLengthDecode", "CCITTFaxDecode", "DCTDecode"};
// Indexed by the encoding of a sound, 0 to 3.
constexpr const char* kMediaEncodings[] = {"Raw", "Signed", "muLaw", "ALaw"};
constexpr const char* kMediaMovieModes[] = {"Once", "Open", "Repeat", "Palindrome"};

// The wide name when given and not empty, else the narrow one (UTF-8).
UnicodeString mediaFileName(const char16_t* wide, const char* narrow)
{
    // A wide pointer to an empty string counts as not given, so the narrow name still gets its
    // turn.
    if (wide && *wide)
        return UnicodeString(wide);
    if (narrow && *narrow)
        return UnicodeString::fromUTF8(narrow);
    return UnicodeString();
}

std::string mediaDate(const PdfDateFields& date)
{
    std::string text;
    PdfFormatDate(date, text, false);
    return text;
}

} // namespace

std::string PdfToPdfPath(const UnicodeString& path)
{
    // On this system every character of a path, ':' and '\' included, is
    // part of a name: the path is kept as it stands (UTF-8), the form the
    // embedded files use, so that the attachment's /F names the very file
    // that was read.
    std::string text;
    path.toUTF8String(text);
    return text;
}

// --- Setters ----------------------------------------------------------------

PL_ERROR pl_Annot_SetAttFile(C_Pdf* doc, PL_AtFAttcTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_FileAttachment}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        // Filled as a local and moved into the entry last, so a refused name leaves entry.data as
        // it was.
        PdfFileAttachRec attach;
        // A std::string cannot be built from a null pointer. An empty icon makes the writer leave
        // out /Name.
        attach.icon = record->icon ? record->icon : "";
        attach.file = mediaFileName(record->wideFile, record->file);
        if (attach.file.isEmpty())
            return doc->raise(kMediaEmptyFileName);
        // Dates are kept as text, so the writer needs nothing more from the caller's record.
        attach.creationDate = mediaDate(record->creationDate);
        attach.modDate = mediaDate(record->modDate);
        entry.data = std::move(attach);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetSound(C_Pdf* doc, PL_AtSoundTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Sound}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        PdfSoundAnnotRec sound;
        sound.icon = record->icon ? record->icon : "";
        sound.source = record->source;
        // Source 0 means samples in memory; any other value names a sound file. The writer makes
        // the same choice, so only the fields of the chosen form are filled.
        if (record->source == 0) {
            // Indexes without a name would write a dictionary no reader
            // could play.
            if (record->compression < 0 || record->compression > 7)
                return PdfRefuseAnnotParameter(doc, u"Compression");
            // Both numbers later index the name tables without another test, so this is where
            // their range is enforced.
            if (record->encoding < 0 || record->encoding > 3)
                return PdfRefuseAnnotParameter(doc, u"Encoding");
            sound.compression = record->compression;
            sound.rate = record->rate;
            sound.channels = record->channels;
            sound.bits = record->bits;
            sound.encoding = record->encoding;
            sound.reserved = record->reserved;
            // The length is tested before the cast, as a negative one would become a huge size_t.
            // The bytes are copied, so the caller's buffer is not needed when the annotation is
            // written. Without samples the string stays empty.
            if (record->samples && record->sampleLength > 0)
                sound.samples.assign(reinterpret_cast<const char*>(record->samples),
                    static_cast<size_t>(record->sampleLength));
        } else {
            sound.file = mediaFileName(record->wideFile, record->file);
            if (sound.file.isEmpty())
                return doc->raise(kMediaEmptyFileName);
        }
        entry.data = std::move(sound);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetMovie(C_Pdf* doc, PL_AtMovieTD* record)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Movie}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PdfMovieAnnotRec movie;
        movie.file = mediaFileName(record->wideFile, record->file);
        movie.aspectWidth = record->aspectWidth;
        movie.aspectHeight = record->aspectHeight;
        movie.rotation = record->rotation;
        movie.poster = record->poster;
        movie.showControls = record->showControls;
        // Stored as given; the writer maps a value outside 0 to 3 to mode 0.
        movie.mode = record->mode;
        movie.synchronous = record->synchronous;
        movie.start = record->start;
        movie.duration = record->duration;
        movie.rate = record->rate;
        movie.volume = record->volume;
        movie.scaleSecond = record->scaleSecond;
        movie.scaleFirst = record->scaleFirst;
        movie.play = record->play;
        // Chooses the form of /A when the movie is written: a dictionary of playing parameters
        // when set, else the plain boolean taken from play.
        movie.activation = record->activation;
        entry.data = std::move(movie);
        // Movies take no markup data.
        entry.noMarkup = 1;
        return PL_OK;
    });
}

// --- Dictionaries -----------------------------------------------------------

namespace {

// Begins an object of its own under a new number, runs body, ends it.
template <class Body> PL_ERROR mediaNestedObject(C_Pdf& doc, int32_t kind, int32_t& number, Body&& body)
{
    // The number goes back through the reference parameter, so that the caller can write a
    // reference to the object once it has ended.
    number = doc.newObjectNumber();
    PdfWriterState save;
    doc.beginObject(kind, number, save);
    const PL_ERROR e = body();
    // Runs even when body failed, so that each beginObject has its endObject. The error of body,
    // being the earlier one, wins over that of endObject.
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

PL_ERROR mediaWriteSoundObject(C_Pdf& doc, const PdfSoundAnnotRec& sound)
{
    PL_ERROR e;
    // A sound kept in a file becomes a plain dictionary with /F; no stream follows, so it is
    // closed here.
    if (sound.source != 0) {
        if ((e = doc.writeRaw("<</Type /Sound\n")) || (e = doc.writeName("F"))
            || (e = doc.writeStringValue(PdfToPdfPath(sound.file))) || (e = doc.writeLineFeed()))
            return e;
        return doc.writeToken(">>", 'r');
    }
    // No closing ">>" is written on this path: writeStream is called while the dictionary is still
    // open, after the sound's own entries.
    if ((e = doc.writeToken("<<")))
        return e;
    if (sound.compression != 0
        && ((e = doc.writeName("CO")) || (e = doc.writeName(kMediaCompressions[sound.compression]))))
        return e;
    // The sampling rate is a required entry and is written even when it is 0, unlike the optional
    // ones below.
    if ((e = doc.writeRaw("/Type /Sound\n")) || (e = doc.writeName("R")) || (e = doc.writeReal(sound.rate))
        || (e = doc.writeLineFeed()))
        return e;
    // Zero means "not given" for channels, bits and encoding. With the key left out, a reader
    // takes the defaults of the PDF format: 1 channel, 8 bits, Raw.
    if (sound.channels != 0 && (e = doc.writePrintf("/C %i", sound.channels)))
        return e;
    if (sound.bits != 0 && (e = doc.writePrintf("/B %i", sound.bits)))
        return e;
    if (sound.encoding != 0
        && ((e = doc.writeName("E")) || (e = doc.writeName(kMediaEncodings[sound.encoding]))))
        return e;
    // These are the filters of the stream itself, chosen for the document; the sound's compression
    // is stated apart from them in /CO.
    const std::vector<int32_t> filters = doc.documentFilters();
    return doc.writeStream(sound.samples, &filters);
}

PL_ERROR mediaWriteMovie(C_Pdf& doc, const PdfMovieAnnotRec& movie)
{
    PL_ERROR e;
    if ((e = doc.writeRaw("/Movie << /F ")))
        return e;
    // The file specification is an object of its own, written while the annotation is still open.
    // The reference that completes the pending "/F " can follow only after that object has ended.
    int32_t spec = 0;
    e = mediaNestedObject(doc, kMediaMovieSpecKind, spec, [&]() -> PL_ERROR {
        PL_ERROR r;
        if ((r = doc.writeRaw("<</Type /Filespec\n")) || (r = doc.writeName("F"))
            || (r = doc.writeStringValue(PdfToPdfPath(movie.file))) || (r = doc.writeLineFeed()))
            return r;
        return doc.writeToken(">>", 'r');
    });
    // e still holds the result of the nested object. The chain stops at the first error, so
    // nothing is written after a failure.
    if (e || (e = doc.writeObjectRef(spec, 0)) || (e = doc.writeRaw("/Aspect ["))
        || (e = doc.writeReal(movie.aspectWidth)) || (e = doc.writeReal(movie.aspectHeight))
        || (e = doc.writeRaw(" ]")) || (e = doc.writeName("Poster")) || (e = doc.writeBool(movie.poster)))
        return e;
    // Either branch closes the /Movie dictionary, once: a rotation of 90 gives " /Rotate 90>>",
    // and a rotation of 0 leaves the key out. /A then belongs to the annotation, not to /Movie.
    if (movie.rotation != 0)
        e = doc.writePrintf(" /Rotate %i>>\n", movie.rotation);
    else
        e = doc.writeToken(">>", 'r');
    if (e)
        return e;
    // In the short form /A is a boolean that says whether activating the annotation plays the
    // movie.
    if (!movie.activation) {
        if ((e = doc.writeName("A")) || (e = doc.writeBool(movie.play)))
            return e;
        return PL_OK;
    }
    // Keeps the table index in range: a stored mode of 7 becomes 0 and is written as "Once".
    const int32_t mode = movie.mode >= 0 && movie.mode <= 3 ? movie.mode : 0;
    if ((e = doc.writeName("A")) || (e = doc.writeToken("<<")) || (e = doc.writeName("FWScale"))
        || (e = doc.writeToken("[")) || (e = doc.writeReal(movie.scaleFirst))
        || (e = doc.writeReal(movie.scaleSecond)) || (e = doc.writeToken("]", 'r'))
        || (e = doc.writeName("Mode")) || (e = doc.writeName(kMediaMovieModes[mode])))
        return e;
    // Synchronous and ShowControls are false by default in PDF, so they are written only when set.
    if (movie.synchronous && ((e = doc.writeName("Synchronous")) || (e = doc.writeBool(true))))
        return e;
    const std::pair<const char*, float> values[]
        = {{"Start", movie.start}, {"Duration", movie.duration}, {"Rate", movie.rate}, {"Volume", movie.volume}};
    // A value of 0 is left out: with start 2.5 and the other three at 0, only /Start is written.
    for (const auto& [key, value] : values) {
        if (value != 0.0f && ((e = doc.writeName(key)) || (e = doc.writeReal(value))))
            return e;
    }
    if (movie.showControls && ((e = doc.writeName("ShowControls")) || (e = doc.writeBool(true))))
        return e;
    return doc.writeToken(">>", 'r');
}

} // namespace

// Writes the annotation's dictionary: the common head, then the entries that match the record its
// setter stored, then the closing ">>" shared by all kinds. An entry with none of the three
// records still gets its markup, unless it is a movie or markup is turned off for it.
PL_ERROR C_Pdf::writeMediaAnnot(PdfAnnotEntry& entry)
{
    PL_ERROR e = writeAnnotHead(entry);
    if (e)
        return e;
    if (const auto* attach = std::get_if<PdfFileAttachRec>(&entry.data)) {
        if (!attach->icon.empty() && ((e = writeName("Name")) || (e = writeName(attach->icon))))
            return e;
        if (!entry.noMarkup && (e = writeMarkupEntries(entry)))
            return e;
        int32_t spec = 0;
        // The nested object comes before its key: /FS is written only after the file specification
        // has ended without error, and then points to the number returned in spec.
        e = mediaNestedObject(*this, kMediaAttachSpecKind, spec, [&] {
            return writeFileSpec(PdfAttachedFile {attach->file, attach->creationDate, attach->modDate});
        });
        if (e || (e = writeName("FS")) || (e = writeObjectRef(spec, 0)))
            return e;
    } else if (const auto* sound = std::get_if<PdfSoundAnnotRec>(&entry.data)) {
        if (!sound->icon.empty() && ((e = writeName("Name")) || (e = writeName(sound->icon))))
            return e;
        int32_t object = 0;
        // Written as an object of its own because a sound with samples is a stream, and PDF
        // requires streams to be indirect objects.
        e = mediaNestedObject(*this, kMediaSoundKind, object, [&] { return mediaWriteSoundObject(*this, *sound); });
        if (e || (e = writeName("Sound")) || (e = writeObjectRef(object, 0)))
            return e;
        if (!entry.noMarkup && (e = writeMarkupEntries(entry)))
            return e;
    } else if (const auto* movie = std::get_if<PdfMovieAnnotRec>(&entry.data)) {
        // No markup entries here, in keeping with the movie setter.
        if ((e = mediaWriteMovie(*this, *movie)))
            return e;
    } else if (!entry.noMarkup && entry.type != PL_Annot_Movie && (e = writeMarkupEntries(entry))) {
        return e;
    }
    return writeToken(">>", 'r');
}
