// Writes a large vCard 4.0 book for the benchmarks: N contacts and N/10 groups (or GROUPS),
// CRLF, folded at 75 octets (long notes, and some folds that split an e-mail address), 60% of
// addresses at @sales.olddomain.example, the rest look-alike decoys that must not change. With
// NAMES, the contacts and the groups' guests share that many display names, as names repeat in
// real directories; without it every contact has a name of its own.
//
//   generate_book OUTPUT [CONTACTS [NAMES [GROUPS]]]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

const char* const kDecoys[] = {"@olddomain.example", "@support.olddomain.example",
                               "@sales.olddomain.example.org"};

std::string Uid(int i) {
    char text[48];
    std::snprintf(text, sizeof text, "urn:uuid:00000000-0000-4000-8000-%012d", i);
    return text;
}

void WriteFolded(std::ofstream& out, const std::string& line) {
    std::size_t start = 0;
    std::size_t room = 75;
    while (line.size() - start > room) {
        out << line.substr(start, room) << "\r\n ";
        start += room;
        room = 74;
    }
    out << line.substr(start) << "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: generate_book OUTPUT [CONTACTS [NAMES [GROUPS]]]\n";
        return 2;
    }
    const int contacts = argc > 2 ? std::stoi(argv[2]) : 100000;
    const int names = argc > 3 ? std::stoi(argv[3]) : contacts;
    const int groups = argc > 4 ? std::stoi(argv[4]) : contacts / 10;
    if (contacts < 1 || names < 1 || groups < 0) {
        std::cerr << "generate_book: CONTACTS and NAMES must be at least 1, GROUPS at least 0\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    std::mt19937 random(42);
    for (int i = 0; i < contacts; ++i) {
        const std::string name = "Person " + std::to_string(i % names);
        const std::string user = "person.number." + std::to_string(i);
        const std::string domain =
            random() % 10 < 6 ? "@sales.olddomain.example" : kDecoys[random() % 3];
        out << "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" << Uid(i) << "\r\n";
        WriteFolded(out, "FN:" + name);
        WriteFolded(out, "N:" + std::to_string(i) + ";Person;;;");
        // One in eight address lines is padded with a long TYPE so that the fold splits it.
        const std::string type =
            i % 8 == 0 ? ";TYPE=work,x-padding-to-push-the-address-across-the-fold" : ";TYPE=work";
        WriteFolded(out, "EMAIL" + type + ":" + user + domain);
        WriteFolded(out, "TEL;TYPE=cell:+1 555 " + std::to_string(1000000 + i));
        WriteFolded(
            out, "NOTE:" +
                     std::string("Met at the trade fair\\, follows up on the quarterly orders and "
                                 "prefers to be called in the afternoon. Ticket ") +
                     std::to_string(i * 7919 % 100000) + ".");
        out << "END:VCARD\r\n";
    }
    for (int g = 0; g < groups; ++g) {
        out << "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:10000000-0000-4000-8000-"
            << std::to_string(100000000000 + g) << "\r\nKIND:group\r\nFN:Group " << g << "\r\n";
        const int members = 5 + static_cast<int>(random() % 11);
        for (int m = 0; m < members; ++m) {
            const int member = static_cast<int>(random() % contacts);
            if (m % 2 == 0) {
                out << "MEMBER:" << Uid(member) << "\r\n";
            } else {
                const std::string domain =
                    random() % 10 < 6 ? "@sales.olddomain.example" : kDecoys[random() % 3];
                WriteFolded(out, "MEMBER;CN=\"Guest " + std::to_string(member % names) +
                                     "\":mailto:guest." + std::to_string(member) + domain);
            }
        }
        out << "END:VCARD\r\n";
    }
    return out ? 0 : 1;
}
