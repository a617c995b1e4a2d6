/*
 * Checks the loading of the curl library at run time. OpenTransferLibrary gets a list of candidate
 * names and must refuse unusable ones with an error that names the cause, while
 * SharedTransferLibrary must return a table of entry points that works. The second part needs curl
 * installed on the machine.
 */
#include "engine/services/internal/TransferLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using engine::internal::OpenTransferLibrary;

struct UnusableLibrary {
    const char* name;
    // Candidate names; the last case shows that the error still mentions the first name when a
    // second one was tried.
    std::vector<const char*> names;
    const char* reason;  // a part of the error
};

const UnusableLibrary kUnusable[] = {
    {"NoneNamed", {}, "no library named"},
    {"NotInstalled", {"libzentak-no-such-transfer.so.4"}, "libzentak-no-such-transfer.so.4"},
    // A library that opens but is not the transfer library.
    {"WithoutItsEntryPoints", {"libm.so.6"}, "libm.so.6: no curl_global_init"},
    {"EveryNameIsTold",
     {"libzentak-no-such-transfer.so.4", "libm.so.6"},
     "libzentak-no-such-transfer.so.4"},
};

class UnusableTransferLibrary : public ::testing::TestWithParam<UnusableLibrary> {};

TEST_P(UnusableTransferLibrary, IsRefusedAndTheErrorSaysWhy) {
    std::string error;
    EXPECT_FALSE(OpenTransferLibrary(GetParam().names, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableTransferLibrary, ::testing::ValuesIn(kUnusable),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TransferLibrary, TheInstalledOneOpensWithEveryEntryPointAndMakesAHandle) {
    // Starts non-empty so that the check below proves a success clears the text.
    std::string error = "unset";
    const auto* lib = engine::internal::SharedTransferLibrary(error);
    ASSERT_NE(lib, nullptr) << error;
    EXPECT_TRUE(error.empty());
    for (const void* entry :
         {reinterpret_cast<const void*>(lib->globalInit),
          reinterpret_cast<const void*>(lib->setOption),
          reinterpret_cast<const void*>(lib->perform), reinterpret_cast<const void*>(lib->getInfo),
          reinterpret_cast<const void*>(lib->describe)})
        EXPECT_NE(entry, nullptr);
    // easyInit and cleanup are proven by calling them, so the loop above leaves them out.
    CURL* handle = lib->easyInit();
    ASSERT_NE(handle, nullptr);
    // Only stores the address; no transfer runs, so nothing has to listen there.
    EXPECT_EQ(lib->setOption(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    lib->cleanup(handle);
    EXPECT_STRNE(lib->describe(CURLE_OPERATION_TIMEDOUT), "");
}

}  // namespace
