#pragma once
// The VAT identification numbers of one address, as the address dialog and the booking-line
// settings open them.

#include "base/controls/FCustBrowse.h"

#include <memory>

class TBaseAdresse;

class TfmAdresseUidnrB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAdresseUidnrB(QWidget* owner = nullptr);

    // The detail of the VAT-return subsystem; none while it is missing.
    static TFormClass& DetailKlasse();
    TFormClass GetDetailClass() override { return DetailKlasse(); }
    TFormBaseDetail* CreateDetail() override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;

    void SetFuerAdresse(const TBaseAdresse* adresse);
    bool FfuerKunde = false;
    bool FfuerLieferant = false;

private:
    std::unique_ptr<TBaseAdresse> fFuerAdresse;
    QString fCaption;
};
