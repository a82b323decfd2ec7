#pragma once

// What the benchmarks of a whole book share: the rules and a session on the account.

#include <memory>
#include <string>

#include "rules/rule_list.h"
#include "service/session_factory.h"

// The rules of an instruction file, read as the program reads them.
inline orvantis::RuleList RulesFrom(const char* file) {
    orvantis::RuleList rules;
    orvantis::LoadRules(file, rules);
    return rules;
}

// A logged-in session on the local account in folder.
inline std::shared_ptr<orvantis::Session> LocalAccountSession(const char* folder) {
    auto session = orvantis::CreateSession(std::string("local:") + folder);
    session->Login();
    return session;
}
