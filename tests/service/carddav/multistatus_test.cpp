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
        R"(<card:addressbook/></x:resourcetype><x:displayname>Work</x:displayname>)"
        R"(<card:supported-address-data><card:address-data-type content-type="text/vcard" )"
        R"(version="3.0"/><card:address-data-type content-type="text/vcard" version="4.0"/>)"
        R"(</card:supported-address-data></x:prop>)"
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
    EXPECT_TRUE(resources[0].servesVCard4);
    EXPECT_FALSE(resources[2].servesVCard4);
    EXPECT_EQ(resources[1].href, "/u/book/a.vcf");
    EXPECT_EQ(resources[1].etag, "\"e1\"");
    EXPECT_EQ(resources[1].displayName, "");
    EXPECT_EQ(resources[1].addressData, "BEGIN:VCARD\nFN:A\nEND:VCARD\n");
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

// A card's line ends come back as CR LF whether the server wrote CR as &#13; or left it out,
// and a bare CR stays as it is: CR is added only before a LF that lacks one.
// A card's text is the server's byte for byte, whatever its line ends: XML would read each CR
// LF and lone CR as LF, in text and in CDATA sections alike. A CR within markup or outside the
// root element is no text, and does not stop the answer from being read.
TEST(multistatus, card_text_is_kept_byte_for_byte) {
    const std::pair<const char*, const char*> cases[] = {
        {"BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n", "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"},
        {"BEGIN:VCARD\nFN:A\nEND:VCARD\n", "BEGIN:VCARD\nFN:A\nEND:VCARD\n"},
        {"BEGIN:VCARD&#13;\nNOTE:a&#13;b\nEND:VCARD\n", "BEGIN:VCARD\r\nNOTE:a\rb\nEND:VCARD\n"},
        {"<![CDATA[BEGIN:VCARD\r\nNOTE:<a&b>\rc\r\nEND:VCARD\r\n]]>",
         "BEGIN:VCARD\r\nNOTE:<a&b>\rc\r\nEND:VCARD\r\n"},
        {"BEGIN:VCARD\r\n<!-- a\r\ncomment > -->FN:A\r\nEND:VCARD\r\n",
         "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"},
    };
    for (const auto& [data, expected] : cases) {
        const std::string xml =
            std::string("<?xml version=\"1.0\"?>\r\n<multistatus\r\n xmlns=\"DAV:\">\r\n") +
            R"(<response><href>/a.vcf</href><propstat><prop>)"
            "<address-data a=\"x>\r\ny\" xmlns=\"urn:ietf:params:xml:ns:carddav\">" +
            data + R"(</address-data></prop><status>HTTP/1.1 200 OK</status></propstat>)" +
            "</response>\r\n</multistatus>\r\n";
        const auto resources = ReadMultistatus(xml, "http://server/u/");
        ASSERT_EQ(resources.size(), 1u) << data;
        EXPECT_EQ(resources[0].addressData, expected) << data;
    }
}

// A response's own status (a collection that is not there) is kept for the caller.
TEST(multistatus, a_response_status_is_kept) {
    const auto resources =
        ReadMultistatus(R"(<multistatus xmlns="DAV:"><response><href>/u/gone/</href>)"
                        R"(<status>HTTP/1.1 404 Not Found</status></response></multistatus>)",
                        "http://server/u/gone/");
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].status, 404);
}

// What no WebDAV answer needs, and what could make a small answer take all memory, is refused:
// a DOCTYPE (with entities or not).
TEST(multistatus, hostile_answers_are_refused) {
    std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE multistatus [<!ENTITY a "aaaaaaaaaa">)";
    for (char name = 'b'; name <= 'k'; ++name) {
        laughs += std::string("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(name - 1) + ";";
        laughs += "\">";
    }
    laughs += R"(]><multistatus xmlns="DAV:"><response><href>&k;</href></response></multistatus>)";
    const std::string plain =
        R"(<?xml version="1.0"?><!DOCTYPE multistatus><multistatus xmlns="DAV:"/>)";
    for (const std::string& xml : {laughs, plain}) {
        try {
            (void)ReadMultistatus(xml, "http://server/u/");
            ADD_FAILURE() << xml;
        } catch (const ServiceError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The server's answer for http://server/u/ is not a WebDAV multistatus: it "
                      "has a DOCTYPE, which WebDAV never needs");
        }
    }
}
