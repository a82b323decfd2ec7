/*
 * Supplies the window with the real session factory and program home; dialogs is passed on by
 * address and must outlive the environment.
 */
#include "default_environment.h"

#include "processing/run_files.h"
#include "service/session_factory.h"

ShellEnvironment DefaultEnvironment(Dialogs& dialogs, QStringList arguments) {
    return {[](const std::string& address, const orvantis::SessionOptions& options) {
                return orvantis::CreateSession(address, options);
            },
            std::move(arguments), [] { return orvantis::ProgramHome(); }, &dialogs};
}
