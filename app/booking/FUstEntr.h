#pragma once
// Asks, for a movement on an import-VAT account, when the import VAT is due and which VAT-return
// line it belongs to, by the two methods of the VAT return (code 061 or code 083).

#include "base/forms/FBase.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBaseKontoBewegung;
class TCustomDateEdit;
class TMkSpeedEdit;

class TfmUstEntr : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUstEntr(QWidget* owner = nullptr);
    ~TfmUstEntr() override;

    // In: the VAT payment date; out (on OK): the date of the chosen method.
    TDateTime fUstDatum;
    // The movement being booked (not owned); its UVA detail and chamber-levy exemption are set on OK.
    TBaseKontoBewegung* FKB = nullptr;

    void FormShow() override;
    void rbUstClick();
    void nbOKClick();
    // The UVA detail a field names (its code within the tax office's nation and the movement's
    // VAT kind); 0 when the field is empty or names none.
    int32_t UVADetailZu(QLineEdit* ed) const;

    QRadioButton *rbUstAlt, *rbUstNeu;
    TCustomDateEdit *edUstDatum, *edUstDatumNeu;
    // The code typed, or chosen in the list of the tax office's nation and the movement's VAT kind.
    TMkSpeedEdit *edUVADetailAlt, *edUVADetailNeu;
    QCheckBox* cbKammerumlagebereit;
    QPushButton *nbOK, *nbAbbrechen;

private:
    // Whether the movement lies on a G/L account with VAT collective accounts: only then the
    // chosen method is kept in the form profile.
    bool MitProfil() const;
    void ProfilLaden();
    void ProfilSpeichern();
    void DetailAnzeigen(QLineEdit* ed, int32_t detailID);
    void DetailAuswahl(TMkSpeedEdit* ed);

    QString fNationCode;
};
