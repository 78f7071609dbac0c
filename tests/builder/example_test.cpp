// The bundled example drawing is the one the example tool makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "harness.h"

using namespace kestrode::testing;

// The comparison is byte for byte, so a change to the tool or the builder that alters its output
// fails here until the bundled drawing is made again.
TEST(Example, BundledDrawingIsUpToDate) {
    ScratchDir dir;
    std::string command = std::string(MAKE_EXAMPLE_BINARY) + " " + dir.file("EXAMPLE.DRH");
    // Stops the test at once, since the later steps read the file made here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream bundled(EXAMPLE_DRAWING, std::ios::binary);
    std::string expected{std::istreambuf_iterator<char>(bundled), std::istreambuf_iterator<char>()};
    EXPECT_EQ(dir.read("EXAMPLE.DRH"), expected) << "run build/make_example examples/EXAMPLE.DRH";
    RunResult r = run_binary({"-c", "EXAMPLE"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.exists("EXAMPLE.pbm"));
}
