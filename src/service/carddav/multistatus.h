#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvantis::carddav {

// One resource of a WebDAV multistatus answer, with the properties its 200 propstat gave.
struct DavResource {
    std::string href;                        // as the server wrote it (a path, percent-encoded)
    bool collection = false;                 // resourcetype holds DAV:collection
    bool addressBook = false;                // resourcetype holds CARDDAV:addressbook
    std::string displayName;                 // DAV:displayname, or empty
    std::string etag;                        // DAV:getetag, or empty
    std::optional<std::string> addressData;  // CARDDAV:address-data, byte for byte as sent
    std::string principal;                   // the href of DAV:current-user-principal
    std::string homeSet;                     // the first href of CARDDAV:addressbook-home-set
    bool servesVCard4 = false;               // CARDDAV:supported-address-data lists text/vcard 4.0
    int status = 0;                          // the response's own DAV:status code, 0 if none
};

// Reads a multistatus body (namespaces resolved, whatever their prefixes); throws
// ServiceError naming url when it is not one. An answer with a DOCTYPE is refused: WebDAV never
// needs one, and its entities could make a small answer take all memory.
[[nodiscard]] std::vector<DavResource> ReadMultistatus(std::string_view xml,
                                                       const std::string& url);

// The precondition or postcondition that a DAV:error body names (RFC 4918 16: the first element
// within it, "valid-address-data", "no-uid-conflict", ...); empty for any other body.
[[nodiscard]] std::string DavErrorCondition(std::string_view xml);

// The request bodies the service sends.
inline constexpr const char* kPropfindCollections =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<D:propfind xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:prop><D:resourcetype/>)"
    R"(<D:displayname/><C:supported-address-data/></D:prop></D:propfind>)";
// What leads from a server's address to the user's address books (RFC 6764, 5397, 6352).
inline constexpr const char* kPropfindHome =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<D:propfind xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:prop>)"
    R"(<D:current-user-principal/><C:addressbook-home-set/></D:prop></D:propfind>)";
inline constexpr const char* kPropfindEtags =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<D:propfind xmlns:D="DAV:"><D:prop><D:resourcetype/><D:getetag/></D:prop></D:propfind>)";
// The query that asks for every card: RFC 6352 requires a filter, and one without a
// prop-filter matches all (a filter on FN would leave out the 2.1 cards that have none). With a
// version ("4.0"), the cards are asked for in that version (RFC 6352 10.4), else as the server
// gives them.
[[nodiscard]] std::string AddressBookQuery(std::string_view version);

}  // namespace orvantis::carddav
