#pragma once
// The evaluation result window "Reporting/Ausdruck": the user picks an
// evaluation, sets the current period (the comparison years follow), the engine
// computes it and the tree shows it.

#include "base/forms/FBase.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class TEAFormatMgr;
class TEAGldAuswertung;
class TEAGldAuswSpalteEx;

class QAction;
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
    // "Vorschau" (hidden, as the button is in the delivered window): the workbook in a temporary
    // file; answers its name.
    QString nbExcelOLEClick();
    // "RP" with the client's number and the page headings, without characters a file name
    // cannot hold.
    QString ExportDateiName() const;
    // The format editor on a working copy of the set, opened at the level, with or without the
    // set's code, bound to a result line (empty: none); true when it ended with OK and the copy
    // went back into the set.
    static bool FormatBearbeiten(TEAFormatMgr& set, int level, bool ohneCode, const QString& resultGUID);
    // The header menu's "Formatvorlage bearbeiten..." and "Benutzerdef. Format bearbeiten..." on
    // the column clicked last (the description column for the description's header).
    void SpaltenFormatvorlageBearbeiten();
    void SpaltenCustomFormatBearbeiten();
    // The line menu's "Formatvorlage bearbeiten..." and "Format (Auswertung) bearbeiten..." on
    // the current line.
    void ZeilenFormatvorlageBearbeiten();
    void ZeilenCustomFormatBearbeiten();
    // "Ausw. Format. Speichern": the evaluation's own formats are stored.
    void nbFormatSpeichernClick();
    TEAGldAuswResultMgr& Mgr() { return *fMgr; }
    int32_t AuswertungID() const { return fAuswertungID; }

    TDateEdit *edAktBJVon = nullptr, *edAktBJBis = nullptr, *edVJ1Von = nullptr, *edVJ1Bis = nullptr, *edVJ2Von = nullptr, *edVJ2Bis = nullptr,
              *edNJVon = nullptr, *edNJBis = nullptr;
    QCheckBox *cbKalenderjahr = nullptr, *cbVonDatum = nullptr, *cbFilter = nullptr, *cbDummySumme = nullptr,
              *cbBezeichnungDrucken = nullptr, *cbDruckfilter = nullptr, *cbFormatLevel = nullptr;
    QPushButton *nbSelect = nullptr, *nbAuswahl = nullptr, *nbDatenauswahl = nullptr, *nbDruck = nullptr, *nbExcelExport = nullptr,
                *nbFormatSpeichern = nullptr, *nbOk = nullptr, *nbExcelOLE = nullptr, *nbJahresabschluss = nullptr;
    QAction *miFormatvorlage = nullptr, *miCustomFormat = nullptr, *miZeileFormatvorlage = nullptr, *miZeileFormat = nullptr;
    QLabel* lbAuswertung = nullptr;
    TfrmEAGldAuswResultTree* frmEAGldAuswResultTree = nullptr;
    // Names the accounts that no line of the evaluated structures takes, so the result is not
    // read as complete; hidden while there are none.
    QLabel* lbOhneZeile = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void neuBerechnen();
    // The column of the last header click as the engine counts them; the description column
    // for its own header, -1 for none.
    int geklickteSpalte() const;
    // After an edit that ended with OK: the formats are read anew, computed again only when
    // the conditions changed.
    void nachFormatAenderung(const QString& bedingungenVorher, TEAFormatMgr& set);
    // A stored template set after its editor accepted a change; one following a delivered
    // template stays as delivered.
    static void vorlageSpeichern(TEAFormatMgr& vorlage);
    // The evaluation's record: its template and where its columns come from.
    bool auswertungLesen(TEAGldAuswertung& a) const;
    bool auswertungVonVorbild() const;
    bool spaltenAusAndererAuswertung() const;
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
