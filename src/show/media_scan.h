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

// The folder that holds the filter's files: the platform's pictures or music folder.
std::string MediaFolder(ProgramFacts& facts, MediaFilter filter);

// True when the name's last three characters, lower-cased, are one of the filter's three-letter
// endings ("jpg", "gif", "bmp" / "mid", "wav", "mp3") or its last four the four-letter one
// ("jpeg" / "midi"). No dot is needed before the ending.
bool AcceptsName(MediaFilter filter, std::string_view name);

// Lists `folder` through `listing` and puts the first 1001 accepted names, in the listing's
// order, into names[0], names[1]... and appends each to `list`; the accepted names after them
// are left out, so the table never overflows. Entries from the count on keep what they held. A
// folder that cannot be listed yields 0. Returns the count.
int ScanMediaFolder(FileList& listing, std::string_view folder, MediaFilter filter,
                    std::array<std::string, kMaxMediaNames>& names, ListControl& list);

// "No Picture files present in the directory <pictures folder> !!!". Where names ignore letter
// case the folder's own name is written in lower case, as the program always has
// ("<program folder>\orvak\pictures"); where case matters it is spelt as it is read.
std::string NoPicturesMessage(ProgramFacts& facts);
// "No sound files present in the directory <music folder> !!!".
std::string NoMusicMessage(ProgramFacts& facts);

}  // namespace orvak
