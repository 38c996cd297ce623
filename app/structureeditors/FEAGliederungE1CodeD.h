#pragma once
// The settings of one sum line ("Einstellungen Summe"): codes, numbering and format level, the
// account classes, the sub-total flags, the term class and the names and matchcodes of its two
// sides. Beside each setting a small panel tells whether it still equals the template (green),
// differs (red) or the line has no template (olive); a double-click puts the template's value
// back. The dialog writes into the line in memory only; the editor stores the structure.

#include "app/structures/EAGliederungEx.h"

#include "base/forms/FBaseDetail.h"

#include <vector>

class QToolButton;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmEAGliederungE1CodeD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAGliederungE1CodeD(QWidget* owner = nullptr);

    void SetEAGliederung(TEAGliederungEx* zeile) { FEAGliederung = zeile; }
    TEAGliederungEx* EAGliederung() const { return FEAGliederung; }
    // The replacement partner and the "davon" line chosen in the dialog; none when there is none.
    TEAGliederungEx* Ersatzgliederung() const { return FErsatzgliederung; }
    TEAGliederungEx* DavonVon() const { return FDavonVon; }
    // The choosers behind the fields' select buttons (and F4 in the fields).
    void ErsatzgliederungWaehlen();
    void DavonVonWaehlen();

    void Load() override;
    void Save() override;
    void DoOk() override;

    // The panel's colour: 0 olive (no template), 1 green (equal), 2 red (changed).
    static int PanelZustand(const QLabel* panel);
    void Wiederherstellen(QLabel* panel);
    void AenderungenAnzeigen();
    void SeiteGewaehlt();
    void FormatLevelGeaendert();

    QLineEdit* edE1Code;
    QLineEdit* edBMDCode;
    QLineEdit* edNummerierung;
    QLineEdit* edFormatLevel;
    QLabel* lbDesignFormatLevel;
    QLineEdit* edErsatzgliederung;
    QToolButton* nbErsatzgliederung;
    QCheckBox* cbErsatzGldSummeVerwenden;
    QLineEdit* edDavonVon;
    QToolButton* nbDavonVon;
    QRadioButton *rbAlle, *rbAktiv, *rbPassiv, *rbAufwand, *rbErtrag;
    QLineEdit* edKontoklasseVon;
    QLineEdit* edKontoklasseBis;
    QCheckBox* cbZwischensumme;
    QCheckBox* cbZwSummeLevelBeibehalten;
    QComboBox* edFristigkeit;
    QWidget* pnPosNeg;
    QRadioButton *rbPositiv, *rbNegativ, *rbPosOderNeg;
    QWidget* pnPositivTexte;
    QWidget* pnNegativTexte;
    QLabel* lbMatchcode;
    QLabel* lbBezeichnung;
    QLabel* lbNegativMatchcode;
    QLabel* lbNegativBezeichnung;
    QLineEdit* edPreMatchcode;
    QLineEdit* edMatchcode;
    QLineEdit* edBezeichnung;
    QLineEdit* edPreNegativMatchcode;
    QLineEdit* edNegativMatchcode;
    QLineEdit* edNegativBezeichnung;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QLabel *pnE1CodeChanged, *pnBMDCodeChanged, *pnNummerierungChanged, *pnFormatLevelChanged, *pnErsatzgliederungChanged,
        *pnErsatzGldSummeVerwendenChanged, *pnDavonVonChanged, *pnKontoklassechanged, *pnZwischensummeChanged,
        *pnFristigkeitChanged, *pnMatchcodeChanged, *pnBezeichnungChanged, *pnNegativMatchcodeChanged,
        *pnNegativBezeichnungChanged, *pnPosOderNegChanged;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* panel(const char* name);
    QString vorlage(TEABaseChange was) const;
    const TEAGliederungEx* vorlageZeile() const;
    void setzePanel(QLabel* p, bool gleich);
    QString generiere(const QString& text, bool trim, bool positiv);
    void nameGetippt(bool positiv);
    void matchcodeVerlassen(bool positiv);
    void setzeMatchcode(bool positiv, const QString& mc);

    TEAGliederungEx* FEAGliederung = nullptr;
    TEAGliederungEx* FDavonVon = nullptr;
    TEAGliederungEx* FErsatzgliederung = nullptr;
    void ersatzZeigen();
    int AntirekursRefresh = 0;
    QString EnterText;
    std::vector<QLabel*> fPanels;
};
