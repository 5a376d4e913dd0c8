#pragma once

// A configuration file for Apache FOP (Debian "fop") that embeds the DejaVu
// Sans files kept with the layout fixtures, so that FOP and OylCmd measure
// and embed the same faces in comparisons run by hand.

#include <fstream>
#include <string>

// Writes the configuration to path; fontDir holds DejaVuSans.ttf and
// DejaVuSans-Bold.ttf.
inline void writeFopConfig(const std::string& path, const std::string& fontDir)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<fop version=\"1.0\"><renderers><renderer mime=\"application/pdf\">"
           "<fonts>\n";
    const struct {
        const char* file;
        const char* family;
        const char* weight;
    } fonts[] = { { "DejaVuSans.ttf", "DejaVu Sans", "normal" }, { "DejaVuSans-Bold.ttf", "DejaVu Sans", "bold" } };
    for (const auto& f : fonts)
        out << "<font embed-url=\"file://" << fontDir << "/" << f.file << "\" kerning=\"no\">"
            << "<font-triplet name=\"" << f.family << "\" style=\"normal\" weight=\"" << f.weight
            << "\"/></font>\n";
    out << "</fonts></renderer></renderers></fop>\n";
}
