#include "service/carddav/multistatus.h"

#include <gtest/gtest.h>

#include "service/service_error.h"

using orvantis::ServiceError;
using orvantis::carddav::ReadMultistatus;

// Servers choose their own prefixes (or none) for the WebDAV and CardDAV namespaces; only the
// namespaces count. A property whose propstat failed is not taken.
TEST(multistatus, namespaces_decide_whatever_the_prefixes) {
    const std::string xml =
        R"(<?xml version="1.0"?><x:multistatus xmlns:x="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav">)"
        R"(<x:response><x:href>/u/book/</x:href><x:propstat><x:prop><x:resourcetype><x:collection/>)"
        R"(<card:addressbook/></x:resourcetype><x:displayname>Work</x:displayname></x:prop>)"
        R"(<x:status>HTTP/1.1 200 OK</x:status></x:propstat></x:response>)"
        R"(<response xmlns="DAV:"><href>/u/book/a.vcf</href><propstat><prop><getetag>"e1"</getetag>)"
        "<address-data xmlns=\"urn:ietf:params:xml:ns:carddav\">BEGIN:VCARD\nFN:A\nEND:VCARD\n"
        R"(</address-data></prop><status>HTTP/1.1 200 OK</status></propstat>)"
        R"(<propstat><prop><displayname>lost</displayname></prop><status>HTTP/1.1 404 Not Found</status>)"
        R"(</propstat></response>)"
        R"(<x:response><x:href>/u/other/</x:href><x:propstat><x:prop><x:resourcetype>)"
        R"(<addressbook/></x:resourcetype></x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat>)"
        R"(</x:response></x:multistatus>)";
    const auto resources = ReadMultistatus(xml, "http://server/u/");
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_TRUE(resources[0].collection);
    EXPECT_TRUE(resources[0].addressBook);
    EXPECT_EQ(resources[0].displayName, "Work");
    EXPECT_EQ(resources[1].href, "/u/book/a.vcf");
    EXPECT_EQ(resources[1].etag, "\"e1\"");
    EXPECT_EQ(resources[1].displayName, "");
    EXPECT_EQ(resources[1].addressData, "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n");
    EXPECT_FALSE(resources[2].addressBook);  // an addressbook element outside its namespace
}

TEST(multistatus, what_is_no_multistatus_is_an_error_naming_the_url) {
    const std::pair<const char*, const char*> cases[] = {
        {"<html><body>Login</body></html>", "no DAV:multistatus"},
        {"<multistatus><response/>", "it is not well-formed XML"},
        {"", "it is not well-formed XML"},
        {R"(<multistatus xmlns="DAV:"><response><propstat/></response></multistatus>)",
         "a response without DAV:href"},
    };
    for (const auto& [xml, why] : cases) {
        try {
            (void)ReadMultistatus(xml, "http://server/u/");
            ADD_FAILURE() << xml;
        } catch (const ServiceError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("The server's answer for http://server/u/ is not a WebDAV "
                                  "multistatus: ") +
                          why);
        }
    }
}
