/*
 * Turns a comma-separated list of mode names into a set of switches, and separately holds one set
 * for the whole process, which stays at the plain defaults until a caller stores another.
 */
#include "server_modes.h"

#include <sstream>
#include <stdexcept>

namespace orvantis::test_server {

namespace {

ServerModes current;

}  // namespace

// Modes add up, and a later busy:N replaces an earlier one. Names must match exactly, with no
// spaces around the commas.
ServerModes ReadServerModes(const std::string& list) {
    ServerModes modes;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        // An empty list, a doubled comma and "plain" all leave the defaults as they are.
        if (name.empty() || name == "plain") continue;
        if (name == "add-gives-nothing")
            modes.addGivesNothing = true;
        else if (name == "add-gives-flag")
            modes.addGivesFlag = true;
        else if (name == "objects-by-reference")
            modes.objectsByReference = true;
        else if (name == "objects-as-unknown")
            modes.objectsAsUnknown = true;
        else if (name == "integers-as-short")
            modes.integersAsShort = true;
        else if (name == "integers-as-text")
            modes.integersAsText = true;
        else if (name == "reads-as-property-get")
            modes.readsAsPropertyGet = true;
        else if (name == "live-members")
            modes.liveMembers = true;
        else if (name == "deferred-exception")
            modes.deferredException = true;
        else if (name == "exception-code")
            modes.exceptionCode = true;
        else if (name.starts_with("busy:"))
            modes.busyCalls = std::stoi(name.substr(5));
        else
            throw std::invalid_argument("unknown test server mode " + name);
    }
    return modes;
}

// The reference is to the shared object itself, so one kept across SetCurrentModes shows the new
// modes.
const ServerModes& CurrentModes() { return current; }

void SetCurrentModes(const ServerModes& modes) { current = modes; }

}  // namespace orvantis::test_server
