#pragma once
// Whole-state downloads of the public parcel bases report their progress to one
// process-wide listener (the main window's status line).
#include <QString>

#include <functional>

namespace SigefStateBase {

struct Progress {
  QString uf;         // state code
  int received = 0;   // parcels received so far
  int announced = 0;  // parcels the server announced; 0 while unknown
  bool finished = false;
  QString message;  // may be empty
};

// Replaces the listener; it is called on the GUI thread for every notice.
void setListener(std::function<void(const Progress&)> listener);
// Hands a notice to the listener (the downloads call it on the GUI thread).
void report(const Progress& progress);

}  // namespace SigefStateBase
