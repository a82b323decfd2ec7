#include "service/local/handle_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvantis::local {
namespace {

struct Named {
    explicit Named(std::string text) : name(std::move(text)) {}
    std::string name;
};

std::vector<std::shared_ptr<Named>> MakeMany(int count, const std::string& prefix) {
    std::vector<std::shared_ptr<Named>> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(MakeHandle<Named>(prefix + std::to_string(i)));
    return handles;
}

// More handles than the list keeps, dropped and made again: no block may serve two live
// handles, and each keeps its own value.
TEST(handle_pool, live_handles_never_share_a_block) {
    for (const char* round : {"first ", "second "}) {
        const auto handles = MakeMany(200, round);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(handles[i]->name, round + std::to_string(i));
            for (int k = 0; k < i; ++k) ASSERT_NE(handles[i].get(), handles[k].get());
        }
    }
}

TEST(handle_pool, a_freed_block_serves_the_next_handle_of_its_size) {
    if (!ORVANTIS_POOL_HANDLES) GTEST_SKIP() << "handles come from new under AddressSanitizer";
    const Named* first = MakeHandle<Named>("gone").get();
    const auto next = MakeHandle<Named>("next");
    EXPECT_EQ(next.get(), first);
}

// A handle made on one thread may be dropped on another, also after the first has ended.
TEST(handle_pool, handles_cross_threads) {
    std::vector<std::shared_ptr<Named>> handles;
    std::thread([&] { handles = MakeMany(100, "made there "); }).join();
    std::thread([&] { handles.resize(50); }).join();
    EXPECT_EQ(handles[49]->name, "made there 49");
    handles.clear();
    EXPECT_EQ(MakeMany(3, "here ")[2]->name, "here 2");
}

}  // namespace
}  // namespace orvantis::local
