#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "service/carddav/http_session.h"
#include "service/carddav/multistatus.h"
#include "service/vcard/document.h"

// An account of its own on one of the CardDAV servers that the CTest fixture started (each in
// a folder of ORVANTIS_TEST_DAV_SERVERS named by its kind: "radicale", "sabredav",
// "sabredav-digest", "cyrus"): a user of its own, whose home the test fills with books.
// Sessions reach it through ORVANTIS_CARDDAV_USER and ORVANTIS_CARDDAV_PASSWORD.
class DavServerAccount {
  public:
    // Nothing when no servers were started for the tests.
    static std::optional<DavServerAccount> ForTest(const std::string& kind = "radicale") {
        const char* servers = std::getenv("ORVANTIS_TEST_DAV_SERVERS");
        if (servers == nullptr) return std::nullopt;
        const std::string folder = std::string(servers) + "/" + kind;
        // Short, as some servers limit user names: the process and a count of its accounts.
        static int accounts = 0;
        const std::string user =
            "u" + std::to_string(::getpid()) + "-" + std::to_string(++accounts);
        std::string port;
        std::ifstream(folder + "/port") >> port;
        std::string home;
        std::ifstream(folder + "/home") >> home;
        home.replace(home.find("{user}"), 6, user);
        // The name holds letters, digits and "-" only, so it stands in a command as it is.
        const std::string addUser = "'" + folder + "/add-user' " + user + " secret";
        EXPECT_EQ(std::system(addUser.c_str()), 0) << addUser;
        ::setenv("ORVANTIS_CARDDAV_USER", user.c_str(), 1);
        ::setenv("ORVANTIS_CARDDAV_PASSWORD", "secret", 1);
        return DavServerAccount("http://127.0.0.1:" + port + home, user);
    }

    // The server's own address, "http://127.0.0.1:PORT/".
    [[nodiscard]] std::string BaseUrl() const {
        return home_.substr(0, home_.find('/', std::string("http://").size()) + 1);
    }
    [[nodiscard]] const std::string& HomeUrl() const { return home_; }
    [[nodiscard]] std::string Address() const { return "carddav:" + home_; }
    [[nodiscard]] std::string BookUrl(const std::string& name) const {
        return home_ + orvantis::carddav::EscapePathSegment(name) + "/";
    }

    // Makes an address book named name holding the cards of text, each a resource of its own.
    void CreateBook(const std::string& name, const std::string& text) {
        const std::string url = BookUrl(name);
        Require(
            Send(
                "MKCOL", url,
                R"(<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">)"
                R"(<set><prop><resourcetype><collection/><C:addressbook/></resourcetype>)"
                "<displayname>" +
                    name + "</displayname></prop></set></mkcol>",
                {"Content-Type: application/xml"}),
            "MKCOL " + url);
        orvantis::vcard::SplitDocument document;
        orvantis::vcard::SplitError error{};
        ASSERT_TRUE(orvantis::vcard::Split(text, document, error)) << error.message;
        int index = 0;
        for (const auto& card : document.cards) {
            std::string cardText;
            for (const auto line : card.lines) cardText += line;
            char resource[32];
            std::snprintf(resource, sizeof resource, "card-%04d.vcf", ++index);  // in file order
            PutCard(url + resource, cardText);
        }
    }
    // Stores text at url as another client would, whatever is there.
    void PutCard(const std::string& url, const std::string& text) {
        Require(Send("PUT", url, text, {"Content-Type: text/vcard"}), "PUT " + url);
    }
    // Every card of the home's books by its URL, with its text as the server gives it.
    std::map<std::string, std::string> Texts() {
        std::map<std::string, std::string> texts;
        for (const auto& [url, etag] : Etags()) texts[url] = Send("GET", url).body;
        return texts;
    }
    // Every card of the home's books by its URL, with its ETag: what a dry run must leave.
    std::map<std::string, std::string> Etags() {
        std::map<std::string, std::string> etags;
        const auto books = orvantis::carddav::ReadMultistatus(
            Send("PROPFIND", home_, orvantis::carddav::kPropfindCollections, {"Depth: 1", kXml})
                .body,
            home_);
        for (const auto& book : books) {
            if (!book.addressBook) continue;
            const std::string url = orvantis::carddav::ResolveUrl(home_, book.href);
            for (const auto& card : orvantis::carddav::ReadMultistatus(
                     Send("PROPFIND", url, orvantis::carddav::kPropfindEtags, {"Depth: 1", kXml})
                         .body,
                     url)) {
                if (!card.collection)
                    etags[orvantis::carddav::ResolveUrl(url, card.href)] = card.etag;
            }
        }
        return etags;
    }
    orvantis::carddav::HttpResponse Send(const std::string& method, const std::string& url,
                                         const std::string& body = {},
                                         std::vector<std::string> headers = {}) {
        return http_->Send({method, url, std::move(headers), body});
    }

  private:
    static constexpr const char* kXml = "Content-Type: application/xml";

    DavServerAccount(std::string home, const std::string& user)
        : home_(std::move(home)),
          http_(std::make_unique<orvantis::carddav::HttpSession>(orvantis::carddav::Credentials{
              user, "secret", orvantis::carddav::OriginOf(home_)})) {}

    static void Require(const orvantis::carddav::HttpResponse& response, const std::string& what) {
        ASSERT_GE(response.status, 200) << what;
        ASSERT_LT(response.status, 300) << what << ": " << response.body;
    }

    std::string home_;
    std::unique_ptr<orvantis::carddav::HttpSession> http_;
};
