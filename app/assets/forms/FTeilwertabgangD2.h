#pragma once
// The dialog of one partial or total disposal of an asset's category. With a manager it edits
// the disposal in memory (the asset's window writes it later); with FDoNotSave it only collects
// the data of a disposal that the caller applies to several assets.

#include "app/assets/AfaManager.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMkDateEdit;
class TBetragEingabeComp;
class TCustomNumericEdit;
class TMkNumericEdit;

class TfmTeilwertabgangD2 : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmTeilwertabgangD2(QWidget* owner = nullptr);
    ~TfmTeilwertabgangD2() override;

    void Load() override;
    void Save() override;
    void FormShow() override;

    // The disposal edited, or none; freed with the dialog while fFreeMgr is set.
    TAfaTeilwertabgangMgr* fFuerAfaTeilwertabgangMgr = nullptr;
    bool fFreeMgr = false;
    bool FDoNotSave = false;
    bool FMitErloes = false;
    bool FNurErloes = false;
    // The record as entered (also the result of a dialog with FDoNotSave).
    TTeilwertAbgang* Record() const { return fRecord.get(); }

    QLineEdit *edCode = nullptr, *edBezeichnung = nullptr;
    TMkDateEdit* edDatum = nullptr;
    QRadioButton *rbVerkauf = nullptr, *rbSchrott = nullptr, *rbHoehereGewalt = nullptr;
    QRadioButton *rbSteuerwirksam = nullptr, *rbSteuerneutral = nullptr;
    QRadioButton *rbTotalabgang = nullptr, *rbTeilwertabgang = nullptr;
    // The amount and the proceeds in the client's currencies; beBetrag and beErloes are their lines.
    TBetragEingabeComp *bkBetrag = nullptr, *bkErloes = nullptr;
    TCustomNumericEdit *beBetrag = nullptr, *beErloes = nullptr;
    TMkNumericEdit* beGesamtbetrag = nullptr;
    QCheckBox *cbSubventionAbgang = nullptr, *cbOhneAbschreibung = nullptr, *cbAlleKateg = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr, *nbDelete = nullptr;

private:
    void anzeigen();
    void zurueckschreiben(TTeilwertAbgang& r);
    void gesamtwertAktualisieren();
    void abgangsartGeklickt();
    void loeschen();

    std::unique_ptr<TTeilwertAbgang> fRecord;
    int32_t codeVorher = -1;
    int refreshAntirekurs = 0;
    TAfaAnlagegutMgrDataMode origMode = dmInsert;
};
