#include "show/media_scan.h"

#include "platform/text.h"

namespace orvak {

namespace {

std::string LowerTail(std::string_view name, std::size_t n) {
    return text::LowerAscii(name.substr(name.size() - n));
}

}  // namespace

std::string MediaFolder(ProgramFacts& facts, MediaFilter filter) {
    MediaFolders folders = facts.Media();
    return filter == MediaFilter::Pictures ? std::move(folders.Pictures) : std::move(folders.Music);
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
    const int entries = listing.Count();
    int count = 0;
    for (int i = 0; i < entries && count < kMaxMediaNames; ++i) {
        const auto name = listing.Name(i);
        if (!name || !AcceptsName(filter, *name)) continue;
        names[static_cast<std::size_t>(count)] = *name;
        list.AddItem(*name);
        ++count;
    }
    return count;
}

std::string NoPicturesMessage(ProgramFacts& facts) {
    std::string folder = MediaFolder(facts, MediaFilter::Pictures);
    if (!facts.CaseSensitiveNames()) {
        const std::size_t sep = folder.rfind(facts.PathSeparator());
        const std::size_t own = sep == std::string::npos ? 0 : sep + 1;
        folder = folder.substr(0, own) + text::LowerAscii(std::string_view(folder).substr(own));
    }
    return "No Picture files present in the directory " + folder + " !!!";
}

std::string NoMusicMessage(ProgramFacts& facts) {
    return "No sound files present in the directory " + MediaFolder(facts, MediaFilter::Music) +
           " !!!";
}

}  // namespace orvak
