/*
 * Draws the thirteen symbols of a machine into one sheet and, in the same loop, writes the frame
 * entry describing each symbol's place. Image and property list therefore share the same
 * coordinates, and a change to the grid reaches both. The sheet is encoded before anything is
 * written to disk.
 */
#include "ReelSheet.h"

#include <sstream>

#include "FileIo.h"
#include "Placeholder.h"
#include "PngEncoder.h"

namespace fs = std::filesystem;
using Rgba = Canvas::Rgba;

namespace {

const char* kSymbols[] = {"01.png", "02.png", "03.png", "04.png", "05.png", "06.png", "07.png",
                          "08.png", "09.png", "10.png", "0A.png", "0B.png", "0C.png"};

}  // namespace

bool ReelSheet::write(const fs::path& dir, int machine, std::set<fs::path>& produced) {
    // Each cell is 152 pixels, the symbol plus a gap of 2 that separates neighbours, so the sheet
    // is 608 by 608. Sixteen cells hold the thirteen symbols, with the last three left empty.
    const int S = 150, pad = 2, cols = 4, rows = 4;
    Canvas sheet(cols * (S + pad), rows * (S + pad));
    std::ostringstream frames;
    for (int i = 0; i < 13; ++i) {
        Canvas sym = Placeholder::symbol(kSymbols[i], machine);
        // Cells fill row by row: symbol 6 ("07.png") has column 2 and row 1, hence x = 304 and y =
        // 152.
        int x = (i % cols) * (S + pad), y = (i / cols) * (S + pad);
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k) {
                // Four bytes per pixel, rows stored one after another; this relies on the symbol
                // being exactly S pixels wide.
                const uint8_t* p = &sym.pixels()[(size_t(j) * S + k) * 4];
                sheet.blend(x + k, y + j, Rgba{p[0], p[1], p[2], p[3]});
            }
        frames << "\t\t<key>" << kSymbols[i] << "</key>\n\t\t<dict>\n"
               << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << x << "," << y << "},{" << S << "," << S
               << "}}</string>\n"
               << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
               << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
               << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{" << S << "," << S
               << "}}</string>\n"
               << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << S << "," << S << "}</string>\n"
               << "\t\t</dict>\n";
    }
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n"
          << frames.str() << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
          << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
          << "\t\t<key>realTextureFileName</key>\n\t\t<string>TurnPicture.png</string>\n"
          << "\t\t<key>size</key>\n\t\t<string>{" << sheet.width() << "," << sheet.height() << "}</string>\n"
          << "\t\t<key>textureFileName</key>\n\t\t<string>TurnPicture.png</string>\n"
          << "\t</dict>\n</dict>\n</plist>\n";
    std::string png;
    if (!PngEncoder::encode(sheet, png)) return false;
    // Recorded before writing, so the caller's cleanup keeps an earlier copy even if a write
    // fails.
    produced.insert(dir / "TurnPicture.png");
    produced.insert(dir / "TurnPicture.plist");
    // The property list is written only once the image has succeeded.
    return FileIo::writeIfChanged(dir / "TurnPicture.png", png) &&
           FileIo::writeIfChanged(dir / "TurnPicture.plist", plist.str());
}
