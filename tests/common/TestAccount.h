#pragma once
// A local account made for one test and removed when the object goes: the test acts as
// "another user of the computer". Only root can make one; `ok()` is false otherwise (or
// when useradd is missing), with `reason()` for the skip.
//
// The test's own folders (its home, TMPDIR) lie under the checkout, which may be under a
// folder no other account can enter (a clone in root's home, or under `mktemp -d`): what the
// account must reach is made under `reachableFolder()` instead, and `reaches()` asks the
// account itself. Processes run as the account take a deadline of their own, so none
// outlives the test when it cannot see the test's signal to stop.
#include <QString>

#include <sys/types.h>

#include <memory>

class QTemporaryDir;

class TestAccount {
 public:
  // `primaryGroup` < 0: a group of its own; otherwise that group as its primary group.
  explicit TestAccount(long primaryGroup = -1);
  ~TestAccount();
  TestAccount(const TestAccount&) = delete;
  TestAccount& operator=(const TestAccount&) = delete;

  bool ok() const { return made; }
  QString reason() const { return why; }
  QString name() const { return login; }
  uid_t uid() const { return id; }
  gid_t gid() const { return group; }

  // A new folder under the system's /tmp, mode 0755, removed with the object: the place for
  // folders this account must reach. Empty (with `reason()`) when none could be made there
  // or the account cannot enter it.
  QString reachableFolder();
  // Whether this account can enter `folder` and, with `write`, add names to it: asked of the
  // account itself, in a child process.
  bool reaches(const QString& folder, bool write) const;

 private:
  bool made = false;
  QString why;
  QString login;
  uid_t id = 0;
  gid_t group = 0;
  std::unique_ptr<QTemporaryDir> place;
};
