// The media scan: the files of a media folder whose names end in one of a filter's endings.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/form.h"
#include "platform/program_facts.h"
#include "startup/sub_main.h"

namespace orvak {

enum class MediaFilter { Pictures, Music };

// Program folder + separator + "orvak" + separator + leaf: a media folder, or with the leaf
// "Pictures" or "Music" written otherwise, the folder as a message names it.
std::string MediaFolder(ProgramFacts& facts, std::string_view leaf);

// True when the name's last three characters, lower-cased, are one of the filter's three-letter
// endings ("jpg", "gif", "bmp" / "mid", "wav", "mp3") or its last four the four-letter one
// ("jpeg" / "midi"). No dot is needed before the ending.
bool AcceptsName(MediaFilter filter, std::string_view name);

// Lists `folder` through `listing`, examines at most its first 1001 entries in order, and puts
// each accepted name into names[0], names[1]... and appends it to `list`. Entries from the count
// on keep what they held. A folder that cannot be listed yields 0. Returns the count.
int ScanMediaFolder(FileList& listing, std::string_view folder, MediaFilter filter,
                    std::array<std::string, kMaxMediaNames>& names, ListControl& list);

// "No Picture files present in the directory <folder>\orvak\pictures !!!" (lower-case p).
std::string NoPicturesMessage(ProgramFacts& facts);
// "No sound files present in the directory <folder>\orvak\Music !!!".
std::string NoMusicMessage(ProgramFacts& facts);

}  // namespace orvak
