#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

// An account of its own on the Radicale server that the CTest fixture started (its folder in
// ORVANTIS_TEST_RADICALE): a user named after the test, whose home the test fills with books.
// Sessions reach it through ORVANTIS_CARDDAV_USER and ORVANTIS_CARDDAV_PASSWORD.
class RadicaleAccount {
  public:
    // Nothing when no server was started for the tests.
    static std::optional<RadicaleAccount> ForTest() {
        const char* folder = std::getenv("ORVANTIS_TEST_RADICALE");
        if (folder == nullptr) return std::nullopt;
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string user = std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                           std::to_string(::getpid());
        for (char& c : user) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
        }
        std::ifstream portFile(std::string(folder) + "/port");
        std::string port;
        portFile >> port;
        std::ofstream(std::string(folder) + "/users", std::ios::app) << user << ":secret\n";
        ::setenv("ORVANTIS_CARDDAV_USER", user.c_str(), 1);
        ::setenv("ORVANTIS_CARDDAV_PASSWORD", "secret", 1);
        return RadicaleAccount("http://127.0.0.1:" + port + "/" + user + "/", user);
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
    // Every card of the home's books by its URL, with its ETag: what a dry run must leave.
    std::map<std::string, std::string> Etags() {
        std::map<std::string, std::string> etags;
        const auto books = orvantis::carddav::ReadMultistatus(
            Send("PROPFIND", home_, orvantis::carddav::kPropfindCollections, {"Depth: 1"}).body,
            home_);
        for (const auto& book : books) {
            if (!book.addressBook) continue;
            const std::string url = orvantis::carddav::ResolveUrl(home_, book.href);
            for (const auto& card : orvantis::carddav::ReadMultistatus(
                     Send("PROPFIND", url, orvantis::carddav::kPropfindEtags, {"Depth: 1"}).body,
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
    RadicaleAccount(std::string home, const std::string& user)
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
