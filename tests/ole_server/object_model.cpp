#include "object_model.h"

#include <cwchar>
#include <map>
#include <optional>

#include "base/windows/windows_text.h"
#include "name_filter_reader.h"
#include "server_modes.h"
#include "service/session_factory.h"

namespace orvantis::test_server {

namespace {

// The first call returns the size with the terminating null, the second the length without it, so
// the resize drops the null. A variable that is set but empty gives an empty string, while one
// that is not set gives nothing.
std::optional<std::wstring> Variable(const wchar_t* name) {
    const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

// What the objects of one session share: the local session, once logged in, the calls
// counted for the failure that the environment asks for, and those answered busy.
struct Server {
    // Null until Login has run. Store uses it unchecked, because the objects that store are
    // reached only through RootAccount, which refuses to answer without a session.
    std::shared_ptr<Session> session;
    std::string modeError;  // why the modes asked for cannot be served
    std::wstring failingMember;
    long failingCall = 0;
    std::map<std::wstring, long> calls;
    std::map<std::wstring, int> busyAnswers;

    void BeforeCall(const std::wstring& member) {
        // Busy answers are given before the call is counted, so they use up no call number. With
        // busyCalls at 2 and Add:1 asked for, the first two calls of Add are busy and the third is
        // call 1, which fails.
        if (busyAnswers[member] < CurrentModes().busyCalls) {
            ++busyAnswers[member];
            throw Busy{};
        }
        const long call = ++calls[member];
        if (member == failingMember && call == failingCall) {
            throw Fault("The test server fails call " + std::to_string(call) + " of " +
                        windows::Utf8(member) + ", as it was asked to");
        }
    }
    // Every change is stored by the call that makes it.
    void Store() const { (void)session->WriteBack(); }
};

using Shared = std::shared_ptr<Server>;
using Kind = MemberSpec::Kind;

// The closure keeps its own share of the server, so a client may release the session object and
// still use an entry it got from it.
ServedObject* Served(const Shared& server, std::vector<MemberSpec> members) {
    return new ServedObject(std::move(members),
                            [server](const std::wstring& member) { server->BeforeCall(member); });
}

// The read function runs at each get, not when the spec is built, so the answer is what the
// service object says at that moment.
MemberSpec Text(std::wstring name, std::function<std::string()> read) {
    return {
        std::move(name), Kind::Get, 0, 0,
        [read = std::move(read)](const Arguments&, Answer& answer, bool) { answer.Text(read()); }};
}

MemberSpec Integer(std::wstring name, std::function<int()> read) {
    return {std::move(name), Kind::Get, 0, 0,
            [read = std::move(read)](const Arguments&, Answer& answer, bool) {
                answer.Integer(read());
            }};
}

// Each get calls make again, so two reads of the same property give two separate objects over the
// same service data.
MemberSpec Object(std::wstring name, std::function<ServedObject*()> make) {
    return {std::move(name), Kind::Get, 0, 0,
            [make = std::move(make)](const Arguments&, Answer& answer, bool) {
                answer.Object(make());
            }};
}

MemberSpec Deletes(const Shared& server, std::function<void()> remove) {
    return {L"delete", Kind::Method, 0, 0,
            [server, remove = std::move(remove)](const Arguments&, Answer&, bool) {
                // The removal comes first: if it throws, nothing is stored and the exception goes
                // on to Invoke, which reports it to the client.
                remove();
                server->Store();
            }};
}

// A read that takes an argument (Item, Find): a method, or a property get where the modes
// say so.
Kind ReadWithArgument() { return CurrentModes().readsAsPropertyGet ? Kind::Get : Kind::Method; }

// Count and Item over a collection of the service, each element served by make.
template <typename Element>
std::vector<MemberSpec> CollectionMembers(
    std::shared_ptr<Collection<Element>> collection,
    std::function<ServedObject*(std::shared_ptr<Element>)> make) {
    // Count and Item share the one collection that was passed in, so positions and count refer to
    // the same list. The closures keep it alive after the object it came from is released.
    return {Integer(L"Count", [collection] { return collection->Count(); }),
            {L"Item", ReadWithArgument(), 1, 1,
             [collection, make](const Arguments& arguments, Answer& answer, bool) {
                 // The position is passed on unchanged, and judging its range is left to the
                 // collection.
                 answer.Object(make(collection->Item(arguments.Position(0))));
             }}};
}

// The place of the member that a group object's delete removed last: the group's next add
// puts the entry there, as a client that keeps a group's order does.
struct MemberPlace {
    std::shared_ptr<MemberCollection> members;  // the collection the member was read from
    int position = 0;
};
using SharedPlace = std::shared_ptr<std::optional<MemberPlace>>;

ServedObject* ServeMember(const Shared& server, std::shared_ptr<MemberCollection> members,
                          int position, const SharedPlace& removed) {
    // The member is read once, so this object stays with that member even when positions in the
    // group shift later.
    const auto member = members->Item(position);
    return Served(server, {Text(L"DisplayName", [member] { return member->DisplayName(); }),
                           Text(L"EmailAddress", [member] { return member->EmailAddress(); }),
                           Deletes(server, [member, members, position, removed] {
                               // The place is noted only after the delete has succeeded, so a
                               // failed one leaves the earlier note as it was. A second delete
                               // overwrites the first: after positions 2 and then 3 are deleted,
                               // only 3 is remembered.
                               member->Delete();
                               *removed = MemberPlace{members, position};
                           })});
}

// An entry's object, which a group's add takes back.
class ServedEntry : public ServedObject {
  public:
    ServedEntry(std::vector<MemberSpec> members, const Shared& server, std::shared_ptr<Entry> entry)
        : ServedObject(std::move(members),
                       [server](const std::wstring& member) { server->BeforeCall(member); }),
          entry(std::move(entry)) {}
    // The add of a group finds this by casting the client's object back to ServedEntry, so an
    // entry must be served as this class and not as a plain ServedObject.
    const std::shared_ptr<Entry> entry;
};

// A group's members: as read when the collection was first asked, or, in live-members mode,
// as they are at each call.
ServedObject* ServeMembers(const Shared& server, std::shared_ptr<Entry> group,
                           const SharedPlace& removed) {
    // Read when the client asks for Members, not at its first Count or Item, so this fixes the
    // moment that the snapshot shows.
    auto snapshot = group->Members();
    auto members = [group, snapshot] {
        return CurrentModes().liveMembers ? group->Members() : snapshot;
    };
    return Served(
        server, {Integer(L"Count", [members] { return members()->Count(); }),
                 {L"Item", ReadWithArgument(), 1, 1,
                  [server, members, removed](const Arguments& arguments, Answer& answer, bool) {
                      answer.Object(ServeMember(server, members(), arguments.Position(0), removed));
                  }},
                 {L"add", Kind::Method, 1, 1,
                  [server, members, removed](const Arguments& arguments, Answer&, bool) {
                      // Arguments::Object accepts whatever object this server made, including a
                      // book or a group member. The cast picks out the entries, and the others are
                      // answered with an exception that has a description, not with a type
                      // mismatch.
                      const auto* served = dynamic_cast<ServedEntry*>(&arguments.Object(0));
                      if (served == nullptr) throw Fault("add: the object is not an entry");
                      // A remembered place serves one add only. After a delete at position 2, add
                      // X calls Replace with 2 and X on the collection that the position was
                      // counted in; a following add Y finds no place and calls Add on the current
                      // members.
                      if (*removed) {
                          (*removed)->members->Replace((*removed)->position, served->entry);
                          removed->reset();
                      } else {
                          members()->Add(served->entry);
                      }
                      server->Store();
                  }}});
}

ServedObject* ServeEntry(const Shared& server, std::shared_ptr<Entry> entry) {
    return new ServedEntry(
        {Integer(L"ObjType", [entry] { return static_cast<int>(entry->Kind()); }),
         Text(L"DisplayName", [entry] { return entry->DisplayName(); }),
         {L"EmailAddress", Kind::GetAndPut, 0, 0,
          [server, entry](const Arguments& arguments, Answer& answer, bool put) {
              if (!put) return answer.Text(entry->EmailAddress());
              entry->SetEmailAddress(arguments.Text(0));
              server->Store();
          }},
         Object(L"Members",
                [server, entry, removed = std::make_shared<std::optional<MemberPlace>>()] {
                    return ServeMembers(server, entry, removed);
                }),
         Deletes(server, [entry] { entry->Delete(); })},
        server, entry);
}

// The entries a search found, in the book's order.
class FoundEntries : public EntryCollection {
  public:
    explicit FoundEntries(std::vector<std::shared_ptr<Entry>> entries)
        : entries_(std::move(entries)) {}
    int Count() override { return static_cast<int>(entries_.size()); }
    std::shared_ptr<Entry> Item(int position) override {
        if (position < 1 || position > Count())
            throw Fault("Item: no entry at position " + std::to_string(position));
        return entries_[static_cast<std::size_t>(position - 1)];
    }
    std::shared_ptr<EntryCollection> Find(const std::string&) override {
        throw Fault("Find: a search's result cannot be searched");
    }
    std::shared_ptr<Entry> Add(const std::string&, const std::string&, const std::string&,
                               EntryKind) override {
        throw Fault("Add: a search's result takes no entries");
    }

  private:
    std::vector<std::shared_ptr<Entry>> entries_;
};

// The server's own search: the filter read by the server's reader, the book's entries
// compared one by one.
std::shared_ptr<EntryCollection> Search(EntryCollection& entries, const std::string& filter) {
    const auto name = ReadNameFilter(filter);
    // An unreadable filter is an error and not an empty result, so a client that builds it wrongly
    // does not mistake that for a name that was not found.
    if (!name) throw Fault("Find: the filter " + filter + " cannot be read");
    std::vector<std::shared_ptr<Entry>> found;
    // Items are read from 1 up to and including this count. Entries with equal names are all kept,
    // and no match gives an empty collection, not an error.
    const int count = entries.Count();
    for (int position = 1; position <= count; ++position) {
        auto entry = entries.Item(position);
        if (NamesMatch(entry->DisplayName(), *name)) found.push_back(std::move(entry));
    }
    return std::make_shared<FoundEntries>(std::move(found));
}

ServedObject* ServeEntries(const Shared& server, std::shared_ptr<EntryCollection> entries) {
    auto spec = CollectionMembers<Entry>(
        entries, [server](std::shared_ptr<Entry> entry) { return ServeEntry(server, entry); });
    spec.push_back({L"Find", ReadWithArgument(), 1, 1,
                    [server, entries](const Arguments& arguments, Answer& answer, bool) {
                        answer.Object(ServeEntries(server, Search(*entries, arguments.Text(0))));
                    }});
    spec.push_back({L"Add", Kind::Method, 4, 4,
                    [server, entries](const Arguments& arguments, Answer& answer, bool) {
                        const auto added =
                            entries->Add(arguments.Text(0), arguments.Text(1), arguments.Text(2),
                                         static_cast<EntryKind>(arguments.Integer(3)));
                        server->Store();
                        const ServerModes& modes = CurrentModes();
                        if (modes.addGivesFlag) return answer.Flag(true);
                        if (!modes.addGivesNothing) answer.Object(ServeEntry(server, added));
                    }});
    return Served(server, std::move(spec));
}

ServedObject* ServeBook(const Shared& server, std::shared_ptr<AddressBook> book) {
    return Served(server, {Text(L"name", [book] { return book->Name(); }),
                           Object(L"AddressBookEntries", [server, book] {
                               return ServeEntries(server, book->AddressBookEntries());
                           })});
}

ServedObject* ServeAccount(const Shared& server, std::shared_ptr<Account> account) {
    return Served(server, {Object(L"AddressBooks", [server, account] {
                      return Served(server, CollectionMembers<AddressBook>(
                                                account->AddressBooks(),
                                                [server](std::shared_ptr<AddressBook> book) {
                                                    return ServeBook(server, book);
                                                }));
                  })});
}

}  // namespace

ServedObject* NewSession() {
    auto server = std::make_shared<Server>();
    try {
        const auto modes = Variable(L"ORVANTIS_TEST_OLE_MODE");
        // An unset variable is read as an empty mode text. An error cannot be reported from here,
        // as no call is being answered yet, so its text is kept and Login fails with it.
        SetCurrentModes(ReadServerModes(modes ? windows::Utf8(*modes) : ""));
    } catch (const std::exception& error) {
        server->modeError = error.what();
    }
    if (const auto fail = Variable(L"ORVANTIS_TEST_OLE_FAIL")) {
        // Add:3 splits into the member Add and call 3. Without a colon the whole text becomes the
        // member and the call is 0, which never matches, because calls are counted from 1.
        const auto colon = fail->rfind(L':');
        server->failingMember = fail->substr(0, colon);
        server->failingCall =
            colon == std::wstring::npos ? 0 : std::wcstol(fail->c_str() + colon + 1, nullptr, 10);
    }
    return Served(server,
                  {{L"Login", Kind::Method, 1, 1,
                    [server](const Arguments& arguments, Answer&, bool) {
                        if (!server->modeError.empty()) throw Fault(server->modeError);
                        // The spec demands exactly one argument, so a client must pass the marker
                        // for an omitted one: a call with no arguments at all is refused by
                        // Invoke, and a real value here.
                        if (!arguments.Omitted(0))
                            throw Fault("Login: this server takes no user name");
                        const auto folder = Variable(L"ORVANTIS_TEST_OLE_ACCOUNT");
                        if (!folder)
                            throw Fault("Login: ORVANTIS_TEST_OLE_ACCOUNT names no account folder");
                        server->session = CreateSession("local:" + windows::Utf8(*folder));
                        server->session->Login();
                    }},
                   Object(L"RootAccount", [server] {
                       if (!server->session) throw Fault("RootAccount: not logged in");
                       return ServeAccount(server, server->session->RootAccount());
                   })});
}

}  // namespace orvantis::test_server
