/*
 * Checks the basics of bay handling: the 64-bit bay set, the iterators that order bay indexes, the
 * parsing of bay texts, and the scratch folder with its shared path buffer. Bays count from 1
 * while bits and iterator indexes count from 0, so the helpers convert between the two. Bays 1 to
 * 16 are the plain slots, 17 to 32 their A sides and 33 to 48 their B sides, so related values lie
 * 16 apart. The strict parser depends on published bay counts, so its tests publish them first and
 * parse in a child process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/other_user.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_hardware.h"

namespace {

// Publishes the daemon's System V snapshots under their fixed keys: only in
// an IPC namespace of its own.
[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

std::string label(int bay) {
  // Labels as messages print them: the bay's scratch folder carries one.
  std::string path = blade_fn(bay, "");
  // For bay 20 the path is /ramdisk/blades/blade4A/. The prefix is cut off, and the extra 1 drops
  // the slash left before the empty file name, so "4A" remains.
  return path.substr(std::string("/ramdisk/blades/blade").size(),
                     path.size() - std::string("/ramdisk/blades/blade").size() - 1);
}

// Takes bay numbers, not bit indexes: of({33}) sets index 32, which is bit 0 of word 1.
BaySet of(std::initializer_list<int> bays) {
  BaySet s;
  bitemptyset(&s);
  for (int b : bays) bitaddset(&s, b - 1);
  return s;
}

TEST(BaySets, IndexesMapToWordsAndBits) {
  BaySet s;
  // Filling the set first gives bitemptyset something to clear.
  bitfillset(&s);
  EXPECT_EQ(bitemptyset(&s), 0);
  EXPECT_EQ(bitisemptyset(&s), 1);
  struct Case {
    int index;
    uint32_t word0, word1;
  } cases[] = {{0, 1u, 0}, {15, 1u << 15, 0}, {16, 1u << 16, 0}, {31, 1u << 31, 0},
               {32, 0, 1u}, {47, 0, 1u << 15}, {63, 0, 1u << 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    bitemptyset(&s);
    EXPECT_EQ(bitaddset(&s, c.index), 0);
    EXPECT_EQ(s.word[0], c.word0);
    EXPECT_EQ(s.word[1], c.word1);
    EXPECT_EQ(bitismember(&s, c.index), 1);
    // The first toggle clears the bit just added. The second sets it again, so that bitdelset has
    // a bit to remove.
    EXPECT_EQ(bittoggleset(&s, c.index), 0);
    EXPECT_EQ(bitisemptyset(&s), 1);
    EXPECT_EQ(bittoggleset(&s, c.index), 0);
    EXPECT_EQ(bitdelset(&s, c.index), 0);
    EXPECT_EQ(bitisemptyset(&s), 1);
  }
  s = of({1, 48});
  const BaySet before = s;
  // 64 is the first index past the two words. The copy in before proves that refused calls leave
  // bits 0 and 47 as they were.
  for (int bad : {64, -1, 1000}) {
    EXPECT_EQ(bitaddset(&s, bad), -1);
    EXPECT_EQ(bitdelset(&s, bad), -1);
    EXPECT_EQ(bittoggleset(&s, bad), -1);
    EXPECT_EQ(bitismember(&s, bad), 0);
  }
  EXPECT_EQ(bitcompareset(&s, &before), 0);
  EXPECT_EQ(bitaddset(nullptr, 1), -1);
  EXPECT_EQ(bitismember(nullptr, 1), 0);
}

TEST(BaySets, WholeSetOperations) {
  BaySet s;
  bitfillset(&s);
  EXPECT_EQ(bitisfilledset(&s), 1);
  EXPECT_EQ(bitisemptyset(&s), 0);
  bitemptyset(&s);
  for (int i = 0; i < 48; ++i) bitaddset(&s, i);
  EXPECT_EQ(bitisfilledset(&s), 0);  // bays 1-48 are not all 64 bits
  // Indexes 0 to 47 fill word 0 and the low half of word 1, so the inverse holds just indexes 48
  // to 63, the upper half of word 1.
  bitinvertset(&s);
  EXPECT_EQ(s.word[0], 0u);
  EXPECT_EQ(s.word[1], 0xFFFF0000u);

  BaySet a = of({1, 2, 33}), b = of({2, 17});
  BaySet u = a, i = a, x = a;
  bitorset(&u, &b);
  bitandset(&i, &b);
  bitxorset(&x, &b);
  BaySet want_u = of({1, 2, 17, 33}), want_i = of({2}), want_x = of({1, 17, 33});
  EXPECT_EQ(bitcompareset(&u, &want_u), 0);
  EXPECT_EQ(bitcompareset(&i, &want_i), 0);
  EXPECT_EQ(bitcompareset(&x, &want_x), 0);
  EXPECT_EQ(bitorset(nullptr, &b), -1);
}

TEST(BaySets, CompareDecidesOnWordZeroFirst) {
  BaySet only33 = of({33}), only1 = of({1}), both = of({1, 33}), only2 = of({2});
  // Bay 33 lives in word 1, so word 0 is 0 against 1 and the set counts as smaller, although its
  // bit index is higher.
  EXPECT_EQ(bitcompareset(&only33, &only1), -1);
  EXPECT_EQ(bitcompareset(&only1, &only33), 1);
  EXPECT_EQ(bitcompareset(&both, &only1), 1);  // equal word 0, larger word 1
  EXPECT_EQ(bitcompareset(&only2, &both), 1);
  BaySet top = of({32});  // bit 31 of word 0: compared unsigned
  EXPECT_EQ(bitcompareset(&top, &only1), 1);
}

// Each view is a 16-bay window shifted down to bit 0, and the 32-bit view puts side A in its low
// half and side B in its high half. For bays 18 and 35, side A is 1 << 1 = 2, side B is 1 << 2 =
// 4, and the combined word is 0x40002.
TEST(BaySets, PartViews) {
  struct Case {
    std::initializer_list<int> bays;
    uint16_t legacy, side_a, side_b;
    uint32_t pellum;
  } cases[] = {{{17, 33}, 0, 1, 1, 0x10001},
               {{1, 16}, 0x8001, 0, 0, 0},
               {{32, 48, 5}, 0x10, 0x8000, 0x8000, 0x80008000},
               {{18, 35}, 0, 2, 4, 0x40002}};
  for (const Case& c : cases) {
    BaySet s = of(c.bays);
    bitaddset(&s, 50);  // beyond bay 48: in no part
    EXPECT_EQ(bitgetlegacypartset(&s), c.legacy);
    EXPECT_EQ(bitgetsideApartset(&s), c.side_a);
    EXPECT_EQ(bitgetsideBpartset(&s), c.side_b);
    EXPECT_EQ(bitgetpellumpartset(&s), c.pellum);
  }
}

std::vector<int> walk(int (*next)(int, int, int), int slots, int sides) {
  std::vector<int> bays;
  // The cap of 60 lies above the 48 bays, so an iterator that never reaches BAY_INDEX_END fails
  // the comparison instead of looping forever.
  for (int i = 0; i < BAY_INDEX_END && bays.size() < 60; i = next(i, slots, sides)) bays.push_back(i + 1);
  return bays;
}

TEST(BayIterators, LogicalAndPhysicalOrder) {
  // With 8 slots in use, index 7 ends the plain slots and the walk jumps to index 16, bay 17,
  // skipping the unused indexes 8 to 15.
  EXPECT_EQ(next_bladeidx(7, 8, 3), 16);
  EXPECT_EQ(next_bladeidx(39, 8, 3), BAY_INDEX_END);
  EXPECT_EQ(next_bladeidx(15, 16, 1), BAY_INDEX_END);
  EXPECT_EQ(walk(next_bladeidx, 8, 3),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 20, 21, 22, 23, 24, 33, 34, 35,
                              36, 37, 38, 39, 40}));
  EXPECT_EQ(walk(next_bladeidx, 16, 1).size(), 16u);
  EXPECT_EQ(walk(next_bladeidx, 16, 3).size(), 48u);

  // Physical order visits the sides of one slot before the next slot: 0, 16, 32, then back to 1.
  EXPECT_EQ(next_bladeidx_physical_order(0, 16, 3), 16);
  EXPECT_EQ(next_bladeidx_physical_order(16, 16, 3), 32);
  EXPECT_EQ(next_bladeidx_physical_order(32, 16, 3), 1);
  EXPECT_EQ(next_bladeidx_physical_order(47, 16, 3), BAY_INDEX_END);
  EXPECT_EQ(walk(next_bladeidx_physical_order, 2, 3), (std::vector<int>{1, 17, 33, 2, 18, 34}));
  EXPECT_EQ(walk(next_bladeidx_physical_order, 4, 1), (std::vector<int>{1, 2, 3, 4}));
}

TEST(BayText, LenientParsing) {
  // Lenient parsing adds 16 for each side letter, so 3C becomes 3 + 48 = 51, beyond the real bays.
  // Numbers wrap within 16, so 17 gives 1 and 0 gives 16, and text after the side letter is
  // ignored.
  struct Case {
    const char* text;
    int bay;
  } cases[] = {{"3", 3},   {"3C", 51}, {"0", 16},    {"3a", 19}, {"3B", 35},
               {"3Bxyz", 35}, {"0x3", 3}, {"12", 12}, {"17", 1},  {"", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(str_to_blade_number(c.text), c.bay);
  }
  EXPECT_EQ(str_to_blade_number(nullptr), 0);
}

struct BayTextStrict : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};
};

TEST_F(BayTextStrict, SixteenAndEightBays) {
  struct Case {
    const char* text;
    // Strict parsing returns 0 for whatever is not a bay of this enclosure. A leading zero means
    // octal, so 016 is 14, valid with 16 bays and refused with 8. 8B is 8 + 32 = 40 in both.
    int bay16, bay8;
  } cases[] = {{"3", 3, 3},    {"3a", 19, 19}, {"3A", 19, 19}, {"3b", 35, 35}, {"0x3", 3, 3},
               {"016", 14, 0}, {"16", 16, 0},  {"16B", 48, 0}, {"9", 9, 0},    {"8B", 40, 40},
               {"0", 0, 0},    {"17", 0, 0},   {"3C", 0, 0},   {"3AB", 0, 0},  {"", 0, 0},
               {"-3", 0, 0},   {"3 ", 0, 0},   {"a", 0, 0}};
  for (int bays : {16, 8}) {
    snaps.set_counts(testbed::EnclosureCounts::for_bays(bays));
    snaps.publish_enc();
    // A child process per bay count keeps whatever the library remembers of the first enclosure
    // out of the second pass. The child reports the failing row counted from 1, with 0 for success
    // and 100 for the null text.
    int failed = testbed::in_child([&] {
      int row = 0;
      for (const Case& c : cases) {
        ++row;
        if (str_to_blade_number_strict(c.text) != (bays == 16 ? c.bay16 : c.bay8)) return row;
      }
      return str_to_blade_number_strict(nullptr) == 0 ? 0 : 100;
    });
    EXPECT_EQ(failed, 0) << bays << " bays, first failing row " << failed;
  }
}

TEST(BayText, NothingValidWithoutSnapshot) {
  testbed::Root root;
  EXPECT_EQ(str_to_blade_number_strict("1"), 0);
}

TEST(BayLabels, PrintAsBayAndSide) {
  testbed::Root root;
  struct Case {
    int bay;
    const char* label;
  } cases[] = {{1, "1"},    {9, "9"},    {10, "10"},  {12, "12"},  {16, "16"}, {17, "1A"},
               {20, "4A"},  {26, "10A"}, {32, "16A"}, {33, "1B"},  {44, "12B"}, {48, "16B"}};
  // Above 16 the label is the slot and a side letter: 26 - 16 = 10 gives 10A, and 44 - 32 = 12
  // gives 12B.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bay);
    EXPECT_EQ(label(c.bay), c.label);
  }
}

TEST(BayScratch, FolderPerBay) {
  testbed::Root root;
  EXPECT_STREQ(blade_fn(3, "x"), "/ramdisk/blades/blade3/x");
  EXPECT_TRUE(root.exists("/ramdisk/blades/blade3"));
  EXPECT_STREQ(blade_fn(20, "state"), "/ramdisk/blades/blade4A/state");
  struct stat st;
  ASSERT_EQ(stat(root.path("/ramdisk/blades/blade4A").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // A returned path lasts until the next blade_fn call, so a caller that needs two paths must copy
  // the first.
  char* first = blade_fn(3, "x");
  EXPECT_EQ(blade_fn(48, "y"), first);  // one buffer, overwritten
  EXPECT_STREQ(first, "/ramdisk/blades/blade16B/y");
  const std::string long_name(80, 'n');
  EXPECT_EQ(std::string(blade_fn(1, long_name.c_str())).size(), 63u);  // cut to the buffer
}

// The other user (uid 500) makes /ramdisk/blades first: a link to a folder
// of root's, or a folder of its own. No scratch folder is made through it.
TEST(BayScratch, NoFolderThroughWhatAnotherUserPlanted) {
  testbed::Root root;
  const std::string blades = root.path("/ramdisk/blades");
  const std::string target = root.path("/etc");
  struct Case {
    const char* name;
    bool link;
  } cases[] = {{"a link to /etc", true}, {"a folder of theirs", false}};
  tests::in_each_sharing(root, "/ramdisk", cases, [&](const Case& c) {
    // Whatever the previous case planted must go, or the symlink or mkdir below would fail because
    // the name exists.
    std::filesystem::remove_all(blades);
    ASSERT_EQ(tests::as_other_user([&] {
                return (c.link ? symlink(target.c_str(), blades.c_str())
                               : mkdir(blades.c_str(), 0777)) == 0
                           ? 0
                           : 1;
              }),
              0);
    // The path comes back even though no folder was made, so a caller cannot take a returned path
    // as proof that the folder exists.
    EXPECT_STREQ(blade_fn(3, "x"), "/ramdisk/blades/blade3/x");
    EXPECT_FALSE(root.exists("/etc/blade3"));
    EXPECT_FALSE(root.exists("/ramdisk/blades/blade3"));
  });
  // Root's own folder, made afresh, is used again.
  std::filesystem::remove_all(blades);
  // Mode 01777 keeps /ramdisk writable by other users, so root's own folder has to be accepted
  // under a shared parent too.
  ASSERT_EQ(chmod(root.path("/ramdisk").c_str(), 01777), 0);
  blade_fn(3, "x");
  EXPECT_TRUE(root.exists("/ramdisk/blades/blade3"));
  // The second bay finds the blades folder already there and has to accept it, as root made it on
  // the call before.
  blade_fn(4, "x");
  EXPECT_TRUE(root.exists("/ramdisk/blades/blade4"));
}

}  // namespace
