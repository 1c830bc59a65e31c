// The Read Me window as a document: ReadMe.doc of the Windows download, in Rich Text Format
// (Word and LibreOffice open RTF under the .doc name).
#pragma once

#include <string>
#include <string_view>

#include "platform/layout.h"

namespace orvak {

// A text for an RTF group: '\', '{' and '}' escaped, every character past ASCII written as
// \uN? (N its UTF-16 unit as a signed number), the text's blanks kept as they are.
std::string RtfText(std::string_view utf8);

// The labels of `form`, top to bottom (and left to right on one line), one paragraph each:
// bold where the label's font is, in the label's font size, indented by how far the label
// stands right of the leftmost one and spaced as the labels are in the window (a heading with a
// little room above it at least). The document's title is the form's caption.
std::string ReadMeRtf(const FormSpec& form);

}  // namespace orvak
