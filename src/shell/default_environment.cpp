#include "default_environment.h"

#include "processing/program_home.h"
#include "service/session_factory.h"

ShellEnvironment DefaultEnvironment(Dialogs& dialogs, QStringList arguments) {
    return {[] { return orvantis::CreateSession(orvantis::ConfiguredServiceAddress()); },
            std::move(arguments), [] { return orvantis::ProgramHome(); }, &dialogs};
}
