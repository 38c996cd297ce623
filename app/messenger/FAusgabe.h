#pragma once
// The editors of one output setting of mass sending: the frame that shows and writes back an
// output record (which controls apply follows its level, medium and list), and the dialog
// "Ausgabe" around it.

#include "base/forms/FBaseDetail.h"
#include "datamodel/records/LiesID.h"

#include <QtWidgets/QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAusgabe;
class TDivDruckerMgrList;
class TMkSpeedEdit;


// The name of an output medium (with its code before it); empty for none.
QString AusgabemediumText(int32_t id, bool mitCode);

class TFormularFormelHlp;

class TfrmAusgabe : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAusgabe(QWidget* parent = nullptr);
    ~TfrmAusgabe() override;

    // Copies the record into the frame's own data record.
    void SetFormAusgabe(TAusgabe& a);
    TAusgabe* GetFormAusgabe() const { return fDaten.get(); }
    // Shows the data record.
    void Refresh();
    // Writes the controls back into the data record.
    void Restore();

    // The output medium by its code (editable only in an address's own setting), its name
    // beside it; F4 lists the media.
    QLineEdit* edAusgabemedium;
    QLabel* lbAusgabemedium;
    QLineEdit* edBezeichnung;
    // The form by its code among the list's forms without language, its variant beside it; F4
    // lists them.
    QLineEdit* edFormular;
    QLabel* lbFormular;
    QLineEdit* edFormularFormel;
    // "...": the formula in the formula editor.
    QPushButton* nbFormularFormel;
    QRadioButton* rbDrucker;
    QRadioButton* rbFax;
    QRadioButton* rbEMail;
    QRadioButton* rbDatei;
    QWidget* pnDrucker;
    // The printer among the installed ones, the bins among the printer's (F4 lists them), "X"
    // removes a printer whose driver is gone.
    TMkSpeedEdit* edDrucker;
    TMkSpeedEdit* edSchacht1;
    TMkSpeedEdit* edSchachtFolge;
    QPushButton* nbDruckerLoeschen;
    QCheckBox* cbEinzelnAusgeben;
    QCheckBox* cbSMTP;
    QLabel* lbSMTPName;
    QLineEdit* edSMTPName;
    QLabel* lbSMTPEMail;
    QLineEdit* edSMTPEMail;
    QLabel* lbSMTPBCC;
    QLineEdit* edSMTPBCC;
    QLabel* lbDateiname;
    QLineEdit* edDateiname;
    // "...": the folder of the file name, chosen in a folder dialog.
    QPushButton* nbDateiname;
    QRadioButton* rbText;
    QRadioButton* rbPDF;
    QLabel* lbPDFVerschl;
    QCheckBox* cbAlle;
    QCheckBox* cbKeine;
    QCheckBox* cbVorschlag;
    QCheckBox* cbBriefkopf;
    QCheckBox* cbBrieffuss;
    QCheckBox* cbNichtGemahnte;
    QCheckBox* cbZahlschein;
    QCheckBox* cbArchivBelege;
    QPushButton* nbTexte;

private:
    void zustaende();
    void smtpGeklickt();
    QString standardDateiname() const;
    void ordnerWaehlen();
    void formelBearbeiten();
    void mediumWaehlen();
    void mediumGetippt();
    void mediumZeigen();
    void formularWaehlen();
    void formularGetippt();
    void formularZeigen();
    std::unique_ptr<TAusgabe> fDaten;
    std::unique_ptr<TFormularFormelHlp> Fhlp;
    std::unique_ptr<TDivDruckerMgrList> Fddm;
    bool fLaedt = false;
};

class TfmAusgabeD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAusgabeD(QWidget* owner = nullptr);
    void DoLoad() override { }
    void DoSave() override;
    void DoOk() override;

    TfrmAusgabe* frmAusgabe;
    QPushButton* nbOk;
    QPushButton* nbCancel;
};
