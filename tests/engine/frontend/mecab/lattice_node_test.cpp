#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/frontend/mecab/async_auto_pointer.h"
#include "engine/frontend/mecab/lattice_node.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;

TEST(LatticeAllocator, NodesComeInChunksOf512AndAreReusedAfterReset) {
    LatticeAllocator a;
    std::vector<mecab_node_t*> first;
    for (int i = 0; i < 512; ++i) first.push_back(a.newNode());
    EXPECT_EQ(a.node_chunk_count(), 1u);
    mecab_node_t* n513 = a.newNode();
    EXPECT_EQ(a.node_chunk_count(), 2u);
    EXPECT_EQ(n513->id, 512u);
    first[3]->length = 9;
    a.free();
    mecab_node_t* again = a.newNode();
    EXPECT_EQ(again, first[0]);
    EXPECT_EQ(again->id, 0u);
    for (int i = 0; i < 600; ++i) a.newNode();
    EXPECT_EQ(a.node_chunk_count(), 2u);
    EXPECT_EQ(first[3]->length, 0);  // zero-filled when handed out again
}

TEST(LatticeAllocator, StringsCopyWithTerminatorAndLargeRequestsGetTheirOwnChunk) {
    LatticeAllocator a;
    char* s = a.strdup("abc", 3);
    EXPECT_STREQ(s, "abc");
    char* big = a.alloc(20000);
    big[19999] = 'x';
    char* t = a.strdup("de", 2);
    EXPECT_STREQ(t, "de");
    EXPECT_STREQ(s, "abc");
}

struct Counted {
    explicit Counted(int* deleted) : deleted_(deleted) {}
    virtual ~Counted() { ++*deleted_; }
    int* deleted_;
};

TEST(AsyncAutoPointer, SharesAndDeletesWithTheLastHolder) {
    int deleted = 0;
    {
        orvane2::AsyncAutoPointer<Counted> a;
        a.Reset(new Counted(&deleted));
        EXPECT_EQ(a.UseCount(), 1);
        orvane2::AsyncAutoPointer<Counted> b;
        b = a;
        EXPECT_EQ(a.UseCount(), 2);
        EXPECT_EQ(b.get(), a.get());
        b = a;  // same pointee: nothing changes
        EXPECT_EQ(a.UseCount(), 2);
        a.Release();
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(b.UseCount(), 1);
        a.Reset(new Counted(&deleted));
        b = a;  // b's old pointee loses its last holder
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(AsyncAutoPointer, CrossingCopiesDoNotDeadlock) {
    int deleted = 0;
    orvane2::AsyncAutoPointer<Counted> a;
    orvane2::AsyncAutoPointer<Counted> b;
    a.Reset(new Counted(&deleted));
    b.Reset(new Counted(&deleted));
    std::thread t1([&] {
        for (int i = 0; i < 2000; ++i) a = b;
    });
    std::thread t2([&] {
        for (int i = 0; i < 2000; ++i) b = a;
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_EQ(deleted, 1);
}

}  // namespace
