#pragma once
// The small code tables of the client: one detail and one browse, configured by a description of
// the table (record class, captions, fields, columns, code proposal, halves, renumbering,
// foreign-language texts). Each table only names its description in a thin class, so that rights,
// profiles, lookups and the main window's windows can tell the tables apart.

#include "app/masterdata/FBaseStamm.h"

#include <functional>
#include <vector>

class QLabel;

enum TCodeFeldArt : uint8_t { cfText, cfGross, cfZahl, cfCheck, cfDatum, cfBetrag };

struct TCodeFeld {
    const char* feld;     // field of the record
    const char* caption;  // label (check boxes: their own caption)
    int laenge;           // characters, or digits of a number
    TCodeFeldArt art;
    const char* einheit = nullptr; // a label after the field ("%")
};

struct TCodeSpalte {
    const char* caption;
    int breite;
    const char* prop;
    bool rechts;
    const char* format = nullptr; // number pattern ("#,##0.00")
};

enum TCodeSuche : uint8_t { csStandard, csZahlOderText };

struct TCodeTabelle {
    const char* name;            // form names "fm" + name + "D" / "B"
    const char* detailCaption;
    const char* browseCaption;
    const char* tabelle;         // the client table
    TCodeVorschlag vorschlag;
    bool haelften;               // customer and vendor halves ("Fuer_Kunde")
    std::vector<TCodeFeld> felder;
    std::vector<TCodeSpalte> spalten;
    bool sortieren = false;      // "&Sortieren": renumber by description
    int sprachenArt = -1;        // kind of foreign-language texts ("&Sprachen..."), -1 none
    TCodeSuche suche = csStandard;
    int32_t verborgeneID = 0;    // a record that is never listed (0: none)
    bool nurInternerAdmin = false; // reference data: changed only in the internal-administrator mode
    TFormClass (*detail)() = nullptr;
    // The text of a computed column (the others come from their properties); null: none.
    QString (*spaltenText)(TRecord* rec, int spalte) = nullptr;
    bool belegarchiv = false;    // documents of the archive can be linked to the records
};

// The foreign-language texts of a saved record (set by the dialog of those texts; without it
// the button says that the function is not available yet).
using TFremdsprachenOeffnen = std::function<void(TFormCustomDetail* form, QWidget* button, int art, const QString& label, int32_t tabID)>;
TFremdsprachenOeffnen& FremdsprachenOeffnen();

class TfmCodeTabelleD : public TFormBaseKuLiD {
    Q_OBJECT
public:
    TfmCodeTabelleD(QWidget* owner, const TCodeTabelle& tabelle);

    const TCodeTabelle& Tabelle() const { return fTabelle; }
    // The control of a field of the description.
    QWidget* Feld(const char* feld) const;
    void DoLoad() override;

    QPushButton* nbSprachen = nullptr;

private:
    void nbSprachenClick();
    const TCodeTabelle& fTabelle;
    std::vector<std::pair<QString, QWidget*>> fFelder;
};

class TfmCodeTabelleB : public TFormBaseKuLiB {
    Q_OBJECT
public:
    TfmCodeTabelleB(QWidget* owner, const TCodeTabelle& tabelle, bool fuerKunde);

    const TCodeTabelle& Tabelle() const { return fTabelle; }
    TFormClass GetDetailClass() override { return fTabelle.detail(); }
    void FormAdjustButtons(QObject* sender) override;
    void EvalFind(QWidget* control, bool force) override;
    void nbSortierenClick();

    QPushButton* nbSortieren = nullptr;

private:
    const TCodeTabelle& fTabelle;
};

// The descriptions of the tables built here.
namespace codetabellen {
extern const TCodeTabelle Lieferbedingung, Branche, Gebiet, Gruppe, Versandart, Preisliste, Tour, Abteilung, Kontaktart,
    Mengeneinheit, Hierarchie, KoreZusatzfeld1, KoreZusatzfeld2, KoreZusatzfeld3, KoreZusatzfeld4, Sprache, MwstBereich, OeNBLeistungsart, Profitcenter;
}

// The tables' own classes: only their description differs.
class TfmLieferbedingungD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmLieferbedingungD(QWidget* owner = nullptr);
};
class TfmBrancheD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmBrancheD(QWidget* owner = nullptr);
};
class TfmGebietD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmGebietD(QWidget* owner = nullptr);
};
class TfmGruppeD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmGruppeD(QWidget* owner = nullptr);
};
class TfmVersandartD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmVersandartD(QWidget* owner = nullptr);
};
class TfmPreislisteD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmPreislisteD(QWidget* owner = nullptr);
};
class TfmTourD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmTourD(QWidget* owner = nullptr);
};
class TfmAbteilungD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmAbteilungD(QWidget* owner = nullptr);
};
class TfmKontaktartD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmKontaktartD(QWidget* owner = nullptr);
};
class TfmMengeneinheitD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmMengeneinheitD(QWidget* owner = nullptr);
};
class TfmHierarchieD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmHierarchieD(QWidget* owner = nullptr);
};
class TfmKorezusatzfeld1D : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmKorezusatzfeld1D(QWidget* owner = nullptr);
};
class TfmKorezusatzfeld2D : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmKorezusatzfeld2D(QWidget* owner = nullptr);
};
class TfmKorezusatzfeld3D : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmKorezusatzfeld3D(QWidget* owner = nullptr);
};
class TfmKorezusatzfeld4D : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmKorezusatzfeld4D(QWidget* owner = nullptr);
};
class TfmSpracheD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmSpracheD(QWidget* owner = nullptr);
};
class TfmMwstBereichD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmMwstBereichD(QWidget* owner = nullptr);
};
class TfmOeNBLeistungsartD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmOeNBLeistungsartD(QWidget* owner = nullptr);
};
class TfmKULieferbedingungB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKULieferbedingungB(QWidget* owner = nullptr);
};
class TfmLILieferbedingungB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLILieferbedingungB(QWidget* owner = nullptr);
};
class TfmKUBrancheB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUBrancheB(QWidget* owner = nullptr);
};
class TfmLIBrancheB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIBrancheB(QWidget* owner = nullptr);
};
class TfmKUGebietB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUGebietB(QWidget* owner = nullptr);
};
class TfmLIGebietB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIGebietB(QWidget* owner = nullptr);
};
class TfmKUGruppeB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUGruppeB(QWidget* owner = nullptr);
};
class TfmLIGruppeB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIGruppeB(QWidget* owner = nullptr);
};
class TfmKUVersandartB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUVersandartB(QWidget* owner = nullptr);
};
class TfmLIVersandartB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIVersandartB(QWidget* owner = nullptr);
};
class TfmPreislisteB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmPreislisteB(QWidget* owner = nullptr);
};
class TfmTourB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmTourB(QWidget* owner = nullptr);
};
class TfmAbteilungB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmAbteilungB(QWidget* owner = nullptr);
};
class TfmKontaktartB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKontaktartB(QWidget* owner = nullptr);
};
class TfmMengeneinheitB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmMengeneinheitB(QWidget* owner = nullptr);
};
class TfmHierarchieB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmHierarchieB(QWidget* owner = nullptr);
};
class TfmKoreZusatzfeld1B : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKoreZusatzfeld1B(QWidget* owner = nullptr);
};
class TfmKoreZusatzfeld2B : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKoreZusatzfeld2B(QWidget* owner = nullptr);
};
class TfmKoreZusatzfeld3B : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKoreZusatzfeld3B(QWidget* owner = nullptr);
};
class TfmKoreZusatzfeld4B : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKoreZusatzfeld4B(QWidget* owner = nullptr);
};
class TfmSpracheB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmSpracheB(QWidget* owner = nullptr);
};
class TfmMwstBereichB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmMwstBereichB(QWidget* owner = nullptr);
};
class TfmOeNBLeistungsartB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmOeNBLeistungsartB(QWidget* owner = nullptr);
};
// A field naming a central-bank service kind by its numeric code (digits only), its name beside it.
const TStammVerweis::TDef& OeNBLeistungsartVerweis();
class TfmProfitcenterD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmProfitcenterD(QWidget* owner = nullptr);
};
class TfmProfitcenterB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmProfitcenterB(QWidget* owner = nullptr);
};
