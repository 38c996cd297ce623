#pragma once
// The texts the wait window is given (with the greatest position of each) and how often it was
// moved on, taken down while the object lives in place of the program's wait window.

#include "base/forms/WaitProxy.h"

#include <QtCore/QStringList>

class TWarteProtokoll : public TWaitProxy {
public:
    TWarteProtokoll() { PlugInWaitForm(this); }
    ~TWarteProtokoll() override { PlugOutWaitForm(this); }
    void Start() override { }
    void Stop() override { }
    void Init(int32_t, int32_t max, const QString& text) override { texte << text + u'/' + QString::number(max); }
    void Info(int32_t position, const QString&) override { positionen << position; }
    void StepIt() override { ++schritte; }
    QStringList texte;
    QList<int32_t> positionen;
    int schritte = 0;
};
