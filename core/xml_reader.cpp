// SPDX-License-Identifier: MIT
#include "xml_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// XML's own four white space characters; std::isspace would also accept form feed and vertical
// tab, and follows the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Every character beyond ASCII may stand in a name here, a little more than XML allows.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Digits, '-' and '.' may continue a name but not begin one, so "<1a>" yields an empty name. '#'
// is not a name character, which is why AppendReference steps over it separately.
bool IsNameCharacter(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Zero is not an XML character, which lets ReferencedCharacter return 0 for failure. The gaps
// leave out the surrogates and 0xFFFE and 0xFFFF.
bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at text[at] when it is well formed and encodes a character
// XML allows, else 0.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    // The index must lie inside the text. The cast matters where char is signed: 0xC3 would
    // otherwise be negative and pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return IsXmlCharacter(lead) ? 1 : 0;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop reads its
    // remaining bytes.
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: for C3 A9, 0x03 shifted by 6 is 0xC0, and with
        // 0x29 it makes 0xE9.
        c = c << 6 | (next & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800. IsXmlCharacter
    // refuses encoded surrogates such as ED A0 80 and, after a lead of F4, values above 0x10FFFF.
    return c >= smallest && IsXmlCharacter(c) ? length : 0;
}

// The reverse of CharacterLength's decoding, without checks of its own: the caller passes only
// values that ReferencedCharacter accepted. 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Only the first argument is folded, so the second must already be in lower case. Texts of
// different lengths compare unequal because std::equal gets both ends.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(
        text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// What a character reference (without "&#" and ";") stands for, or 0 when it is malformed.
char32_t ReferencedCharacter(std::string_view digits) {
    unsigned base = 10;
    // Only a small 'x' marks hexadecimal, as XML requires; a capital 'X' goes on to the loop and
    // fails there as a digit.
    if (!digits.empty() && digits.front() == 'x') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return 0;
    }
    std::uint32_t value = 0;
    for (const char digit : digits) {
        // 16 is out of range in both bases, so a character that matches none of the branches below
        // is refused by the check on d.
        unsigned d = 16;
        if (digit >= '0' && digit <= '9') {
            d = digit - '0';
        } else if (base == 16 && digit >= 'a' && digit <= 'f') {
            d = digit - 'a' + 10;
        } else if (base == 16 && digit >= 'A' && digit <= 'F') {
            d = digit - 'A' + 10;
        }
        // Testing the value before it is multiplied keeps the arithmetic within 32 bits: at most
        // 0x10FFFF * 16 + 15. Leading zeros leave the value at 0, so any number of them passes. A
        // value that grows too large with the last digit is caught by IsXmlCharacter.
        if (d >= base || value > 0x10FFFF) {
            return 0;
        }
        value = value * base + d;
    }
    return IsXmlCharacter(value) ? value : 0;
}

// Names are matched exactly, case included. Each stands for one character, which is appended to
// the output and not scanned again for references.
constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
    {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}}};

}  // namespace

// Checks the encoding of the whole document before any markup is read, so the later steps can
// compare single bytes without decoding. A fault found here leaves the token Invalid, and the
// first ReadNext then returns it.
XmlReader::XmlReader(std::string_view document) : document_(document) {
    for (std::size_t at = 0; at < document_.size();) {
        // Printable ASCII and line ends, most of any document, need no decoding.
        while (at < document_.size() &&
               ((document_[at] >= 0x20 && document_[at] < 0x7F) || document_[at] == '\n')) {
            ++at;
        }
        if (at == document_.size()) {
            break;
        }
        const std::size_t length = CharacterLength(document_, at);
        if (length == 0) {
            Fail(at, {"the document holds a byte that is no XML character in UTF-8"});
            return;
        }
        at += length;
    }
    // The byte order mark has passed the check above as an ordinary character. It must be stepped
    // over, or ReadNext would take it for text outside the root element.
    if (document_.starts_with("\xEF\xBB\xBF")) {
        position_ = 3;
    }
    ReadDeclaration();
}

// <?xml version="1.0" encoding="UTF-8"?>: UTF-8 is the one encoding read.
void XmlReader::ReadDeclaration() {
    const std::string_view rest = document_.substr(position_);
    // The white space after "<?xml" tells a declaration from an instruction such as
    // <?xml-stylesheet?>, which is left for ReadMarkup. The size is tested first so that rest[5]
    // exists.
    if (!rest.starts_with("<?xml") || rest.size() < 6 || !IsSpace(rest[5])) {
        return;
    }
    const std::size_t end = rest.find("?>");
    if (end == std::string_view::npos) {
        Fail({"the XML declaration is not closed"});
        return;
    }
    std::string_view declaration = rest.substr(5, end - 5);
    // A declaration without an encoding is accepted, since UTF-8 is XML's default. The 8 below is
    // the length of "encoding".
    if (const std::size_t key = declaration.find("encoding"); key != std::string_view::npos) {
        declaration.remove_prefix(key + 8);
        const std::size_t quote = declaration.find_first_of("\"'");
        // A missing opening quote is carried over into close, so the one test below covers both
        // quotes. The closing quote must be of the same kind as the opening one.
        const std::size_t close = quote == std::string_view::npos
                                      ? quote
                                      : declaration.find(declaration[quote], quote + 1);
        if (close == std::string_view::npos ||
            !EqualsIgnoringCase(declaration.substr(quote + 1, close - quote - 1), "utf-8")) {
            Fail({"the document is not declared as UTF-8"});
            return;
        }
    }
    // The end was found relative to position_, which is 3 after a byte order mark, so it is added
    // and not assigned.
    position_ += end + 2;
}

// Advances to the next token and keeps it in token_. Invalid and EndDocument are final: further
// calls return the same token without reading, so a caller's loop must stop on them. The loop here
// runs on while only comments, instructions or outer white space are passed.
XmlReader::Token XmlReader::ReadNext() {
    if (token_ == Token::Invalid || token_ == Token::EndDocument) {
        return token_;
    }
    if (emptyElementOpen_) {  // <name/> is a start and an end
        emptyElementOpen_ = false;
        // ReadStartTag pushed the name for this tag as well. name_ still holds it, so the end
        // element reports the right name without being set again.
        openElements_.pop_back();
        attributes_.clear();
        return token_ = Token::EndElement;
    }
    while (position_ < document_.size()) {
        if (document_[position_] != '<') {
            // Inside an element even a run of pure white space is returned as Characters; callers
            // that don't want it must pass over it.
            if (!openElements_.empty()) {
                return token_ = ReadCharacters();
            }
            // Only white space may stand outside the root element.
            if (!SkipSpace() || (position_ < document_.size() && document_[position_] != '<')) {
                return Fail({"text stands outside the root element"});
            }
            // Going round again tests for the end of the document, so trailing white space leads
            // to EndDocument.
            continue;
        }
        if (const Token token = ReadMarkup(); token != Token::NoToken) {
            return token_ = token;
        }
    }
    if (!openElements_.empty()) {
        return Fail({"the document ends inside <", openElements_.back(), ">"});
    }
    // Reached for an empty document and for one that holds only white space, comments or
    // instructions.
    if (!rootRead_) {
        return Fail({"the document holds no element"});
    }
    return token_ = Token::EndDocument;
}

// At '<': an element's tag, or NoToken for a comment or processing instruction read past.
XmlReader::Token XmlReader::ReadMarkup() {
    const std::string_view rest = document_.substr(position_);
    if (rest.starts_with("<!--")) {
        // The search begins after the opening dashes, so "<!-->" does not count as closed. XML
        // forbids "--" inside a comment, hence the first pair found has to be the end.
        const std::size_t end = document_.find("--", position_ + 4);
        if (end == std::string_view::npos) {
            return Fail({"a comment is not closed"});
        }
        if (document_.substr(end, 3) != "-->") {
            return Fail(end, {"a comment holds \"--\""});
        }
        position_ = end + 3;
        return Token::NoToken;
    }
    // Must be tested before the general "<!" below, which would refuse the section as malformed.
    if (rest.starts_with("<![CDATA[")) {
        if (openElements_.empty()) {
            return Fail({"a CDATA section stands outside the root element"});
        }
        const std::size_t begin = position_ + 9;
        const std::size_t end = document_.find("]]>", begin);
        if (end == std::string_view::npos) {
            return Fail({"a CDATA section is not closed"});
        }
        text_.clear();
        // References stay as written in a CDATA section; only line ends change. A '\r' before '\n'
        // is dropped and a lone one becomes '\n', so "a\r\nb\rc" gives "a\nb\nc".
        for (std::size_t at = begin; at < end; ++at) {
            if (document_[at] != '\r') {
                text_ += document_[at];
            } else if (at + 1 == end || document_[at + 1] != '\n') {
                text_ += '\n';
            }
        }
        name_ = {};
        position_ = end + 3;
        return Token::Characters;
    }
    if (rest.starts_with("<!")) {
        return Fail({rest.starts_with("<!DOCTYPE")
                         ? "a document type declaration is not read"
                         : "markup that begins with \"<!\" is malformed"});
    }
    if (rest.starts_with("<?")) {
        // Kept because position_ moves on past the target, while an unclosed instruction is to be
        // reported where it began.
        const std::size_t start = position_;
        position_ += 2;
        const std::string_view target = ReadName();
        if (target.empty()) {
            return Fail({"a processing instruction has no target"});
        }
        if (EqualsIgnoringCase(target, "xml")) {
            return Fail({"an XML declaration stands after the start of the document"});
        }
        // The target must be followed by white space or directly by the end, as in <?a?>.
        if (!SkipSpace() && !document_.substr(position_).starts_with("?>")) {
            return Fail({"a processing instruction is malformed"});
        }
        return SkipPast(start, "?>", "a processing instruction") ? Token::NoToken : Token::Invalid;
    }
    // Whatever else follows '<' is tried as a start tag, which reports a fault if no name follows.
    return rest.starts_with("</") ? ReadEndTag() : ReadStartTag();
}

// Reads the tag up to its '>' and leaves the name, the attributes and the grown stack of open
// elements for the accessors and for ReadEndTag. Names are views into the document, so only
// attribute values are copied.
XmlReader::Token XmlReader::ReadStartTag() {
    // With nothing open, a root that has been read has also been closed.
    if (openElements_.empty() && rootRead_) {
        return Fail({"the document has a second root element"});
    }
    if (openElements_.size() >= kMaxDepth) {
        // Breaks the build when the limit changes, so the number in the message is kept in step.
        static_assert(kMaxDepth == 256);
        return Fail({"elements are nested more than 256 deep"});
    }
    ++position_;
    const std::string_view name = ReadName();
    if (name.empty()) {
        return Fail({"a '<' begins no tag"});
    }
    const auto malformed = [&] { return Fail({"the tag <", name, "> is malformed"}); };
    attributes_.clear();
    for (;;) {
        // Must be noted before the name is read: white space is needed before an attribute but is
        // optional before '>' and "/>". Thus <a b="1"c="2"> is malformed.
        const bool spaced = SkipSpace();
        if (position_ >= document_.size()) {
            return malformed();
        }
        if (document_[position_] == '>') {
            ++position_;
            break;
        }
        if (document_.substr(position_).starts_with("/>")) {
            position_ += 2;
            // The element is still pushed below; the next ReadNext sees this flag and returns the
            // matching end.
            emptyElementOpen_ = true;
            break;
        }
        const std::string_view attribute = ReadName();
        if (!spaced || attribute.empty()) {
            return malformed();
        }
        // A tag holds few attributes: each new one is compared with those before it.
        const auto named = [attribute](const ElementAttribute& a) { return a.name == attribute; };
        if (std::any_of(attributes_.begin(), attributes_.end(), named)) {
            // The name is a view into the document, so the difference of the pointers is its
            // offset. The fault is placed at the repeated attribute.
            return Fail(static_cast<std::size_t>(attribute.data() - document_.data()),
                        {"<", name, "> has two attributes ", attribute});
        }
        // Tested before adding, so the 64th attribute is accepted and the 65th refused.
        if (attributes_.size() == kMaxAttributes) {
            static_assert(kMaxAttributes == 64);
            return Fail({"<", name, "> has more than 64 attributes"});
        }
        SkipSpace();
        if (position_ >= document_.size() || document_[position_] != '=') {
            return malformed();
        }
        ++position_;
        SkipSpace();
        if (position_ >= document_.size() ||
            (document_[position_] != '"' && document_[position_] != '\'')) {
            return malformed();
        }
        // Only the quote that opened the value closes it, so the other kind may stand inside.
        const std::size_t end = document_.find(document_[position_], position_ + 1);
        if (end == std::string_view::npos) {
            return malformed();
        }
        std::string value;
        // AppendText has already recorded the fault and its line; calling Fail again would replace
        // them.
        if (!AppendText(position_ + 1, end, value, true)) {
            return Token::Invalid;
        }
        attributes_.push_back({attribute, std::move(value)});
        position_ = end + 1;
    }
    name_ = name;
    openElements_.push_back(name);
    rootRead_ = true;
    return Token::StartElement;
}

// Pops the innermost open element, whose name must match exactly, case included: <a><b></a> is
// refused at </a>. White space is allowed after the name but not before it.
XmlReader::Token XmlReader::ReadEndTag() {
    position_ += 2;
    const std::string_view name = ReadName();
    SkipSpace();
    if (name.empty() || position_ >= document_.size() || document_[position_] != '>') {
        return Fail({"an end tag is malformed"});
    }
    if (openElements_.empty() || openElements_.back() != name) {
        return openElements_.empty()
                   ? Fail({"</", name, "> closes no open element"})
                   : Fail({"</", name, "> does not close <", openElements_.back(), ">"});
    }
    ++position_;
    openElements_.pop_back();
    // Attributes belong to a start element, so at an end Attribute finds none.
    attributes_.clear();
    name_ = name;
    return Token::EndElement;
}

XmlReader::Token XmlReader::ReadCharacters() {
    // Without another '<' the search gives npos, which the minimum turns into the document's end.
    // The text is then returned, and the following ReadNext reports the element left open.
    const std::size_t end = std::min(document_.find('<', position_), document_.size());
    text_.clear();
    if (!AppendText(position_, end, text_, false)) {
        return Token::Invalid;
    }
    name_ = {};
    position_ = end;
    return Token::Characters;
}

bool XmlReader::SkipPast(std::size_t start, std::string_view end, const char* what) {
    // Searches from position_, which stays where it is when nothing is found.
    const std::size_t at = document_.find(end, position_);
    if (at == std::string_view::npos) {
        Fail(start, {what, " is not closed"});
        return false;
    }
    position_ = at + end.size();
    return true;
}

// Returns a view into the document and moves past the name. Where no name begins it returns an
// empty view and does not move, which callers take as the sign of a fault.
std::string_view XmlReader::ReadName() {
    const std::size_t begin = position_;
    if (position_ < document_.size() && IsNameStart(document_[position_])) {
        while (position_ < document_.size() && IsNameCharacter(document_[position_])) {
            ++position_;
        }
    }
    return document_.substr(begin, position_ - begin);
}

// Tells whether it moved, for places where white space is required and not merely allowed.
bool XmlReader::SkipSpace() {
    const std::size_t begin = position_;
    while (position_ < document_.size() && IsSpace(document_[position_])) {
        ++position_;
    }
    return position_ > begin;
}

// Text between begin and end with its references replaced and its line ends made "\n"; in an
// attribute's value every line end and tab becomes a space, and '<' is a fault.
bool XmlReader::AppendText(std::size_t begin, std::size_t end, std::string& out, bool inAttribute) {
    // These characters need a decision; the runs between them are copied whole. Text needs no '<'
    // here because ReadCharacters stops at it, and ']' matters only in text, where "]]>" is
    // forbidden.
    const std::string_view special = inAttribute ? "&<\r\n\t" : "&]\r";
    for (std::size_t at = begin; at < end;) {
        // The view is cut at end so that a special character beyond it is not found; npos becomes
        // the remaining length.
        const std::size_t plain =
            std::min(document_.substr(at, end - at).find_first_of(special), end - at);
        out.append(document_.substr(at, plain));
        at += plain;
        if (at == end) {
            break;
        }
        const char c = document_[at];
        if (c == '&') {
            // The replacement goes straight into the output, so a line end written as &#10; stays
            // a line end even in an attribute's value.
            if (!AppendReference(at, end, out)) {
                return false;
            }
        } else if (c == '<') {
            Fail(at, {"an attribute's value holds '<'"});
            return false;
        } else if (c == ']' && document_.substr(at, 3) == "]]>") {
            Fail(at, {"text holds \"]]>\""});
            return false;
        } else if (c == '\r') {
            out += inAttribute ? ' ' : '\n';
            // "\r\n" is taken in one step and yields one character: "a\r\nb" becomes "a b" in a
            // value and "a\nb" in text.
            at += at + 1 < end && document_[at + 1] == '\n' ? 2 : 1;
        } else {
            out += inAttribute ? ' ' : c;  // a line end or tab in a value, or a lone ']'
            ++at;
        }
    }
    return true;
}

// At '&': appends what the reference stands for and moves past it.
bool XmlReader::AppendReference(std::size_t& at, std::size_t end, std::string& out) {
    // A reference runs over name characters, any number of leading zeros among them, to ';'.
    std::size_t stop = at + 1;
    if (stop < end && document_[stop] == '#') {
        ++stop;
    }
    // Stopping at the first character that cannot belong to a name makes "fish & chips" fail at
    // the space, without a search for a distant ';'.
    while (stop < end && IsNameCharacter(document_[stop])) {
        ++stop;
    }
    if (stop == end || document_[stop] != ';') {
        Fail(at, {"a '&' begins no reference"});
        return false;
    }
    // An offset from at, not from the document's start. For "&lt;" it is 3, the reference is the 2
    // characters "lt", and at moves on by 4.
    const std::size_t semicolon = stop - at;
    const std::string_view reference = document_.substr(at + 1, semicolon - 1);
    if (reference.starts_with('#')) {
        const char32_t c = ReferencedCharacter(reference.substr(1));
        // Covers malformed digits as well as numbers XML does not allow, &#0; among them.
        if (c == 0) {
            Fail(at, {"the reference &", reference, "; names no XML character"});
            return false;
        }
        AppendUtf8(out, c);
    } else {
        const auto entity =
            std::find_if(kEntities.begin(), kEntities.end(),
                         [&](const auto& known) { return known.first == reference; });
        if (entity == kEntities.end()) {
            Fail(at, {"the entity &", reference, "; is not known"});
            return false;
        }
        out += entity->second;
    }
    at += semicolon + 1;
    return true;
}

// Places the fault at the position reached so far, for callers that have no more exact one.
XmlReader::Token XmlReader::Fail(std::initializer_list<std::string_view> message) {
    return Fail(position_, message);
}

// Makes Invalid the current token, which stops all further reading in ReadNext, and returns it so
// that callers can fail in one statement.
XmlReader::Token XmlReader::Fail(std::size_t at, std::initializer_list<std::string_view> message) {
    error_.clear();
    for (const std::string_view part : message) {
        error_ += part;
    }
    // A line ends at "\n", "\r\n" or a lone "\r".
    errorLine_ = 1;
    for (std::size_t i = 0; i < std::min(at, document_.size()); ++i) {
        if (document_[i] == '\n' || (document_[i] == '\r' && document_.substr(i + 1, 1) != "\n")) {
            ++errorLine_;
        }
    }
    return token_ = Token::Invalid;
}

// Returns a copy, and an absent attribute looks the same as an empty one. The attributes outlast
// following character data but are cleared by the next tag, so they must be fetched before reading
// on.
std::string XmlReader::Attribute(std::string_view name) const {
    for (const ElementAttribute& attribute : attributes_) {
        if (attribute.name == name) {
            return attribute.value;
        }
    }
    return {};
}

// Passes over character data. Each child must be read to its end, with ReadElementText or
// SkipCurrentElement, before the next call: after <b/> in <a><b/><c/></a>, calling again at once
// meets the end of b and returns false.
bool XmlReader::ReadNextStartElement() {
    for (;;) {
        switch (ReadNext()) {
            case Token::StartElement:
                return true;
            case Token::Characters:
                break;
            default:
                return false;
        }
    }
}

// Joins all character tokens up to the end tag, since comments and CDATA sections split the text:
// "a<!-- x -->b" gives "ab". When not at a start element it returns empty text without reading.
std::string XmlReader::ReadElementText() {
    std::string text;
    if (token_ != Token::StartElement) {
        return text;
    }
    for (;;) {
        switch (ReadNext()) {
            case Token::Characters:
                text += text_;
                break;
            case Token::EndElement:
                return text;
            case Token::StartElement:
                // ReadStartTag has set name_ to the inner element, so the message names that one.
                // The text gathered so far is dropped.
                Fail({"<", name_, "> stands where text was expected"});
                return {};
            default:
                return {};
        }
    }
}

void XmlReader::SkipCurrentElement() {
    // Starts at 1 for the element the reader is in. For <a><b/></a>, entered at the start of a, it
    // goes 1, 2, 1, 0.
    for (int depth = 1; depth > 0;) {
        switch (ReadNext()) {
            case Token::StartElement:
                ++depth;
                break;
            case Token::EndElement:
                --depth;
                break;
            case Token::Characters:
                break;
            default:
                // A fault or the document's end must leave the loop, because ReadNext would repeat
                // that token forever.
                return;
        }
    }
}
