#pragma once
// "Zahlungsfrist": the due-by date, the discount and the invoice-date limit of an automatic
// addition of due items; for the addition over the coming days also the weekdays that get a
// proposal, "vorab bezahlen" and the number of days.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class TfmZahlungsFrist : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungsFrist(QWidget* owner = nullptr);
    void FormShow() override;

    void SDatum(TDateTime d);
    // Chooses the user's profile of the weekday panel.
    void SZahlungsverkehrModus(TZVModus m) { FZahlungsverkehrModus = m; }
    // The addition over the coming days: the weekday panel is shown and kept per user.
    void SBatchMode(bool b) { FBatchMode = b; }
    bool MitSkonto() const;
    bool VorabBezahlen() const;
    int batchTage() const;
    // ISO numbers (1 Monday .. 7 Sunday) of the weekdays checked.
    QList<int> FWochentage;
    // The date of an edit; the null date when it holds none.
    static TDateTime DatumVon(QLineEdit* e);

    QLineEdit *edDatum, *edRechnungsdatum;
    QCheckBox *cbSkonto, *cbRechnungsdatum;
    QPushButton *nbOK, *nbCancel;
    QWidget* pnTage;
    QSpinBox* nbTage;
    // Monday to Sunday.
    QCheckBox* cbWochentag[7];
    QCheckBox* cbVorabBezahlen;

private:
    // The checked days; a weekend day leaves nothing to pay ahead.
    void wochentageRegel();
    QString profilName() const;
    TZVModus FZahlungsverkehrModus = zvZahlung;
    bool FBatchMode = false;
};
