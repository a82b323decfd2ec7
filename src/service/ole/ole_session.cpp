#include "service/ole/ole_session.h"

#include <objbase.h>

#include <algorithm>
#include <optional>

#include "base/windows/windows_text.h"
#include "service/name_filter.h"
#include "service/ole/dispatch_object.h"
#include "service/service_error.h"

namespace orvantis::ole {

namespace {

using Object = std::shared_ptr<DispatchObject>;

// The kind of an entry whose ObjType is value: those the object API names, else Other.
EntryKind KindOf(int value) {
    switch (value) {
        case static_cast<int>(EntryKind::User):
        case static_cast<int>(EntryKind::Group):
        case static_cast<int>(EntryKind::Organization):
        case static_cast<int>(EntryKind::Location):
            return static_cast<EntryKind>(value);
        default:
            return EntryKind::Other;
    }
}

// A collection of the server, as Base (a Collection of Element): Count, and Item by position
// from 1, its element taken by a Handle, which is also given the entries of the book the
// collection belongs to (for a group's members).
template <typename Element, typename Base, typename Handle>
class OleCollection : public Base {
  public:
    OleCollection(Object object, Object bookEntries)
        : object_(std::move(object)), bookEntries_(std::move(bookEntries)) {}
    int Count() override { return object_->Read("Count")->Integer(); }
    std::shared_ptr<Element> Item(int position) override {
        return std::make_shared<Handle>(object_->Read("Item", {position})->Object(), bookEntries_);
    }

  protected:
    Object object_;
    Object bookEntries_;
};

// A group's member. The object API tells a member by its display name and address alone, so
// the entry it refers to is the first entry of its group's book that has both (found by the
// member search); the book's entries are those of bookEntries.
class OleMember : public Member {
  public:
    OleMember(Object object, Object bookEntries)
        : object_(std::move(object)), bookEntries_(std::move(bookEntries)) {}
    std::string DisplayName() override { return object_->Read("DisplayName")->Text(); }
    std::string EmailAddress() override { return object_->Read("EmailAddress")->Text(); }
    std::shared_ptr<Entry> ReferencedEntry() override;
    void Delete() override { (void)object_->Call("delete", {}); }

  private:
    Object object_;
    Object bookEntries_;
};

// A group's members as they were when first read: Count, then each Item, the member objects
// held, so that the positions stay those of the snapshot whether the server's collection
// follows later changes or not. The group's object is kept, to read its Members afresh for an
// add.
class OleMembers : public MemberCollection {
  public:
    OleMembers(Object members, Object bookEntries, Object group)
        : members_(std::move(members)),
          bookEntries_(std::move(bookEntries)),
          group_(std::move(group)) {}
    int Count() override { return static_cast<int>(Snapshot().size()); }
    std::shared_ptr<Member> Item(int position) override;
    void Add(const std::shared_ptr<Entry>& entry) override;
    // The object API's two calls: delete on the member, then add on the group's Members.
    void Replace(int position, const std::shared_ptr<Entry>& entry) override;

  private:
    const std::vector<std::shared_ptr<OleMember>>& Snapshot();

    Object members_;
    Object bookEntries_;
    Object group_;
    std::optional<std::vector<std::shared_ptr<OleMember>>> snapshot_;
};

class OleEntry : public Entry {
  public:
    OleEntry(Object object, Object bookEntries)
        : object_(std::move(object)), bookEntries_(std::move(bookEntries)) {}
    EntryKind Kind() override { return KindOf(object_->Read("ObjType")->Integer()); }
    std::string DisplayName() override { return object_->Read("DisplayName")->Text(); }
    std::string EmailAddress() override { return object_->Read("EmailAddress")->Text(); }
    void SetEmailAddress(const std::string& address) override {
        object_->Put("EmailAddress", address);
    }
    std::shared_ptr<MemberCollection> Members() override {
        return std::make_shared<OleMembers>(object_->Read("Members")->Object(), bookEntries_,
                                            object_);
    }
    void Delete() override { (void)object_->Call("delete", {}); }

    [[nodiscard]] IDispatch* Interface() const { return object_->Interface(); }

  private:
    Object object_;
    Object bookEntries_;
};

IDispatch* InterfaceOf(const std::shared_ptr<Entry>& entry) {
    const auto* ole = dynamic_cast<const OleEntry*>(entry.get());
    if (ole == nullptr) throw ServiceError("add: the entry is not one of this service's");
    return ole->Interface();
}

const std::vector<std::shared_ptr<OleMember>>& OleMembers::Snapshot() {
    if (!snapshot_) {
        std::vector<std::shared_ptr<OleMember>> members;
        const int count = members_->Read("Count")->Integer();
        members.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int position = 1; position <= count; ++position) {
            members.push_back(std::make_shared<OleMember>(
                members_->Read("Item", {position})->Object(), bookEntries_));
        }
        snapshot_ = std::move(members);
    }
    return *snapshot_;
}

std::shared_ptr<Member> OleMembers::Item(int position) {
    const auto& members = Snapshot();
    if (position < 1 || position > static_cast<int>(members.size())) {
        throw ServiceError("Item: no member at position " + std::to_string(position) + " of " +
                           std::to_string(members.size()));
    }
    return members[static_cast<std::size_t>(position - 1)];
}

void OleMembers::Add(const std::shared_ptr<Entry>& entry) {
    (void)members_->Call("add", {InterfaceOf(entry)});
}

void OleMembers::Replace(int position, const std::shared_ptr<Entry>& entry) {
    IDispatch* added = InterfaceOf(entry);
    Item(position)->Delete();
    (void)group_->Read("Members")->Object()->Call("add", {added});
}

class OleEntries : public OleCollection<Entry, EntryCollection, OleEntry> {
  public:
    using OleCollection<Entry, EntryCollection, OleEntry>::OleCollection;
    std::shared_ptr<EntryCollection> Find(const std::string& filter) override {
        return std::make_shared<OleEntries>(object_->Read("Find", {filter})->Object(),
                                            bookEntries_);
    }
    // The new entry is Add's answer where that is an object; a server may answer with nothing
    // or a flag, and the entry is then the last one found by its display name and address.
    std::shared_ptr<Entry> Add(const std::string& displayName, const std::string& emailAddress,
                               const std::string& reserved, EntryKind kind) override {
        if (auto added =
                object_->Call("Add", {displayName, emailAddress, reserved, static_cast<int>(kind)})
                    ->ObjectIfAny()) {
            return std::make_shared<OleEntry>(std::move(added), bookEntries_);
        }
        if (auto found = Named(displayName, emailAddress, Pick::kLast)) return found;
        throw ServiceError("Add: the server gave no entry, and no entry named \"" + displayName +
                           "\" with the address " + emailAddress + " was found afterwards");
    }

    enum class Pick { kFirst, kLast };
    // The first or last entry with both the display name and the address among those that
    // the name search finds; nullptr when there is none or the search fails, as the run's own
    // member search finds nothing then.
    std::shared_ptr<Entry> Named(const std::string& name, const std::string& address, Pick pick) {
        std::string filter;
        WriteNameFilter(name, filter);
        try {
            auto found = Find(filter);
            const int count = found->Count();
            for (int i = 0; i < count; ++i) {
                auto entry = found->Item(pick == Pick::kFirst ? i + 1 : count - i);
                if (entry->DisplayName() == name && entry->EmailAddress() == address) return entry;
            }
        } catch (const ServiceError&) {
        }
        return nullptr;
    }
};

std::shared_ptr<Entry> OleMember::ReferencedEntry() {
    return OleEntries(bookEntries_, bookEntries_)
        .Named(DisplayName(), EmailAddress(), OleEntries::Pick::kFirst);
}

class OleAddressBook : public AddressBook {
  public:
    OleAddressBook(Object object, const Object& /*noBook*/) : object_(std::move(object)) {}
    std::string Name() override { return object_->Read("name")->Text(); }
    std::shared_ptr<EntryCollection> AddressBookEntries() override {
        auto entries = object_->Read("AddressBookEntries")->Object();
        return std::make_shared<OleEntries>(entries, entries);
    }

  private:
    Object object_;
};

class OleAccount : public Account {
  public:
    explicit OleAccount(Object object) : object_(std::move(object)) {}
    std::shared_ptr<Collection<AddressBook>> AddressBooks() override {
        return std::make_shared<
            OleCollection<AddressBook, Collection<AddressBook>, OleAddressBook>>(
            object_->Read("AddressBooks")->Object(), nullptr);
    }

  private:
    Object object_;
};

class OleSession : public Session {
  public:
    explicit OleSession(std::string progId) : progId_(std::move(progId)) {}

    void Login() override {
        if (!session_) session_ = Create();
        (void)session_->Call("Login", {Omitted{}});
    }
    std::shared_ptr<Account> RootAccount() override {
        if (!session_) throw ServiceError("Not logged in");
        return std::make_shared<OleAccount>(session_->Read("RootAccount")->Object());
    }
    std::vector<std::string> WriteBack() override { return {}; }
    bool StoresAsItGoes() const override { return true; }
    std::string Location() const override { return "ole:" + progId_; }
    std::string NoBooksText() const override {
        return "No address books in the mail client's account (ole:" + progId_ + ")";
    }
    void SetBusyNotice(std::function<void(const std::string& call)> notice) override {
        busyNotice_ = std::move(notice);
        if (apartment_) apartment_->SetWaitNotice(busyNotice_);
    }

  private:
    // The server's session object, made from the ProgID by an in-process or local server.
    Object Create() {
        auto apartment = std::make_shared<OleApartment>();
        apartment->SetWaitNotice(busyNotice_);
        CLSID classId{};
        HRESULT result = ::CLSIDFromProgID(windows::Wide(progId_).c_str(), &classId);
        if (FAILED(result)) {
            throw ServiceError("Login: " + progId_ + ": " +
                               windows::SystemMessage(static_cast<DWORD>(result)));
        }
        IDispatch* dispatch = nullptr;
        result = ::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                    IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (FAILED(result)) {
            throw ServiceError("Login: " + progId_ + ": " +
                               windows::SystemMessage(static_cast<DWORD>(result)));
        }
        apartment_ = apartment;
        return std::make_shared<DispatchObject>(dispatch, std::move(apartment));
    }

    std::string progId_;
    std::function<void(const std::string&)> busyNotice_;
    std::shared_ptr<OleApartment> apartment_;  // the session's, once made
    Object session_;
};

}  // namespace

std::shared_ptr<Session> CreateOleSession(std::string progId) {
    return std::make_shared<OleSession>(std::move(progId));
}

}  // namespace orvantis::ole
