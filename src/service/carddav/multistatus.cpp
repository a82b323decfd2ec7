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

// XML reads every line end as LF; a vCard's lines end with CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// "HTTP/1.1 200 OK" and the like: true for a 2xx status.
bool IsSuccess(const std::string& status) {
    const auto space = status.find(' ');
    return space != std::string::npos && status.compare(space + 1, 1, "2") == 0;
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
            resource.addressData = WithCrLf(TextOf(child));
        }
    }
}

}  // namespace

std::vector<DavResource> ReadMultistatus(std::string_view xml, const std::string& url) {
    const auto fail = [&](const std::string& why) -> ServiceError {
        return ServiceError("The server's answer for " + url +
                            " is not a WebDAV multistatus: " + why);
    };
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), url.c_str(), nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE),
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
