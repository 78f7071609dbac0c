// Files beside the output, on a bare run context.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "driver/context.h"
#include "harness.h"
#include "image/side_file.h"
#include "text/sjis.h"

using namespace kestrode;
using namespace kestrode::testing;

namespace {

struct SideFiles : LoneContext {
    ScratchDir dir;
    SideFiles() { ctx.image_directory = dir.path() + "/"; }
    // Makes `name` in the directory the drawing being converted.
    void input(const std::string& name) {
        dir.write(name, build::Bytes{'D', 'R', 'H'});
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        ctx.input_device = st.st_dev;
        ctx.input_inode = st.st_ino;
        ctx.input_identity_known = true;
    }
    std::string errors() {
        err.flush();
        return err_text;
    }
};

std::string cannot_open(const std::string& name) {
    return std::string(sj<"! ">()) + name + std::string(sj<" がオープン出来ません\n">());
}

}  // namespace

// Larger than the writer's buffer, with every byte value, over an older file.
TEST(SideFile, WritesTheBytesAndRecordsTheName) {
    SideFiles run;
    run.dir.write("A.png", build::Bytes(3'000'000, 'x'));
    std::string bytes;
    for (int i = 0; i < 700'000; ++i) bytes += static_cast<char>(i * 7 % 256);
    EXPECT_TRUE(write_side_file(run.ctx, "A.png", bytes));
    EXPECT_TRUE(write_side_file(run.ctx, "B.eps", ""));
    EXPECT_EQ(run.dir.read("A.png"), bytes);
    EXPECT_EQ(run.dir.read("B.eps"), "");
    EXPECT_EQ(run.ctx.written_files, (std::vector<std::string>{"A.png", "B.eps"}));
    EXPECT_EQ(run.errors(), "");
}

// Each is refused before anything is opened: the drawing (by its own name
// or through a link) keeps its bytes, and the earlier file its own.
TEST(SideFile, NeverReplacesTheDrawingOrAnEarlierFileOrLeavesTheDirectory) {
    SideFiles run;
    run.input("T.DRH");
    ASSERT_EQ(::symlink("T.DRH", run.dir.file("L.png").c_str()), 0);
    ASSERT_TRUE(write_side_file(run.ctx, "T.png", "first"));
    ::mkdir(run.dir.file("sub").c_str(), 0755);
    for (std::string name : {"T.DRH", "L.png", "T.png", "sub/X.png", "../X.png", ".", "..", ""}) {
        EXPECT_FALSE(write_side_file(run.ctx, name, "second")) << name;
        EXPECT_EQ(run.errors(), cannot_open(name)) << name;
        run.err_text.clear();
    }
    EXPECT_EQ(run.dir.read("T.DRH"), "DRH");
    EXPECT_EQ(run.dir.read("T.png"), "first");
    EXPECT_EQ(run.dir.list(), (std::vector<std::string>{"L.png", "T.DRH", "T.png", "sub"}));
    EXPECT_EQ(run.ctx.written_files, std::vector<std::string>{"T.png"});
}

TEST(SideFile, CannotBeCreated) {
    SideFiles run;
    ASSERT_EQ(::mkdir(run.dir.file("T.png").c_str(), 0755), 0);
    EXPECT_FALSE(write_side_file(run.ctx, "T.png", "bytes"));
    run.ctx.image_directory = run.dir.file("missing/");
    EXPECT_FALSE(write_side_file(run.ctx, "Y.png", "bytes"));
    EXPECT_EQ(run.errors(), cannot_open("T.png") + cannot_open("Y.png"));
    EXPECT_TRUE(run.ctx.written_files.empty());
}

// The name is a link to a full device: the file opens but cannot be written.
// The link goes (unlink takes the link, not the device) and the name is not
// recorded, so a later image may have it.
TEST(SideFile, WriteFailureIsReportedAndLeavesNothing) {
    SideFiles run;
    ASSERT_EQ(::symlink("/dev/full", run.dir.file("T.png").c_str()), 0);
    EXPECT_FALSE(write_side_file(run.ctx, "T.png", "bytes"));
    EXPECT_EQ(run.errors(), std::string(sj<"! T.png に書き込めません\n">()));
    EXPECT_EQ(run.dir.list(), std::vector<std::string>{});
    EXPECT_TRUE(run.ctx.written_files.empty());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(write_side_file(run.ctx, "T.png", "bytes"));
    EXPECT_EQ(run.dir.read("T.png"), "bytes");
}
