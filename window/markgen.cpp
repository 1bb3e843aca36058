// Build step: turns the text pixel art of the two marks into Windows bitmaps, written out as a C++
// source that the window links.
//   markgen OUT.cpp NAME=ART.txt [NAME=ART.txt ...]

#include "bitmap.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: markgen OUT.cpp NAME=ART.txt...\n";
        return 2;
    }
    std::ostringstream src;
    src << "// Made by markgen from the pixel art in window/marks; edit that, not this.\n"
           "#include \"markdata.h\"\n\nnamespace marks {\n";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "markgen: expected NAME=ART.txt, got " << arg << "\n";
            return 2;
        }
        const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::cerr << "markgen: cannot read " << path << "\n";
            return 1;
        }
        std::vector<std::uint8_t> bmp;
        try {
            bmp = marks::encodeBmp(marks::parseArt(text.str()));
        } catch (const std::exception& e) {
            std::cerr << path << ": " << e.what() << "\n";
            return 1;
        }
        src << "\nstatic const unsigned char " << name << "Bytes[] = {";
        for (std::size_t k = 0; k < bmp.size(); ++k)
            src << (k % 24 == 0 ? "\n    " : " ") << static_cast<unsigned>(bmp[k]) << ',';
        src << "\n};\nconst std::span<const unsigned char> " << name << "Bitmap{" << name << "Bytes};\n";
    }
    src << "\n}  // namespace marks\n";
    std::ofstream out(argv[1]);
    out << src.str();
    return out ? 0 : 1;
}
