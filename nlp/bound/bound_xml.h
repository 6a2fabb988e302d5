// A lenient reader of boundary-rule documents: elements, attributes, text and
// comments under one document node. Nothing is decoded and malformed markup
// never fails; only a member that cannot be opened does.
#pragma once

#include <memory>
#include <string>

namespace Kro {
class IPackage;
}

namespace fe_bound::XML {

class Data;
class Attribute;
class Element;
class Comment;
class Document;

class Node {
public:
    enum Kind { kDocument = 0, kElement = 1, kAttribute = 2, kData = 3, kComment = 4 };
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual Data* AsData() { return nullptr; }
    virtual Attribute* AsAttribute() { return nullptr; }
    virtual Element* AsElement() { return nullptr; }
    Node* AsNode() { return this; }
    virtual Comment* AsComment() { return nullptr; }
    virtual void Dump() const = 0;

    // The first element child named `name`, ignoring case.
    Element* FindElement(const std::string& name) const;
    // Texts converted to the encoding the document's users want.
    std::string GetAttribute(const std::string& name) const;
    std::string GetText() const;

    // Takes ownership of the child and appends it.
    Node* Append(std::unique_ptr<Node> child);

    std::string name;
    std::string value;
    int kind;
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* nextSibling = nullptr;

protected:
    explicit Node(int k) : kind(k) {}

private:
    Node* lastAppended_ = nullptr;
    const Document* document() const;
    std::string Converted(const std::string& text) const;
};

class Document : public Node {
public:
    Document() : Node(kDocument) {}
    void Dump() const override;
    char docEncoding = 'S';
    char wantEncoding = 'S';
};

class Element : public Node {
public:
    explicit Element(std::string n) : Node(kElement) { name = std::move(n); }
    Element* AsElement() override { return this; }
    void Dump() const override;
};

class Attribute : public Node {
public:
    Attribute(std::string n, std::string v) : Node(kAttribute) {
        name = std::move(n);
        value = std::move(v);
    }
    Attribute* AsAttribute() override { return this; }
    void Dump() const override;
};

class Data : public Node {
public:
    explicit Data(std::string v) : Node(kData) { value = std::move(v); }
    Data* AsData() override { return this; }
    void Dump() const override;
};

class Comment : public Node {
public:
    explicit Comment(std::string v) : Node(kComment) { value = std::move(v); }
    Comment* AsComment() override { return this; }
    void Dump() const override;
};

// Null when the member cannot be opened.
std::unique_ptr<Document> Parse(Kro::IPackage* package, const char* memberName);
// The same over text already in memory.
std::unique_ptr<Document> ParseText(const std::string& text, const std::string& name);

}  // namespace fe_bound::XML
