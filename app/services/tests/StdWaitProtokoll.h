#pragma once
// The program's wait window noting every title and info it was given, for tests of what a long
// operation tells the user.

#include "app/services/FStdWait.h"

#include <QtCore/QStringList>

class TStdWaitProtokoll : public TfmStdWait {
public:
    QStringList titel, infos;

protected:
    void DoInit(int32_t min, int32_t max, const QString& text) override
    {
        titel << text;
        TfmStdWait::DoInit(min, max, text);
    }
    void DoInfo(int32_t position, const QString& text) override
    {
        infos << text;
        TfmStdWait::DoInfo(position, text);
    }
};
