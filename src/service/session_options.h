#pragma once

#include <string>

namespace orvantis {

// What the user set for a session beyond its address.
struct SessionOptions {
    static constexpr int kDefaultKeepBackups = 10;
    // How many backups of each book are kept: when a book is written, all but the newest this
    // many of its backups are removed.
    int keepBackups = kDefaultKeepBackups;
    // A server's password as the user typed it for this session (never stored); empty: the
    // service takes it from the usual places.
    std::string password;
    // A server's user name as the user gave it in the window (and kept, where the user chose
    // to); empty: the service takes it from the usual places.
    std::string user{};
};

}  // namespace orvantis
