#pragma once
// The donors of the client as a list: reference number, first and last name, date of birth.

#include "base/controls/FCustBrowse.h"

class TfmSpenderB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmSpenderB(QWidget* owner = nullptr);
    // The donor's detail (brought by the attribute forms' subsystem, installed at start).
    static TFormClass& DetailKlasse();
    TFormClass GetDetailClass() override { return DetailKlasse(); }
    int ShowDetail(TDetailMode mode) override;
};
