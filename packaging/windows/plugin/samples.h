// The samples the installer puts into the media folders (orvak\Pictures, orvak\Music), and what
// it writes down of them: one line per sample it installed, with the SHA-256 of the content it
// installed (orvak\samples.sha256). A sample is replaced by a newer one, or removed by the
// uninstaller, only while its content is still the recorded one; a file the user changed, or
// one of theirs under a sample's name, stays. The folders are the users' to fill: nothing here
// follows a link or junction out of them, and no line of the record reaches outside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvak::setup {

// The two media folders, by their names in the program's folder.
inline constexpr std::wstring_view kMediaKinds[] = {L"Pictures", L"Music"};
// The record, in the program's folder beside the media folders (only administrators write
// there).
inline constexpr std::wstring_view kRecordName = L"samples.sha256";

struct RecordedSample {
    std::wstring kind;   // one of kMediaKinds
    std::wstring name;   // a plain file name (IsPlainFileName)
    std::string sha256;  // 64 lowercase hexadecimal digits
    bool operator==(const RecordedSample&) const = default;
};
using Record = std::vector<RecordedSample>;

// A name that stands for one file in the folder it is looked up in, and nothing else: not
// empty, at most 255 characters, no folder separator, drive or stream colon, wildcard, quote,
// angle bracket, bar or control character, no final dot or blank (which Windows drops, making
// it another name), and not a device's name (CON, NUL, COM1.txt...).
bool IsPlainFileName(std::wstring_view name);

// The record as text: "<sha256>  <kind>\<name>" per sample, UTF-8, CRLF line ends.
std::string FormatRecord(const Record& record);
// The samples of a record's text. A line that is not one written by FormatRecord (another
// kind, a name that is not plain, a hash that is not 64 lowercase hex digits, bad UTF-8) is
// left out; so is a second line for a name already read (names compare as Windows compares
// them, without regard to letter case).
Record ParseRecord(std::string_view text);

// The SHA-256 of a file, in lowercase hex: nullopt unless it is a regular file of its own (a
// folder, a link or junction, a device are not) that could be read to its end.
std::optional<std::string> FileSha256(const std::wstring& path);

struct Outcome {
    bool ok = true;
    std::wstring message;  // what was done, or what failed
};

// Installs the samples of `from`\<kind>\ into `media`\<kind>\ and writes the record anew:
//   - a name not there yet: the sample is copied;
//   - a file with the sample's content (an earlier install's, or the zip's copy): kept;
//   - a file whose content is the one an earlier install recorded for it: replaced by this
//     sample;
//   - any other file of that name: the user's, left as it is and not recorded.
// An earlier install's samples that this one no longer brings stay recorded while their content
// is the recorded one. A media folder that is a link or junction (its user may delete and make
// it) is replaced by a folder of its own first; the target is not touched.
Outcome InstallSamples(const std::wstring& from, const std::wstring& media);

// Deletes each recorded sample whose content is still the recorded one, then the record.
Outcome RemoveSamples(const std::wstring& media);

// How many entries of the media folders RemoveSamples leaves: the user's own files and
// folders, and changed samples.
int CountUserFiles(const std::wstring& media);

// Deletes everything in the media folders and the folders themselves. A link or junction in
// them is removed as the link it is; what it points to is not touched.
Outcome RemoveUserFiles(const std::wstring& media);

}  // namespace orvak::setup
