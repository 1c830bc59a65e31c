// orvak-readme-doc FILE: writes the Read Me window's texts to FILE as the download's ReadMe.doc.
#include <cstdio>
#include <fstream>

#include "about/readme_layout.h"
#include "readme_rtf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: orvak-readme-doc FILE\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << orvak::ReadMeRtf(orvak::ReadMeLayout());
    out.close();
    if (!out) {
        std::fprintf(stderr, "orvak-readme-doc: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
