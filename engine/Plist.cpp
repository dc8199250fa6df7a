#include "engine/Plist.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>

#include "engine/Array.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/String.h"

namespace engine {

namespace {

// Far below libxml2's own limit; real plists nest a handful of levels.
constexpr int kMaxDepth = 128;

void silentError(void*, const char*, ...) {}
void silentStructuredError(void*, xmlErrorPtr) {}

// Keeps libxml2 quiet while parsing, then restores whatever handlers were there.
class QuietErrors {
public:
    QuietErrors()
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, silentError);
        xmlSetStructuredErrorFunc(nullptr, silentStructuredError);
    }
    ~QuietErrors() {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

bool named(const xmlNode* node, const char* name) {
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool isBlankText(const xmlNode* node) {
    const xmlChar* c = node->content;
    if (!c) return true;
    for (; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    }
    return true;
}

// Next element sibling starting at `node`; false when something other than blanks,
// comments or processing instructions sits in between.
bool nextElement(xmlNode*& node) {
    for (; node; node = node->next) {
        switch (node->type) {
            case XML_ELEMENT_NODE:
                return true;
            case XML_TEXT_NODE:
                if (!isBlankText(node)) return false;
                break;
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                break;
            default:
                return false;
        }
    }
    return true;
}

// The text of a scalar element: text and CDATA only. An entity reference or a child
// element makes the file malformed.
bool scalarText(const xmlNode* element, std::string& out) {
    out.clear();
    for (const xmlNode* c = element->children; c; c = c->next) {
        switch (c->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (c->content) out += reinterpret_cast<const char*>(c->content);
                break;
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                break;
            default:
                return false;
        }
    }
    return true;
}

Ref* convert(xmlNode* element, int depth);

// Calls `take` on each element child of `element` in turn; `take` may move the node on to a
// later sibling it used. False when `take` refuses one or anything but blanks, comments or
// processing instructions stands between them.
template <typename Take>
bool eachElement(xmlNode* element, Take take) {
    for (xmlNode* node = element->children;; node = node->next) {
        if (!nextElement(node)) return false;
        if (!node) return true;
        if (!take(node)) return false;
    }
}

bool fillDictionary(Dictionary* dict, xmlNode* element, int depth) {
    return eachElement(element, [&](xmlNode*& node) {
        if (!named(node, "key")) return false;
        std::string key;
        if (!scalarText(node, key)) return false;
        node = node->next;
        if (!nextElement(node) || !node) return false;
        Ref* value = convert(node, depth + 1);
        if (!value) return false;
        dict->setObject(value, key);
        value->release();
        return true;
    });
}

bool fillArray(Array* array, xmlNode* element, int depth) {
    return eachElement(element, [&](xmlNode*& node) {
        Ref* value = convert(node, depth + 1);
        if (!value) return false;
        array->add(value);
        value->release();
        return true;
    });
}

// `object` when it was filled; otherwise it is released and null comes back.
Ref* keepIfFilled(Ref* object, bool filled) {
    if (filled) return object;
    object->release();
    return nullptr;
}

Ref* newString(const std::string& text) {
    auto* s = new String();
    s->init(text);
    return s;
}

// A new object holding one reference, or null when the element is not valid plist.
Ref* convert(xmlNode* element, int depth) {
    if (depth > kMaxDepth) return nullptr;
    if (named(element, "dict")) {
        auto* dict = new Dictionary();
        return keepIfFilled(dict, fillDictionary(dict, element, depth));
    }
    if (named(element, "array")) {
        auto* array = new Array();
        return keepIfFilled(array, fillArray(array, element, depth));
    }
    if (named(element, "true") || named(element, "false")) {
        xmlNode* inside = element->children;
        if (!nextElement(inside) || inside) return nullptr;
        return newString(named(element, "true") ? "true" : "false");
    }
    if (named(element, "string") || named(element, "integer") || named(element, "real") ||
        named(element, "date") || named(element, "data")) {
        std::string text;
        if (!scalarText(element, text)) return nullptr;
        return newString(text);
    }
    return nullptr;
}

Dictionary* parse(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    QuietErrors quiet;
    // No NOENT (entities stay unexpanded), no DTDLOAD/DTDATTR, no network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size),
                                "plist.xml", nullptr, options);
    if (!doc) return nullptr;
    Dictionary* result = nullptr;
    xmlNode* root = xmlDocGetRootElement(doc);
    // An internal DTD subset can only declare entities and defaults we refuse to use.
    bool tricky = doc->intSubset && doc->intSubset->children;
    if (root && !tricky) {
        xmlNode* top = root;
        if (named(root, "plist")) {
            top = root->children;
            if (!nextElement(top)) top = nullptr;
            if (top) {
                xmlNode* rest = top->next;
                if (!nextElement(rest) || rest) top = nullptr;
            }
        }
        if (top && named(top, "dict")) {
            Ref* object = convert(top, 1);
            result = static_cast<Dictionary*>(object);
        }
    }
    xmlFreeDoc(doc);
    return result;
}

Dictionary* loadOwned(const uint8_t* data, size_t size, const std::string& label) {
    Dictionary* dict = parse(data, size);
    if (!dict) {
        log("plist: cannot read %s", label.c_str());
        dict = new Dictionary();
    }
    return dict;
}

}  // namespace

Dictionary* dictionaryFromPlistOwned(const std::string& path) {
    auto bytes = path.empty() ? std::nullopt : FileUtils::readFile(path);
    // A missing file reads as no bytes: logged, and an empty dictionary.
    return bytes ? loadOwned(bytes->data(), bytes->size(), path) : loadOwned(nullptr, 0, path);
}

Dictionary* dictionaryFromPlist(const std::string& path) {
    Dictionary* dict = dictionaryFromPlistOwned(path);
    dict->autorelease();
    return dict;
}

Dictionary* dictionaryFromPlistData(const uint8_t* data, size_t size, const std::string& label) {
    Dictionary* dict = loadOwned(data, size, label);
    dict->autorelease();
    return dict;
}

}  // namespace engine
