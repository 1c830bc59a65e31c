#include "show/media_scan.h"

#include <algorithm>

#include "platform/text.h"

namespace orvak {

namespace {

std::string LowerTail(std::string_view name, std::size_t n) {
    return text::LowerAscii(name.substr(name.size() - n));
}

}  // namespace

std::string MediaFolder(ProgramFacts& facts, std::string_view leaf) {
    const char sep = facts.PathSeparator();
    std::string folder = facts.ProgramFolder();
    folder += sep;
    folder += "orvak";
    folder += sep;
    folder += leaf;
    return folder;
}

bool AcceptsName(MediaFilter filter, std::string_view name) {
    if (name.size() < 3) return false;
    const std::string three = LowerTail(name, 3);
    const std::string four = name.size() >= 4 ? LowerTail(name, 4) : std::string();
    if (filter == MediaFilter::Pictures)
        return three == "jpg" || three == "gif" || three == "bmp" || four == "jpeg";
    return three == "mid" || three == "wav" || three == "mp3" || four == "midi";
}

int ScanMediaFolder(FileList& listing, std::string_view folder, MediaFilter filter,
                    std::array<std::string, kMaxMediaNames>& names, ListControl& list) {
    listing.SetPath(folder);
    const int examined = std::min(listing.Count(), kMaxMediaNames);
    int count = 0;
    for (int i = 0; i < examined; ++i) {
        const auto name = listing.Name(i);
        if (!name || !AcceptsName(filter, *name)) continue;
        names[static_cast<std::size_t>(count)] = *name;
        list.AddItem(*name);
        ++count;
    }
    return count;
}

std::string NoPicturesMessage(ProgramFacts& facts) {
    return "No Picture files present in the directory " + MediaFolder(facts, "pictures") + " !!!";
}

std::string NoMusicMessage(ProgramFacts& facts) {
    return "No sound files present in the directory " + MediaFolder(facts, "Music") + " !!!";
}

}  // namespace orvak
