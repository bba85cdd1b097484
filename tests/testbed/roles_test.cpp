// The role a test claims is the role the library applies: once this process
// has read the active role the library keeps it, so publishing another role
// alone changes nothing; entering the role does, here or in a child.
#include <gtest/gtest.h>

#include "testbed/roles.hpp"
#include "testbed/root.hpp"
#include "testbed/snapshots.hpp"
#include "tests/support/own_namespaces.hpp"
#include "zor_access.h"
#include "zor_maintenance.h"

namespace {

[[maybe_unused]] const bool in_own_namespaces = (support::require_own_namespaces(), true);

constexpr int kNotInStandby = 0xCCC8B;

struct Roles : ::testing::Test {
  testbed::Root root;
  testbed::Snapshots snaps{root};

  void SetUp() override { snaps.publish(); }  // bay 1, active
  void publish_only(uint8_t role) {
    snaps.status(1).role = role;
    snaps.publish_em();
  }
};

TEST_F(Roles, PublishingAloneKeepsTheActiveRoleEnteringChangesIt) {
  ASSERT_EQ(testbed::library_role(), EM_ROLE_ACTIVE);
  publish_only(EM_ROLE_STANDBY);
  EXPECT_EQ(testbed::library_role(), EM_ROLE_ACTIVE);  // what a claim alone leaves
  EXPECT_EQ(authorize_user(UserBayAccess{}, PRIVILEGE_ANONYMOUS, EM_ROLE_ACTIVE), 1);

  ASSERT_TRUE(testbed::enter_role(snaps, EM_ROLE_STANDBY));
  EXPECT_EQ(authorize_user(UserBayAccess{}, PRIVILEGE_ANONYMOUS, EM_ROLE_ACTIVE), kNotInStandby);
  ASSERT_TRUE(testbed::enter_role(snaps, EM_ROLE_TRANSITION));
  EXPECT_EQ(testbed::library_role(), EM_ROLE_TRANSITION);
  // A role the daemon has not settled is one the library applies as none.
  for (uint8_t unsettled : {0, 3, 8}) {
    ASSERT_TRUE(testbed::enter_role(snaps, unsettled)) << int(unsettled);
    EXPECT_EQ(testbed::library_role(), 0) << int(unsettled);
  }
  ASSERT_TRUE(testbed::enter_role(snaps, EM_ROLE_ACTIVE));
}

// A child of a process that kept the active role runs in the role it names;
// the parent keeps its own, and the snapshot its role.
TEST_F(Roles, ChildRunsInTheRoleItNames) {
  ASSERT_EQ(testbed::library_role(), EM_ROLE_ACTIVE);
  for (uint8_t role : {EM_ROLE_STANDBY, EM_ROLE_TRANSITION}) {
    EXPECT_EQ(testbed::in_role(snaps, role, [&] { return testbed::library_role() == role ? 0 : 10; }),
              0)
        << int(role);
  }
  // A plain child inherits the kept role.
  publish_only(EM_ROLE_STANDBY);
  EXPECT_EQ(testbed::in_child([] { return testbed::library_role(); }), EM_ROLE_ACTIVE);
  EXPECT_EQ(snaps.status(1).role, EM_ROLE_STANDBY);
  EXPECT_EQ(testbed::library_role(), EM_ROLE_ACTIVE);
}

// A claim the library does not follow is refused, not run: here the library
// keeps this module's bay (2) after the snapshot moved it to bay 1, so it
// reads the other module's role.
TEST_F(Roles, ClaimTheLibraryDoesNotFollowIsRefused) {
  snaps.set_modules(2, EM_ROLE_ACTIVE, true, EM_ROLE_ACTIVE);
  snaps.publish_em();
  ASSERT_EQ(get_em_id(), 2);
  snaps.set_modules(1, EM_ROLE_ACTIVE, true, EM_ROLE_ACTIVE);
  EXPECT_EQ(testbed::in_role(snaps, EM_ROLE_STANDBY, [] { return 0; }), testbed::kNotInRole);
  EXPECT_FALSE(testbed::enter_role(snaps, EM_ROLE_STANDBY));
  EXPECT_EQ(testbed::library_role(), EM_ROLE_ACTIVE);
}

}  // namespace
