#include "processing/run_setup.h"

#include "processing/program_home.h"

namespace orvantis {

OpenedService OpenService(std::shared_ptr<Session> session) {
    OpenedService opened{std::move(session), nullptr, nullptr, {}};
    opened.session->Login();
    opened.account = opened.session->RootAccount();
    opened.bookList = opened.account->AddressBooks();
    const int count = opened.bookList->Count();
    for (int position = 2; position <= count; ++position)
        opened.bookNames.push_back(opened.bookList->Item(position)->Name());
    return opened;
}

std::string ReadInstructionFile(const std::filesystem::path& file, RuleList& rules) {
    LoadRules(file, rules);
    return MissingRulesFileWarning(file);
}

}  // namespace orvantis
