#include "multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCardDav = "urn:ietf:params:xml:ns:carddav";

bool Is(const xmlNode* node, std::string_view ns, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           reinterpret_cast<const char*>(node->ns->href) == ns &&
           reinterpret_cast<const char*>(node->name) == name;
}

// The children of node that are elements ns:name.
template <typename Visit>
void ForEachChild(const xmlNode* node, std::string_view ns, std::string_view name, Visit visit) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (Is(child, ns, name)) visit(child);
    }
}

std::string TextOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// The value of an element's attribute without a namespace; empty when it has none.
std::string AttributeOf(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Where the markup that starts at xml[at] ("<") ends, past its last character: a tag (whose
// quoted attribute values may hold ">"), a CDATA section, a comment or a processing
// instruction; the end of xml when it does not end.
std::size_t MarkupEnd(std::string_view xml, std::size_t at) {
    for (const std::string_view close : {"]]>", "-->", "?>"}) {
        const std::string_view open = close == "]]>" ? "<![CDATA[" : close == "-->" ? "<!--" : "<?";
        if (!xml.substr(at).starts_with(open)) continue;
        const auto end = xml.find(close, at + open.size());
        return end == std::string_view::npos ? xml.size() : end + close.size();
    }
    char quote = 0;
    for (std::size_t i = at + 1; i < xml.size(); ++i) {
        if (quote != 0) {
            if (xml[i] == quote) quote = 0;
        } else if (xml[i] == '"' || xml[i] == '\'') {
            quote = xml[i];
        } else if (xml[i] == '>') {
            return i + 1;
        }
    }
    return xml.size();
}

// XML reads every CR LF and lone CR as LF (XML 1.0 2.11), but a card's text must reach the
// run as the server holds it, so that undo can put back its very bytes. Each CR of character
// data becomes the reference "&#13;", which the parser keeps as a CR; in a CDATA section, which
// holds no references, the section is closed for it and opened again. CRs within markup (tags,
// comments, processing instructions, declarations) and outside the root element, where no
// reference may stand, are left to the parser.
std::string WithCarriageReturnsKept(std::string_view xml) {
    if (xml.find('\r') == std::string_view::npos) return std::string(xml);
    std::string out;
    out.reserve(xml.size() + xml.size() / 16);
    int depth = 0;  // of the elements open
    for (std::size_t at = 0; at < xml.size();) {
        const std::size_t next = xml.find_first_of(depth > 0 ? "\r<" : "<", at);
        out += xml.substr(at, next - at);
        if (next == std::string_view::npos) break;
        if (xml[next] == '\r') {
            out += "&#13;";
            at = next + 1;
            continue;
        }
        const std::size_t end = MarkupEnd(xml, next);
        const std::string_view markup = xml.substr(next, end - next);
        if (markup.starts_with("<![CDATA[")) {
            std::size_t from = 0;
            for (auto cr = markup.find('\r'); cr != std::string_view::npos;
                 cr = markup.find('\r', from)) {
                out += markup.substr(from, cr - from);
                out += "]]>&#13;<![CDATA[";
                from = cr + 1;
            }
            out += markup.substr(from);
        } else {
            out += markup;
            if (markup.starts_with("</")) {
                --depth;
            } else if (!markup.starts_with("<!") && !markup.starts_with("<?") &&
                       !markup.ends_with("/>")) {
                ++depth;
            }
        }
        at = end;
    }
    return out;
}

// The code of "HTTP/1.1 404 Not Found" and the like; 0 when there is none.
int StatusCode(const std::string& status) {
    const auto space = status.find(' ');
    if (space == std::string::npos || status.size() < space + 4) return 0;
    int code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (status[i] < '0' || status[i] > '9') return 0;
        code = code * 10 + (status[i] - '0');
    }
    return code;
}

// "HTTP/1.1 200 OK" and the like: true for a 2xx status.
bool IsSuccess(const std::string& status) {
    const int code = StatusCode(status);
    return code >= 200 && code < 300;
}

void ReadProperties(const xmlNode* prop, DavResource& resource) {
    for (const xmlNode* child = prop->children; child != nullptr; child = child->next) {
        if (Is(child, kDav, "resourcetype")) {
            ForEachChild(child, kDav, "collection", [&](auto) { resource.collection = true; });
            ForEachChild(child, kCardDav, "addressbook",
                         [&](auto) { resource.addressBook = true; });
        } else if (Is(child, kDav, "displayname")) {
            resource.displayName = TextOf(child);
        } else if (Is(child, kDav, "getetag")) {
            resource.etag = TextOf(child);
        } else if (Is(child, kCardDav, "address-data")) {
            resource.addressData = TextOf(child);
        } else if (Is(child, kCardDav, "supported-address-data")) {
            ForEachChild(child, kCardDav, "address-data-type", [&](const xmlNode* type) {
                if (AttributeOf(type, "content-type") == "text/vcard" &&
                    AttributeOf(type, "version") == "4.0")
                    resource.servesVCard4 = true;
            });
        } else if (Is(child, kDav, "current-user-principal")) {
            ForEachChild(child, kDav, "href", [&](const xmlNode* href) {
                if (resource.principal.empty()) resource.principal = TextOf(href);
            });
        } else if (Is(child, kCardDav, "addressbook-home-set")) {
            ForEachChild(child, kDav, "href", [&](const xmlNode* href) {
                if (resource.homeSet.empty()) resource.homeSet = TextOf(href);
            });
        }
    }
}

}  // namespace

std::string AddressBookQuery(std::string_view version) {
    std::string query =
        R"(<?xml version="1.0" encoding="utf-8"?>)"
        R"(<C:addressbook-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">)"
        R"(<D:prop><D:getetag/>)";
    if (version.empty()) {
        query += "<C:address-data/>";
    } else {
        query += R"(<C:address-data content-type="text/vcard" version=")";
        query += version;
        query += R"("/>)";
    }
    return query + "</D:prop><C:filter/></C:addressbook-query>";
}

std::string DavErrorCondition(std::string_view xml) {
    if (xml.empty() || xml.find("<!DOCTYPE") != std::string_view::npos) return {};
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!document) return {};
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !Is(root, kDav, "error")) return {};
    for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return reinterpret_cast<const char*>(child->name);
    }
    return {};
}

std::vector<DavResource> ReadMultistatus(std::string_view xml, const std::string& url) {
    const auto fail = [&](const std::string& why) -> ServiceError {
        return ServiceError("The server's answer for " + url +
                            " is not a WebDAV multistatus: " + why);
    };
    // Refused before parsing, so that none of its entities is ever expanded. Text cannot hold
    // "<!DOCTYPE" unescaped; only a comment or a CDATA section could, where no server has a
    // reason to write it.
    if (xml.find("<!DOCTYPE") != std::string_view::npos)
        throw fail("it has a DOCTYPE, which WebDAV never needs");
    const std::string kept = WithCarriageReturnsKept(xml);
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(kept.data(), static_cast<int>(kept.size()), url.c_str(), nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!document) throw fail("it is not well-formed XML");
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !Is(root, kDav, "multistatus")) throw fail("no DAV:multistatus");
    std::vector<DavResource> resources;
    ForEachChild(root, kDav, "response", [&](const xmlNode* response) {
        DavResource resource;
        ForEachChild(response, kDav, "href", [&](const xmlNode* href) {
            if (resource.href.empty()) resource.href = TextOf(href);
        });
        if (resource.href.empty()) throw fail("a response without DAV:href");
        ForEachChild(response, kDav, "status",
                     [&](const xmlNode* node) { resource.status = StatusCode(TextOf(node)); });
        ForEachChild(response, kDav, "propstat", [&](const xmlNode* propstat) {
            std::string status;
            ForEachChild(propstat, kDav, "status",
                         [&](const xmlNode* node) { status = TextOf(node); });
            if (!IsSuccess(status)) return;
            ForEachChild(propstat, kDav, "prop",
                         [&](const xmlNode* prop) { ReadProperties(prop, resource); });
        });
        resources.push_back(std::move(resource));
    });
    return resources;
}

}  // namespace orvantis::carddav
