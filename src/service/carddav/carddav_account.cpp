#include "carddav_account.h"

#include <algorithm>

#include "service/carddav/multistatus.h"
#include "service/carddav/server_status.h"
#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

constexpr const char* kSystemBookName = "System Address Book";

// The system address book of a server account: there is none, so it is empty.
class EmptyBook : public vcard_book::StoredBook {
  public:
    EmptyBook() : cards_(kSystemBookName, true) {}
    [[nodiscard]] const std::string& Name() const override { return cards_.Name(); }
    [[nodiscard]] std::string Location() const override { return {}; }
    [[nodiscard]] vcard_book::VCardBook& Cards() override { return cards_; }

  private:
    vcard_book::VCardBook cards_;
};

// The path of url, with a "/" at its end, for comparing a collection's href with it.
std::string PathOf(const std::string& url) {
    const auto scheme = url.find("://");
    const auto path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string out = path == std::string::npos ? "/" : url.substr(path);
    if (const auto query = out.find_first_of("?#"); query != std::string::npos) out.resize(query);
    if (!out.ends_with('/')) out += '/';
    return out;
}

// The last segment of a collection's path, percent-decoding left to the reader.
std::string LastSegment(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('/') + 1);
}

}  // namespace

CardDavAccount::CardDavAccount(std::string url, Credentials credentials, std::filesystem::path home)
    : http_(std::move(credentials)), home_(std::move(home)) {
    if (!url.ends_with('/')) url += '/';
    const HttpResponse response =
        http_.Send({"PROPFIND",
                    url,
                    {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                    kPropfindCollections});
    RequireSuccess(response, "list the address books", url);
    const std::string self = PathOf(url);
    std::vector<std::unique_ptr<CardDavBook>> found;
    const auto add = [&](const DavResource& resource) {
        const std::string address = ResolveUrl(url, resource.href);
        const std::string path = PathOf(address);
        const std::string name =
            resource.displayName.empty() ? LastSegment(path) : resource.displayName;
        found.push_back(std::make_unique<CardDavBook>(
            http_, address.ends_with('/') ? address : address + "/", name));
    };
    const auto resources = ReadMultistatus(response.body, ShownUrl(url));
    const auto own = std::find_if(resources.begin(), resources.end(), [&](const auto& resource) {
        return PathOf(ResolveUrl(url, resource.href)) == self;
    });
    if (own != resources.end() && own->addressBook) {
        add(*own);  // the URL names one collection: that is the one book
    } else {
        for (const auto& resource : resources) {
            if (resource.addressBook && PathOf(ResolveUrl(url, resource.href)) != self)
                add(resource);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
    books_.push_back(std::make_unique<EmptyBook>());
    for (auto& book : found) books_.push_back(std::move(book));
}

std::vector<std::string> CardDavAccount::WriteBack() {
    std::vector<std::string> written;
    std::string failures;
    for (std::size_t index = 1; index < books_.size(); ++index) {
        auto& book = static_cast<CardDavBook&>(*books_[index]);
        try {
            if (book.WriteBack(home_)) written.push_back(book.Name());
        } catch (const std::runtime_error& error) {  // the service's, or a file's
            failures += (failures.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    if (!failures.empty()) throw ServiceError(failures);
    return written;
}

}  // namespace orvantis::carddav
