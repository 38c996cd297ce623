#pragma once
// The evaluation result window "Reporting/Ausdruck": the user picks an
// evaluation, sets the current period (the comparison years follow), the engine
// computes it and the tree shows it.

#include "base/forms/FBase.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class TEAGldAuswSpalteEx;

class QCheckBox;
class TPropCollector;
class QLabel;
class QPushButton;
class TDateEdit;
class TEAGldAuswResultMgr;
class TfrmEAGldAuswResultTree;

class TfmEAGldAuswResult : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEAGldAuswResult(QWidget* owner = nullptr);
    ~TfmEAGldAuswResult() override;

    // The open window, brought to the front instead of opening a second one.
    static QPointer<TfmEAGldAuswResult>& Aktuell();
    static TfmEAGldAuswResult* Oeffnen(QWidget* owner);
    // What a command of a later part answers.
    static std::function<void(const QString&)>& NichtVerfuegbar();

    // "...": the evaluation browse; true when one was chosen and computed.
    bool nbSelectClick();
    // "Auswahl": the selection dialog on a copy of the selection; true when one was chosen and
    // computed.
    bool nbAuswahlClick();
    // The row data selection in the column dialog; the result follows it.
    void nbDatenauswahlClick();
    // Computes the chosen evaluation (with a key-figure compilation over its columns when one is
    // given) anew and shows it.
    void Auswerten(int32_t auswertungID, int32_t kennzID = 0, bool auswahlFilter = false, bool filterAktiv = false);
    int32_t KennzahlenID() const { return fKennzID; }
    // The period check after the to-date edit was left (sender) or called from
    // within.
    void edAktBJBisExit(bool sender);
    void edAktBJVonExit();
    void ButtonsEinstellen();
    // "Drucken": the result on list 108 through the print dialog; true when it was printed.
    bool nbDruckClick();
    // "Export": the result as a workbook in the export folder's "BWA", opened afterwards.
    void nbExcelExportClick();
    // "RP" with the client's number and the page headings, without characters a file name
    // cannot hold.
    QString ExportDateiName() const;
    TEAGldAuswResultMgr& Mgr() { return *fMgr; }
    int32_t AuswertungID() const { return fAuswertungID; }

    TDateEdit *edAktBJVon = nullptr, *edAktBJBis = nullptr, *edVJ1Von = nullptr, *edVJ1Bis = nullptr, *edVJ2Von = nullptr, *edVJ2Bis = nullptr,
              *edNJVon = nullptr, *edNJBis = nullptr;
    QCheckBox *cbKalenderjahr = nullptr, *cbVonDatum = nullptr, *cbFilter = nullptr, *cbDummySumme = nullptr,
              *cbBezeichnungDrucken = nullptr, *cbDruckfilter = nullptr, *cbFormatLevel = nullptr;
    QPushButton *nbSelect = nullptr, *nbAuswahl = nullptr, *nbDatenauswahl = nullptr, *nbDruck = nullptr, *nbExcelExport = nullptr,
                *nbFormatSpeichern = nullptr, *nbOk = nullptr;
    QLabel* lbAuswertung = nullptr;
    TfrmEAGldAuswResultTree* frmEAGldAuswResultTree = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void neuBerechnen();
    std::unique_ptr<TEAGldAuswResultMgr> fMgr;
    // The user's profile "BWAReport": whether the description prints, the description width.
    std::unique_ptr<TPropCollector> pcAll;
    int32_t fAuswertungID = 0, fKennzID = 0;
    // The row data selection chosen here; none until one is chosen.
    std::unique_ptr<TEAGldAuswSpalteEx> fOrigZeilenDaten;
    bool fFilterAktiv = false;
    int32_t fDruckFormularID = 0;
    QString fEnterText;
    bool fVonHasChanged = false;
    int fAntirekurs = 0;
};
