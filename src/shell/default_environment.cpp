#include "default_environment.h"

#include "processing/run_files.h"
#include "service/session_factory.h"

ShellEnvironment DefaultEnvironment(Dialogs& dialogs, QStringList arguments) {
    return {[] { return orvantis::CreateSession(orvantis::ConfiguredServiceAddress()); },
            std::move(arguments), [] { return orvantis::ProgramHome(); }, &dialogs};
}
