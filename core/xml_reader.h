// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A pull reader for the XML that layouts are written in: UTF-8 text with elements, attributes,
// character data, the five predefined entities and character references, CDATA sections,
// comments and processing instructions. It reads the document in place, checks that it is well
// formed as it goes and stops at the first fault, which it describes with its line. A document
// type declaration is refused, so no reference expands to more than one character.
class XmlReader {
public:
    enum class Token { NoToken, StartElement, EndElement, Characters, EndDocument, Invalid };

    // How deep elements may nest, and how many attributes a tag may hold.
    static constexpr std::size_t kMaxDepth = 256;
    static constexpr std::size_t kMaxAttributes = 64;

    // The document must outlive the reader.
    explicit XmlReader(std::string_view document);

    Token ReadNext();
    // Reads on to the next start element inside the current element: false at the current
    // element's end, at the end of the document or at a fault.
    bool ReadNextStartElement();
    // At a start element: its text up to its end tag. An element inside it is a fault.
    std::string ReadElementText();
    // Reads on past the end of the element the reader is in.
    void SkipCurrentElement();

    Token CurrentToken() const { return token_; }
    bool AtEnd() const { return token_ == Token::EndDocument || token_ == Token::Invalid; }
    // The current start or end element's name.
    std::string_view Name() const { return name_; }
    // The current character data, references replaced.
    const std::string& Text() const { return text_; }
    // The current start element's attribute of that name; empty when it has none.
    std::string Attribute(std::string_view name) const;

    bool HasError() const { return !error_.empty(); }
    const std::string& ErrorString() const { return error_; }
    // The line of the fault, counted from 1.
    int ErrorLine() const { return errorLine_; }

private:
    struct ElementAttribute {
        std::string_view name;
        std::string value;
    };

    void ReadDeclaration();
    Token ReadMarkup();
    Token ReadStartTag();
    Token ReadEndTag();
    Token ReadCharacters();
    // Fails at start, where what began, when end does not follow.
    bool SkipPast(std::size_t start, std::string_view end, const char* what);
    std::string_view ReadName();
    bool SkipSpace();
    bool AppendText(std::size_t begin, std::size_t end, std::string& out, bool inAttribute);
    bool AppendReference(std::size_t& at, std::size_t end, std::string& out);
    // The fault's description is joined from its parts.
    [[gnu::cold]] Token Fail(std::initializer_list<std::string_view> message);
    [[gnu::cold]] Token Fail(std::size_t at, std::initializer_list<std::string_view> message);

    std::string_view document_;
    std::size_t position_ = 0;
    Token token_ = Token::NoToken;
    std::string_view name_;
    std::string text_;
    std::vector<ElementAttribute> attributes_;
    std::vector<std::string_view> openElements_;
    bool rootRead_ = false;
    bool emptyElementOpen_ = false;
    std::string error_;
    int errorLine_ = 0;
};
