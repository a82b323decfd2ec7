#include "default_environment.h"

#include <cstdlib>

#include "processing/program_home.h"
#include "service/session_factory.h"

ShellEnvironment DefaultEnvironment(Dialogs& dialogs, QStringList arguments) {
    return {[] {
                const char* service = std::getenv(orvantis::kServiceVariable);
                return orvantis::CreateSession(service != nullptr && *service != '\0' ? service
                                                                                      : "local");
            },
            std::move(arguments), [] { return orvantis::ProgramHome(); }, &dialogs};
}
