#pragma once
// The editor of a key-figure, P&L, balance-sheet or cost-type structure ("Gliederung"): the
// structure on the left, the basis structure and the base key figures on the right. Lines dragged
// from the right become link lines that pull the value of their base line into the sum; every
// line shows its value of the current fiscal year, numbered by a row format set. The commands of
// the tree build the structure in memory; nothing is stored before the structure is saved.

#include "app/structureeditors/FEAGliederungBasisD.h"

#include "base/controls/FCustBrowse.h"

#include <QtCore/QSet>

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TEAFormatMgr;
class TKontoselector;
class TMkSpeedEdit;

// The lines copied by "in Zwischenablage kopieren", kept for every editor of the process.
QString& EAGldInterneZwischenablage();

class TfmEAGliederungEditD : public TfmEAGliederungBasisD {
    Q_OBJECT
public:
    explicit TfmEAGliederungEditD(QWidget* owner = nullptr);
    ~TfmEAGliederungEditD() override;

    // Set by the list before it shows the form (besides the root record and the kind): the
    // cost-accounting variant.
    bool NurKore = false;
    // The base key figures are not used: other kinds, key-figure structure 1 itself, or none yet.
    bool KeineFormelsammlung = true;
    // The code of the row format set whose numbering the tree shows.
    int MyFormatCode() const { return fMyFormatCode; }
    void SetMyFormatCode(int code);
    void Load() override;
    void Save() override;
    void FormShow() override;
    bool VorSpeichernPruefen() override;
    bool SchliessenFragen() override;

    TEAGliederungEx* BasisStruktur() const;
    TEAGliederungEx* BasisKennzahlen() const;
    // The formula collection (number 1), without formulas as KeineFormelsammlung says; a key
    // figure takes its basis and base key figures from it.
    TEAGliederungEx* Formelsammlung();
    // A structure bound to a tax form refuses every change (internal administrators excepted).
    bool Gesperrt() const;
    void SperrePruefen(const QString& befehl) const;
    bool IstKore() const;
    // The values come from cost accounting: the cost-accounting lists' structures and the
    // cost-type structures; the basis then shows and counts its cost types.
    bool KoreDaten() const { return NurKore || Art_Nr == int(gtKoart); }
    TSCKoreOderSachkonto SaldoDatenart() const override;
    bool IstLink(const TEAGliederungEx* z) const { return z && z->ExterneGliederung(); }

    // What a line shows: its value (a text result counts 0), the cells of the three columns.
    double Wert(TEAGliederungEx* z, QString* text = nullptr) const;
    QString WertText(TEAGliederungEx* z) const;
    QString SummenText(TEAGliederungEx* z, bool bearbeiten = false) const;
    QString InfoText(TEAGliederungEx* z) const;
    QString NummerText(TEAGliederungEx* z) const;
    // The image and colour of a base line by how it is assigned in the edited structure.
    int BasisBild(const TEAGliederungEx* z) const;
    QColor BasisFarbe(const TEAGliederungEx* z) const;
    static bool IrgendwieZugeordnet(const TEAGliederungEx* z);

    // The commands of the tree.
    void NeueSumme() override;
    void SummeLoeschen() override { Loeschen(false); }
    void Loeschen(bool mitUntersummen);
    void Aendern() override;
    void BezeichnungBerechnen();
    void RichtigeSummeErstellen();
    void InKontozuordnungSuchen();
    void InZwischenablageKopieren();
    void AusZwischenablageEinfuegen();
    void AutoMatchcodeAlle();
    void AufwandErtrag();
    // "Suchen" in a base tree and a double-click on a base line: the link line in the edited tree.
    void SuchenInBasis(QTreeView* basis, bool weiter);
    void KontoGesucht(int32_t kontoID);
    void KoartGesucht(int32_t koartID);
    // The sum of a found data line of the basis selected in its tree; false for none.
    bool DatenzeileZeigen(TEAGliederungEx* zeile);

    // The line panel of key-figure structures.
    void PanelFuellen();
    void BatchFunktionGeaendert();
    void LevelGeklickt(TExtDatenLevelArt art);
    void FormelBearbeiten();
    void InfotextBearbeiten();

    bool DropErlaubt(const TEAGldDrop& d) const override;
    void Drop(const TEAGldDrop& d) override;
    bool Ziehbar(TEAGliederungEx* z) const override;
    bool Editierbar(TEAGliederungEx* z) const override;

    QTabWidget* pcRechts = nullptr;
    QWidget *tsBasisgliederung = nullptr, *tsBasisKennzahlen = nullptr;
    TCVirtualStringTree* vtvBaseGliederung = nullptr;
    TCVirtualStringTree* vtvBasisKennzGliederung = nullptr;
    TEAGldBaumModell* fBasisModell = nullptr;
    TEAGldBaumModell* fKennzModell = nullptr;
    QWidget* pnBatchFunction = nullptr;
    QCheckBox* cbVorzeichenverkehrt = nullptr;
    QComboBox* cxBatchFunction = nullptr;
    QPushButton* nbFormel = nullptr;
    QRadioButton *rbKeineUntersummen = nullptr, *rbAlleUntersummen = nullptr, *rbNurUntersummen = nullptr, *rbNurKonten = nullptr;
    QCheckBox* cbProzentsatz = nullptr;
    QPushButton* nbInfoText = nullptr;
    QLabel* lbNurKoreInfo = nullptr;
    QLabel* lbKontoSuchen = nullptr;
    QLabel* lbKontoKlasse = nullptr;
    QLineEdit* edKontoKlasse = nullptr;
    TMkSpeedEdit* edKontoSuchen = nullptr;
    TMkSpeedEdit* edKoreSuchen = nullptr;
    TKontoselector* ks = nullptr;
    QLineEdit* edFormat = nullptr;
    QCheckBox *cbMitNummerierung = nullptr, *cbMitFormatLevel = nullptr, *cbInfoSpalte = nullptr, *cbKontoVisible = nullptr;
    QMenu* pmCommandBasis = nullptr;
    QAction *miSuchenBasis = nullptr, *miSuchenKennz = nullptr;
    QAction *miSummemitallenUntersummenlschen1 = nullptr, *miBezeichnungberechnen = nullptr, *miRichtigeSummeerstellen = nullptr,
            *miinKontozuordnungsuchen = nullptr, *inZwischenablagekopieren1 = nullptr, *miausZwischenablageholen = nullptr,
            *miAufwandErtrag = nullptr;

protected:
    QVariant linksDaten(TEAGliederungEx* z, int spalte, int rolle) const override;
    std::vector<TEAGliederungEx*> linksKinder(TEAGliederungEx* z) const override;
    // The structure editor shows its lines as they are, without replacement nodes.
    bool linksErsatz(TEAGliederungEx*) const override { return false; }
    void MenueVorbereiten() override;
    void ClearTrees() override;
    void SelectInRightTrees(TEAGliederungEx* zeile) override;
    void RefreshRightTrees() override;
    bool IsRightTree(const QTreeView* view) const override;
    QTreeView* RightTreeFor(const TEAGliederungEx* zeile) const override;
    void ClearRightTrees() override;
    void SaveLayout(QStringList& liste) const override;
    void LoadLayout(const QHash<QString, QString>& werte) override;

private:
    TCVirtualStringTree* basisBaum(const char* name, TEAGldBaumModell*& modell, bool kennzahlen);
    QVariant basisDaten(TEAGliederungEx* z, int spalte, int rolle) const;
    TEAFormatMgr* format() const;
    void formelnFuerBasis() const;
    // The identifiers of formulas back to the lines' matchcodes.
    const QHash<QString, QString>& rueckNamen() const;
    void neuAnzeigen();
    void Geaendert(const std::function<void()>& aenderung);
    TEAGliederungEx* einzigeZeile(int32_t meldung, const QString& befehl) const;

    int fMyFormatCode = 1;
    mutable std::unique_ptr<TEAFormatMgr> fMyFormat;
    mutable bool fFormatGesucht = false;
    std::unique_ptr<TEAGliederungEx> fFormelsammlung;
    mutable std::unique_ptr<TSaldoCacheCfgWithEAGld> fBasisFormeln, fKennzFormeln;
    mutable const TEAGldSaldoAbfrage* fBasisFormelnFuer = nullptr;
    mutable std::optional<QHash<QString, QString>> fRueckNamen;
    bool fSaveOnLoad = false;
    bool fRechtsLeer = true;
    int AntirekursRefresh = 0;
    int fInfoBreite = 150;
};

// The lists of report structures of one kind; they open the structure editor for a structure.
class TfmBaseEAGliederungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    TfmBaseEAGliederungB(QWidget* owner, TEAGliederungArt art, bool nurKore);
    TFormClass GetDetailClass() override;
    int ShowDetail(TDetailMode mode) override;
    void SetupDetailForm() override;
    void New() override;
    void Delete() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    QString GetPrintCaption() override;

    TEAGliederungArt Art() const { return fArt; }
    bool NurKore() const { return fNurKore; }
    // Every structure list: its print's form variant is its caption without blanks, and it is
    // ordered by kind and number only.
    static QString DruckTitel(const QString& caption);
    static void NurNummernIndex(int keyNo, bool& skip, bool& isDefault);
    // A typed number in a look-up edit of a list of that kind: the key of the structure's root.
    static void SchnellwahlSchluessel(TEAGliederungArt art, const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer);
    // Restricts the list to the structures of the comma-separated numbers (empty: all).
    void SetCodeFilter(const QString& codes);
    const QString& CodeFilter() const { return fCodeFilter; }

private:
    TEAGliederungArt fArt;
    bool fNurKore;
    QString fCodeFilter;
    QSet<int32_t> fCodes;
};

// The list of the basis structure: the look-up of the structure prints that print the basis.
class TfmKontozuordnungB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmKontozuordnungB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtBasis, false) { }
};
class TfmEAGliederungKennzB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungKennzB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtKennzahlen, false) { }

protected:
    TfmEAGliederungKennzB(QWidget* owner, bool nurKore) : TfmBaseEAGliederungB(owner, gtKennzahlen, nurKore) { }
};
class TfmEAGliederungKennzNurKoreB : public TfmEAGliederungKennzB {
    Q_OBJECT
public:
    explicit TfmEAGliederungKennzNurKoreB(QWidget* owner = nullptr) : TfmEAGliederungKennzB(owner, true) { }
};
class TfmEAGliederungGuVB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungGuVB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtGuV, false) { }
};
class TfmEAGliederungGuVKoreB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungGuVKoreB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtGuV, true) { }
};
class TfmEAGliederungBilanzB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungBilanzB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtBilanz, false) { }
};
class TfmEAGliederungKoartB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungKoartB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtKoart, false) { }
};
// The lists of the sum-cost-centre, sum-cost-object and sum-profit-centre structures, as the
// cost tools' look-ups of a structure number.
class TfmEASummenKostenstellenB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEASummenKostenstellenB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtSuKst, false) { }
};
class TfmEASummenKostentraegerB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEASummenKostentraegerB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtSuKtr, false) { }
};
class TfmEASummenProfitcenterB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEASummenProfitcenterB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtSuPrf, false) { }
};
class TfmEAGliederungSaGuVB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungSaGuVB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtSaGuV, false) { }
};
class TfmEAGliederungSaBilanzB : public TfmBaseEAGliederungB {
    Q_OBJECT
public:
    explicit TfmEAGliederungSaBilanzB(QWidget* owner = nullptr) : TfmBaseEAGliederungB(owner, gtSaBilanz, false) { }
};
