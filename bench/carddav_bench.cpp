// The CardDAV benchmark's helper, on a server reached as the user $ORVANTIS_CARDDAV_USER with
// $ORVANTIS_CARDDAV_PASSWORD:
//   carddav_bench upload BOOK_URL FILE
//       makes the address book BOOK_URL and stores each card of FILE in it
//   carddav_bench replay BEFORE_URL AFTER_URL TARGET_URL
//       finds the requests that turn the book BEFORE_URL into AFTER_URL (a PUT for each new
//       or changed card, a DELETE for each card gone), then times them on TARGET_URL (a copy
//       of BEFORE_URL) in a plain loop after one load of it: the requests a run cannot avoid.
//       Prints the seconds.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "service/carddav/http_session.h"
#include "service/carddav/multistatus.h"
#include "service/vcard/document.h"

using namespace orvantis::carddav;

namespace {

struct Stored {
    std::string etag;
    std::string text;
};

// The cards of a book by resource name (the last segment of their URL).
std::map<std::string, Stored> Load(HttpSession& http, const std::string& url) {
    const HttpResponse response = http.Send(
        {"REPORT", url, {"Depth: 1", "Content-Type: application/xml"}, AddressBookQuery("")});
    if (response.status != 207) throw std::runtime_error("REPORT " + url + " failed");
    std::map<std::string, Stored> cards;
    for (auto& card : ReadMultistatus(response.body, url)) {
        if (!card.addressData) continue;
        cards[card.href.substr(card.href.rfind('/') + 1)] = {card.etag, *card.addressData};
    }
    return cards;
}

void Require(const HttpResponse& response, const std::string& what) {
    if (response.status < 200 || response.status >= 300)
        throw std::runtime_error(what + ": HTTP " + std::to_string(response.status));
}

int Upload(HttpSession& http, const std::string& url, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    Require(
        http.Send(
            {"MKCOL",
             url,
             {"Content-Type: application/xml"},
             R"(<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">)"
             R"(<set><prop><resourcetype><collection/><C:addressbook/></resourcetype>)"
             "<displayname>Large</displayname></prop></set></mkcol>"}),
        "MKCOL " + url);
    orvantis::vcard::SplitDocument document;
    orvantis::vcard::SplitError error{};
    if (!orvantis::vcard::Split(text, document, error)) throw std::runtime_error(error.message);
    int index = 0;
    for (const auto& card : document.cards) {
        std::string cardText;
        for (const auto line : card.lines) cardText += line;
        const std::string name = "card-" + std::to_string(++index) + ".vcf";
        Require(http.Send({"PUT", url + name, {"Content-Type: text/vcard"}, cardText}),
                "PUT " + name);
    }
    return 0;
}

int Replay(HttpSession& http, const std::string& before, const std::string& after,
           const std::string& target) {
    const auto old = Load(http, before);
    const auto now = Load(http, after);
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = Load(http, target);
    int puts = 0;
    int deletes = 0;
    for (const auto& [name, card] : now) {
        const auto was = old.find(name);
        if (was != old.end() && was->second.etag == card.etag) continue;
        std::vector<std::string> headers{"Content-Type: text/vcard"};
        if (was == old.end()) {
            headers.push_back("If-None-Match: *");
        } else {
            headers.push_back("If-Match: " + loaded.at(name).etag);
        }
        Require(http.Send({"PUT", target + name, headers, card.text}), "PUT " + name);
        ++puts;
    }
    for (const auto& [name, card] : old) {
        if (now.contains(name)) continue;
        Require(http.Send({"DELETE", target + name, {"If-Match: " + loaded.at(name).etag}, {}}),
                "DELETE " + name);
        ++deletes;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::cout << seconds.count() << ' ' << puts << ' ' << deletes << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const char* user = std::getenv("ORVANTIS_CARDDAV_USER");
    const char* password = std::getenv("ORVANTIS_CARDDAV_PASSWORD");
    HttpSession http({user != nullptr ? user : "", password != nullptr ? password : "",
                      argc > 2 ? OriginOf(argv[2]) : ""});
    try {
        if (command == "upload" && argc == 4) return Upload(http, argv[2], argv[3]);
        if (command == "replay" && argc == 5) return Replay(http, argv[2], argv[3], argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "carddav_bench: " << error.what() << '\n';
        return 1;
    }
    std::cerr
        << "usage: carddav_bench upload BOOK_URL FILE | replay BEFORE_URL AFTER_URL TARGET_URL\n";
    return 2;
}
