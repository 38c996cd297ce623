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

    QLabel* lbAusgabemedium;
    QLineEdit* edBezeichnung;
    QLabel* lbFormular;
    QLineEdit* edFormularFormel;
    // "...": the formula in the formula editor.
    QPushButton* nbFormularFormel;
    QRadioButton* rbDrucker;
    QRadioButton* rbFax;
    QRadioButton* rbEMail;
    QRadioButton* rbDatei;
    QWidget* pnDrucker;
    QLineEdit* edDrucker;
    QLineEdit* edSchacht1;
    QLineEdit* edSchachtFolge;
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
    std::unique_ptr<TAusgabe> fDaten;
    std::unique_ptr<TFormularFormelHlp> Fhlp;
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
