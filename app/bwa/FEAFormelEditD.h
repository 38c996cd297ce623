#pragma once
// The editor of the structures built from formulas: the client's formula collection
// ("Formelsammlung") and the form layouts of key-figure evaluations ("Formularlayout"). The
// structure is a tree of lines with the value each line has in the current fiscal year; beside
// it the panel of the selected line: its data kind, formulas, references, levels and row format,
// and the structure's evaluation permissions. Formulas are stored with the lines' identifiers
// and shown and edited with their matchcodes.

#include "app/structureeditors/EAGldBaumModell.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldNamensliste.h"
#include "app/structures/EAGldSaldoAbfrage.h"

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBaseDetail.h"

#include <QtCore/QHash>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TCVirtualStringTree;

// The formula as the user reads it: the lines' identifiers replaced by their names.
QString EAGldIdentifierZuNamen(const QString& formel, const TEAGldNamensliste& liste);

class TfmEAFormelEditD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAFormelEditD(QWidget* owner = nullptr);
    ~TfmEAFormelEditD() override;

    // The structure to edit: its kind (4 or 5) and code (ignored for a new one).
    void SetSchluessel(TEAGliederungArt art, int32_t code)
    {
        FArt_NR = art;
        fCode = code;
    }
    // Told after every save (the browse it was opened from refreshes).
    std::function<void()> NachSpeichern;

    TEAGliederungArt Art() const { return FArt_NR; }
    bool IstFormelsammlung() const { return FArt_NR == gtFormeln; }
    TEAGliederungEx* EAGliederung() const { return FEAGliederung.get(); }
    // The lines selected in the tree, in tree order.
    std::vector<TEAGliederungEx*> Markierte() const;
    TEAGliederungEx* Markierte1() const;
    void Markieren(TEAGliederungEx* zeile);
    // Protected by an E1a code: only the internal administrator changes the sums.
    bool Geschuetzt() const;
    // The amount column of a line.
    QString BetragText(TEAGliederungEx* zeile) const;

    void Load() override;
    void Save() override;
    void DoOk() override;
    void DoCancel() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    // The tree's commands.
    void NeuerEintrag();
    void EintragLoeschen();
    void EintragUmbenennen();
    QString LoeschenText() const;
    void InDieZwischenablage();
    // "Auswertungen": saved, then the evaluations of the structure in a modal list.
    void AuswertungenZeigen();
    // The template store: "als Vorbild" stores the saved structure (with its evaluations) as
    // template, and the button reads "ist Vorbild" while it is one; the zbw file commands write
    // the saved structure to a file and merge a file's structure of the same kind into the tree.
    bool IstVorbild() const;
    void AlsVorbild();
    void InDateiSpeichern();
    void AusDateiLaden();
    // Builds the balance query of the chosen data source and recomputes every value.
    void SaldenNeu();
    bool DropErlaubt(const TEAGldDrop& d) const;
    void Drop(const TEAGldDrop& d);

    // The line panel.
    void PanelAktualisieren();
    void DatenartGeklickt(QRadioButton* rb);
    void FormelBearbeiten(int welche);
    void TextBearbeiten();
    void GldReferenzExit();
    // The "..." buttons: the structure list of the reference's kind, the list of the row formats.
    void GldReferenzWaehlen();
    void FormatierungWaehlen();
    void SubZeileWaehlen();
    void BasisOderExtZeileWaehlen();
    void LevelArt1Geaendert(int eintrag);
    void LevelArt2Geaendert(int eintrag);
    void ErlaubnisGeklickt(QCheckBox* box);
    void FormatierungExit();

    TCVirtualStringTree* vtvGliederung = nullptr;
    TEAGldBaumModell* fModell = nullptr;
    QRadioButton *rbSachkontosalden = nullptr, *rbKoresalden = nullptr;
    QPushButton *nbExport = nullptr, *nbAuswertungen = nullptr, *nbOk = nullptr, *nbCancel = nullptr;
    QMenu* pmCommand = nullptr;
    QAction *miNeueSumme = nullptr, *miSummelschen = nullptr, *miSummeumbenennen = nullptr, *miindieZwischenablage = nullptr;
    QAction *miVorbildzuruecksetzen = nullptr, *miAnderesVorbildauswaehlen = nullptr, *mialleAenderungenaufVorbildzuruecksetzen = nullptr;
    QAction *miinDateiSpeichern = nullptr, *miausDateiLaden = nullptr, *miSpeichern = nullptr, *miAbbrechen = nullptr;

    // Panel.
    QLineEdit* edBezeichnungText = nullptr;
    QGroupBox* gbDatenart = nullptr;
    QRadioButton *rbFormel = nullptr, *rbGuv = nullptr, *rbBilanz = nullptr, *rbKonten = nullptr, *rbText = nullptr, *rbBasis = nullptr,
                 *rbKoart = nullptr, *rbKoartGld = nullptr, *rbExtFormel = nullptr, *rbKennzahlen = nullptr, *rbSaGuVGld = nullptr,
                 *rbSaBilanzGld = nullptr;
    QStackedWidget* pcOben = nullptr;
    QWidget *tsCode = nullptr, *tsFormel = nullptr, *tsGuV = nullptr, *tsKonten = nullptr, *tsText = nullptr, *tsBasis = nullptr,
            *tsExtFormel = nullptr;
    QLineEdit *edCode = nullptr, *edGuV = nullptr, *edSubGuV = nullptr, *edVon = nullptr, *edBis = nullptr, *edBasis = nullptr,
              *edExtFormel = nullptr;
    QLabel* lbGuV = nullptr;
    QPushButton *nbSubGuV = nullptr, *nbBasis = nullptr, *nbExtFormel = nullptr, *nbGuV = nullptr, *nbFormatierung = nullptr;
    QCheckBox* cbTextFilter = nullptr;
    QPlainTextEdit* meFormel = nullptr;
    QPushButton *nbFormel = nullptr, *nbFormel2 = nullptr, *nbBezFormel = nullptr, *nbEditText = nullptr;
    QCheckBox* cbZwischensumme = nullptr;
    QLabel* lbFormatierung = nullptr;
    QLineEdit* edFormatierung = nullptr;
    QLabel* lbFormatierungText = nullptr;
    QStackedWidget* pcUnten = nullptr;
    QWidget *tsLevel = nullptr, *tsUntenFormel = nullptr;
    QPlainTextEdit* meUntenFormel = nullptr;
    QComboBox *cxExtDatenLevelArt1 = nullptr, *cxExtDatenLevelArt2 = nullptr;
    QSpinBox *edExtDatenLevel1 = nullptr, *edExtDatenLevel2 = nullptr;
    QCheckBox *cbIgnoreDavon = nullptr, *cbSachkontoErlaubt = nullptr, *cbKoreErlaubt = nullptr;

protected:
    void customEvent(QEvent* e) override;

private:
    QVariant daten(TEAGliederungEx* z, int spalte, int rolle) const;
    std::vector<TEAGliederungEx*> kinder(TEAGliederungEx* z) const;
    bool ziehbar(const TEAGliederungEx* z) const;
    void baumNeu();
    void werteBerechnen();
    void laden();
    bool neuAnlegen();
    void erlaubnisZeigen();
    TEAGliederungEx* formelsammlung();
    const TEAGldNamensliste& namen();
    void namenVergessen();
    void ExportButtonAktualisieren();
    QString DateiVorschlag() const;
    TEAGliederungArt referenzArt() const;

    std::unique_ptr<TEAGliederungEx> FEAGliederung;
    std::unique_ptr<TEAGliederungEx> FEAFormelsammlung;
    std::unique_ptr<TEAGldSaldoAbfrage> fAbfrage;
    std::unique_ptr<TSaldoCacheCfgWithEAGld> FEAGldSaldoCache;
    std::optional<TEAGldNamensliste> fNamen;
    QHash<const TEAGliederungEx*, QString> fWerte;
    TEAGliederungArt FArt_NR = gtFormeln;
    int32_t fCode = 1;
    int32_t OrigDetailMode = -1;
    bool FSaveOnLoad = false;
    bool FExportmitAuswertungen = true;
    int CloseQuerryOverride = 0;
    int AntirekursRefresh = 0;
    int lockInitState = 0;
    bool fBaumLeer = true;
};

// The structure browses of the formula collections and of the form layouts: the roots of one
// kind, "Neu", "Ändern" and "Löschen" open the editor or delete the whole structure.
class TfmEAFormelGliederungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmEAFormelGliederungB(TEAGliederungArt art, QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmEAFormelEditD>(); }
    void SetupDetailForm() override;
    void New() override;
    void Delete() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    QString GetPrintCaption() override;
    TEAGliederungArt Art() const { return fArt; }

private:
    TEAGliederungArt fArt;
};

class TfmEAFormelnB : public TfmEAFormelGliederungB {
    Q_OBJECT
public:
    explicit TfmEAFormelnB(QWidget* owner = nullptr);
};

class TfmEAAuswertungB : public TfmEAFormelGliederungB {
    Q_OBJECT
public:
    explicit TfmEAAuswertungB(QWidget* owner = nullptr);
};
