#pragma once
// A local account made for one test and removed when the object goes: the test acts as
// "another user of the computer". Only root can make one; `ok()` is false otherwise (or
// when useradd is missing), with `reason()` for the skip.
#include <QString>

#include <sys/types.h>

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

 private:
  bool made = false;
  QString why;
  QString login;
  uid_t id = 0;
  gid_t group = 0;
};
