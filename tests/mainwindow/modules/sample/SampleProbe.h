#pragma once
// The test door of the sample module: the test names a host or drawing slot and its
// arguments as JSON, the module calls it and answers what it got, as JSON.
#include <QJsonObject>
#include <QObject>
#include <QString>

class SampleProbe {
 public:
  virtual ~SampleProbe() = default;
  virtual QJsonObject run(const QString& op, const QJsonObject& args) = 0;
};

#define SampleProbe_iid "Marvendo.Tests.SampleProbe/1"
Q_DECLARE_INTERFACE(SampleProbe, SampleProbe_iid)
