#pragma once
// A work folder of this account's alone (mode 0700) in the temporary folder, for a job that
// hands its files to an outside program or reads them back by name (a DWG conversion, a
// zipped shapefile). It is made through the temporary folder's descriptor, and only when no
// other account can change what the temporary folder's path leads to (a sticky /tmp passes;
// a TMPDIR another account owns or may write without the sticky bit is refused, naming it):
// then no other account can rename, remove or replace it, and its path leads to it for as long
// as it lives. Everything in it goes with it, removed through descriptors.
#include <QByteArray>
#include <QString>

class WorkFolder {
 public:
  // `stem`: the start of the folder's name (a random part follows).
  explicit WorkFolder(const QString& stem);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // False, with the cause in Portuguese (a clause, no full stop), when no folder could be had.
  bool ok(QString* why = nullptr) const;
  // The folder's path, through names no other account can change.
  QString path() const { return path_; }
  // The folder (O_RDONLY | O_DIRECTORY), held while the object lives.
  int folder() const { return folderFd_; }
  // The temporary folder holding it (O_PATH), for moving a finished file out.
  int temporary() const { return tempFd_; }
  // Makes the folder `name` in it (0700): its descriptor, or -1 with the cause.
  int makeFolder(const QByteArray& name, QString* why) const;

 private:
  QString path_, why_;
  QByteArray name_;
  int tempFd_ = -1, folderFd_ = -1;
};
