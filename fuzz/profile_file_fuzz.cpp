// libFuzzer target: any bytes as an instruction file, read into rules and used to rewrite.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rewrite/address_rewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orvantis::RuleList rules;
    orvantis::LoadRules(orvantis::ProfileFile::Parse(bytes), rules);
    orvantis::AddressRewriter rewriter(rules);
    (void)rewriter.RewriteAddress("Sales.Team@OldMail.example");
    (void)rewriter.RewriteAddress(bytes.substr(0, 64));
    return 0;
}
