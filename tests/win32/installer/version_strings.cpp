// Prints strings of a program file's version resource, one "Name=Value" line each, in the
// resource's first language; a name the resource lacks prints "Name" alone. Exits 1 when the
// file has no version resource.
// Usage: version_strings FILE NAME...
#include <windows.h>

#include <string>
#include <vector>

#include "../e2e/helpers/helper_support.h"

int wmain(int argc, wchar_t** argv) {
    using orvak::test::Narrow;
    using orvak::test::Report;
    if (argc < 3) return 2;
    orvak::test::BinaryReports();
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(argv[1], &ignored));
    if (info.empty() ||
        !GetFileVersionInfoW(argv[1], 0, static_cast<DWORD>(info.size()), info.data())) {
        return 1;
    }
    struct Translation {
        WORD language;
        WORD code_page;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        return 1;
    }
    wchar_t block[64];
    wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\", translation->language,
              translation->code_page);
    for (int i = 2; i < argc; ++i) {
        const std::wstring query = block + std::wstring(argv[i]);
        wchar_t* value = nullptr;
        if (VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
            length > 0) {
            Report("%s=%s", Narrow(argv[i]).c_str(), Narrow(value).c_str());
        } else {
            Report("%s", Narrow(argv[i]).c_str());
        }
    }
    return 0;
}
