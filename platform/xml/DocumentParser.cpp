// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/DocumentParser.h"

#include "platform/xml/ExpatParser.h"
#include "platform/xml/NameTable.h"

#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

using expat::ignoreText;
using expat::kMaxDepth;
using expat::limit;
using expat::Parser;

// References to entities nested inside the replacement texts being checked, at most.
constexpr int kMaxEntityNesting = 40;
// Default attribute values applied, per byte of text read, beyond the first million.
constexpr unsigned long long kDefaultsPerByte = 8;
constexpr unsigned long long kDefaultsAllowance = 1'000'000;

struct Entity {
    enum class State { Unchecked, Checking, Good, Bad };
    std::string text;
    State state = State::Unchecked;
};

// One parse: the handlers of the document's parser and of the parsers that check the
// replacement texts of its entities.
class Reading {
public:
    explicit Reading(std::size_t size) : tree_(std::make_shared<DocumentTree>(size)) {}

    // `feed` hands the whole text to the parser it is given; false when the text is not
    // well-formed.
    template <class Feed> std::shared_ptr<const DocumentTree> run(Feed feed);

private:
    std::shared_ptr<DocumentTree> tree_;
    XML_Parser document_ = nullptr;
    std::string name_; // the last name rebuilt as written
    std::vector<std::uint32_t> open_;
    bool broken_ = false;
    bool inCData_ = false;

    std::unordered_map<std::string, Entity, NameHash> entities_;
    std::unordered_map<std::string, unsigned long long, NameHash> declaredAttributes_;
    unsigned long long defaultsApplied_ = 0;

    // Parsers that check replacement texts, one per level of nesting, reused.
    std::vector<Parser> checkers_;
    int nesting_ = 0;

    XML_Parser checker() const { return checkers_[static_cast<std::size_t>(nesting_ - 1)].get(); }

    static Reading &of(void *data) { return *static_cast<Reading *>(data); }

    void stop(XML_Parser parser) {
        broken_ = true;
        XML_StopParser(parser, XML_FALSE);
    }

    std::string_view writtenName(const XML_Char *expanded);
    bool entityIsGood(const std::string &name);
    bool check(Entity &entity);

    static void XMLCALL start(void *data, const XML_Char *name, const XML_Char **attributes);
    static void XMLCALL end(void *data, const XML_Char *);
    static void XMLCALL characters(void *data, const XML_Char *s, int len);
    static void XMLCALL startCData(void *data);
    static void XMLCALL endCData(void *data);
    static void XMLCALL comment(void *data, const XML_Char *value);
    static void XMLCALL instruction(void *data, const XML_Char *, const XML_Char *value);
    static void XMLCALL skippedEntity(void *data, const XML_Char *name, int parameter);
    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char *context, const XML_Char *,
                                      const XML_Char *, const XML_Char *);
    static void XMLCALL entityDeclaration(void *data, const XML_Char *name, int parameter,
                                          const XML_Char *value, int length, const XML_Char *,
                                          const XML_Char *, const XML_Char *, const XML_Char *);
    static void XMLCALL attributeDeclaration(void *data, const XML_Char *element, const XML_Char *,
                                             const XML_Char *, const XML_Char *, int);
    static void XMLCALL xmlDeclaration(void *data, const XML_Char *version, const XML_Char *, int);

    static void XMLCALL checkedEntity(void *data, const XML_Char *name, int parameter);
    static int XMLCALL checkedExternalEntity(XML_Parser, const XML_Char *, const XML_Char *,
                                             const XML_Char *, const XML_Char *);
};

// In namespace mode expat names an element "namespace name, separator, local part, separator,
// prefix", leaving out what it does not have; the document object keeps the name as written.
std::string_view Reading::writtenName(const XML_Char *expanded) {
    const std::string_view name(expanded);
    const std::size_t first = name.find(expat::kNamespaceSeparator);
    if (first == std::string_view::npos)
        return name;
    const std::string_view rest = name.substr(first + 1);
    const std::size_t second = rest.find(expat::kNamespaceSeparator);
    if (second == std::string_view::npos)
        return rest;
    name_.assign(rest.substr(second + 1));
    name_ += ':';
    name_.append(rest.substr(0, second));
    return name_;
}

void XMLCALL Reading::start(void *data, const XML_Char *expanded, const XML_Char **) {
    Reading &r = of(data);
    if (r.open_.size() >= kMaxDepth) {
        r.stop(r.document_);
        return;
    }
    // An expanded name with a separator never equals a name as written, which has none.
    std::uint32_t name = r.tree_->recentName(expanded);
    if (name == DocumentTree::kNoName)
        name = r.tree_->addName(r.writtenName(expanded));
    if (!r.declaredAttributes_.empty()) {
        const auto declared = r.declaredAttributes_.find(std::string(r.tree_->name(name)));
        if (declared != r.declaredAttributes_.end()) {
            r.defaultsApplied_ += declared->second;
            const auto read = static_cast<unsigned long long>(XML_GetCurrentByteIndex(r.document_));
            if (r.defaultsApplied_ > kDefaultsAllowance + kDefaultsPerByte * read) {
                r.stop(r.document_);
                return;
            }
        }
    }
    r.open_.push_back(r.tree_->openElement(name));
}

void XMLCALL Reading::end(void *data, const XML_Char *) {
    Reading &r = of(data);
    // An empty element's end follows its start even when the start stopped the parse.
    if (r.broken_)
        return;
    r.tree_->closeElement(r.open_.back());
    r.open_.pop_back();
}

void XMLCALL Reading::characters(void *data, const XML_Char *s, int len) {
    Reading &r = of(data);
    const std::string_view piece(s, static_cast<std::size_t>(len));
    if (r.inCData_)
        r.tree_->appendCData(piece);
    else
        r.tree_->appendText(piece);
}

void XMLCALL Reading::startCData(void *data) {
    Reading &r = of(data);
    r.inCData_ = true;
    r.tree_->openCData();
}

void XMLCALL Reading::endCData(void *data) {
    Reading &r = of(data);
    r.inCData_ = false;
}

void XMLCALL Reading::comment(void *data, const XML_Char *value) {
    Reading &r = of(data);
    if (!r.open_.empty())
        r.tree_->addValue(DocumentTree::Kind::Comment, value);
}

void XMLCALL Reading::instruction(void *data, const XML_Char *, const XML_Char *value) {
    Reading &r = of(data);
    if (!r.open_.empty())
        r.tree_->addValue(DocumentTree::Kind::Instruction, value);
}

// Called for a reference in content to an internal entity, which stays a reference, and for
// one to an entity that is not declared where that is allowed.
void XMLCALL Reading::skippedEntity(void *data, const XML_Char *name, int parameter) {
    Reading &r = of(data);
    if (parameter != 0)
        return;
    // Expat has judged a reference to an undeclared entity allowed already.
    if (r.entities_.count(name) != 0 && !r.entityIsGood(name)) {
        r.stop(r.document_);
        return;
    }
    r.tree_->addEntityReference();
}

// External entities are never read. Without a context, what was named is the external subset or
// a parameter entity.
int XMLCALL Reading::externalEntity(XML_Parser parser, const XML_Char *context, const XML_Char *,
                                    const XML_Char *, const XML_Char *) {
    if (context != nullptr)
        of(XML_GetUserData(parser)).tree_->addEntityReference();
    return XML_STATUS_OK;
}

void XMLCALL Reading::entityDeclaration(void *data, const XML_Char *name, int parameter,
                                        const XML_Char *value, int length, const XML_Char *,
                                        const XML_Char *, const XML_Char *, const XML_Char *) {
    Reading &r = of(data);
    if (parameter == 0 && value != nullptr)
        r.entities_[name].text.assign(value, static_cast<std::size_t>(length));
}

void XMLCALL Reading::attributeDeclaration(void *data, const XML_Char *element, const XML_Char *,
                                           const XML_Char *, const XML_Char *, int) {
    Reading &r = of(data);
    ++r.declaredAttributes_[element];
}

void XMLCALL Reading::xmlDeclaration(void *data, const XML_Char *version, const XML_Char *, int) {
    if (version != nullptr && !expat::isVersionOne(version))
        of(data).stop(of(data).document_);
}

bool Reading::entityIsGood(const std::string &name) {
    const auto found = entities_.find(name);
    // In the document, expat refuses a reference to an undeclared entity unless the document
    // type allows it; in a replacement text, such a reference is refused always.
    if (found == entities_.end())
        return false;
    switch (found->second.state) {
    case Entity::State::Good:
        return true;
    case Entity::State::Bad:
    case Entity::State::Checking: // it refers to itself
        return false;
    case Entity::State::Unchecked:
        break;
    }
    found->second.state = Entity::State::Checking;
    const bool good = check(found->second);
    found->second.state = good ? Entity::State::Good : Entity::State::Bad;
    return good;
}

// Whether the replacement text is well-formed content; the entities it refers to are checked in
// turn. Its names are not held to the namespace rules: its elements are never read.
bool Reading::check(Entity &entity) {
    if (nesting_ >= kMaxEntityNesting)
        return false;
    if (static_cast<std::size_t>(nesting_) == checkers_.size())
        checkers_.emplace_back(XML_ParserCreate("UTF-8"));
    XML_Parser checker = checkers_[static_cast<std::size_t>(nesting_)].get();
    if (checker == nullptr || !XML_ParserReset(checker, "UTF-8"))
        return false;
    limit(checker);
    XML_SetUserData(checker, this);
    XML_SetSkippedEntityHandler(checker, checkedEntity);
    XML_SetExternalEntityRefHandler(checker, checkedExternalEntity);
    XML_SetDefaultHandler(checker, ignoreText);

    // The parameter entity that is never declared makes every general entity a skipped one, for
    // checkedEntity() to judge by this document's declarations.
    static const std::string_view before = "<!DOCTYPE c [%c;]><c>";
    static const std::string_view after = "</c>";
    const bool wasBroken = broken_;
    broken_ = false;
    ++nesting_;
    const bool parsed =
        XML_Parse(checker, before.data(), int(before.size()), XML_FALSE) == XML_STATUS_OK &&
        XML_Parse(checker, entity.text.data(), int(entity.text.size()), XML_FALSE) ==
            XML_STATUS_OK &&
        XML_Parse(checker, after.data(), int(after.size()), XML_TRUE) == XML_STATUS_OK;
    --nesting_;
    const bool good = parsed && !broken_;
    broken_ = wasBroken;
    return good;
}

void XMLCALL Reading::checkedEntity(void *data, const XML_Char *name, int parameter) {
    Reading &r = of(data);
    if (parameter != 0)
        return;
    if (!r.entityIsGood(name)) {
        r.broken_ = true;
        XML_StopParser(r.checker(), XML_FALSE);
    }
}

int XMLCALL Reading::checkedExternalEntity(XML_Parser, const XML_Char *, const XML_Char *,
                                           const XML_Char *, const XML_Char *) {
    return XML_STATUS_OK;
}

template <class Feed> std::shared_ptr<const DocumentTree> Reading::run(Feed feed) {
    const Parser parser = expat::createParser();
    if (!parser)
        return nullptr;
    document_ = parser.get();
    XML_SetUserData(document_, this);
    XML_SetParamEntityParsing(document_, XML_PARAM_ENTITY_PARSING_ALWAYS);
    XML_SetElementHandler(document_, start, end);
    XML_SetCharacterDataHandler(document_, characters);
    XML_SetCdataSectionHandler(document_, startCData, endCData);
    XML_SetCommentHandler(document_, comment);
    XML_SetProcessingInstructionHandler(document_, instruction);
    // With a default handler, references to internal entities in content are not expanded.
    XML_SetDefaultHandler(document_, ignoreText);
    XML_SetSkippedEntityHandler(document_, skippedEntity);
    XML_SetExternalEntityRefHandler(document_, externalEntity);
    XML_SetEntityDeclHandler(document_, entityDeclaration);
    XML_SetAttlistDeclHandler(document_, attributeDeclaration);
    XML_SetXmlDeclHandler(document_, xmlDeclaration);

    if (!feed(document_) || broken_ || tree_->size() == 0)
        return nullptr;
    return tree_;
}

} // namespace

std::shared_ptr<const DocumentTree> parseDocument(QStringView text) {
    // Offsets into the document are 32-bit; the transport's limit keeps answers far below.
    if (text.size() > INT_MAX / 4)
        return nullptr;
    // Values take at most as many bytes as the text has in UTF-8, which for most texts is the
    // number of its UTF-16 units.
    Reading reading(static_cast<std::size_t>(text.size()));
    return reading.run([text](XML_Parser parser) { return expat::feed(parser, text); });
}

std::shared_ptr<const DocumentTree> parseDocument(std::string_view utf8) {
    // As above: what the same text has in UTF-16 units is at most its size in bytes.
    if (utf8.size() > std::size_t(INT_MAX / 4))
        return nullptr;
    Reading reading(utf8.size());
    return reading.run([utf8](XML_Parser parser) { return expat::feed(parser, utf8); });
}

} // namespace platform
