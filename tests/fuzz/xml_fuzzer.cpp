// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the XML reader the layout is read with and checks what must always
// hold: a fault is named with a line of the document, elements nest and close in order, and a
// document read without fault, written out again from its tokens, reads as the same tokens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "xml_reader.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '\r':
                escaped += "&#13;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The document's elements and text written out again; empty at a fault.
std::string Rewritten(std::string_view document) {
    XmlReader reader(document);
    int lines = 1;  // ended by "\n", "\r\n" or a lone "\r"
    for (std::size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\n' || (document[i] == '\r' && document.substr(i + 1, 1) != "\n")) {
            ++lines;
        }
    }
    std::string rewritten;
    std::vector<std::string> open;
    for (;;) {
        switch (reader.ReadNext()) {
            case XmlReader::Token::StartElement:
                Require(!reader.Name().empty() && open.size() < XmlReader::kMaxDepth);
                open.emplace_back(reader.Name());
                rewritten += "<" + std::string(reader.Name()) + ">";
                break;
            case XmlReader::Token::EndElement:
                Require(!open.empty() && open.back() == reader.Name());
                open.pop_back();
                rewritten += "</" + std::string(reader.Name()) + ">";
                break;
            case XmlReader::Token::Characters:
                Require(!open.empty());
                rewritten += Escaped(reader.Text());
                break;
            case XmlReader::Token::EndDocument:
                Require(open.empty() && !reader.HasError());
                return rewritten;
            default:
                Require(reader.HasError() && reader.ErrorLine() >= 1 &&
                        reader.ErrorLine() <= lines);
                Require(reader.ReadNext() == XmlReader::Token::Invalid);
                return {};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string rewritten = Rewritten({reinterpret_cast<const char*>(data), size});
    if (!rewritten.empty()) {
        Require(Rewritten(rewritten) == rewritten);
    }
    return 0;
}
