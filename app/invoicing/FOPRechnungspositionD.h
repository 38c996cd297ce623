#pragma once
// The dialog of one invoice line: every amount of the line (quantity, price unit, discount, unit
// net / VAT / rate / gross linked through the line's splitter) and its designation, on the line
// object only; the invoice editor saves the document. Cancel hands the line back as it was.

#include "app/masterdata/FBaseStamm.h"
#include "base/forms/FBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;
class TEAOPBewegung;
class TEAOPBewegungEx;
class TMkEdit;
class TMkSpeedEdit;
class TMkNumericEdit;
class TNettoMwstEingabe;
class TfmEAOPHeaderD;
class TArtikelselector;

// A code field of the line (goods group, delivery kind, cost centre, ...): the code typed or
// chosen in its list (F4), the name beside it, the record's ID in the line. An unknown code is
// refused and the line keeps what it had.
class TPositionsVerweis : public QObject {
public:
    using TLesen = std::function<int32_t(const TEAOPBewegung&)>;
    using TSchreiben = std::function<void(TEAOPBewegung&, int32_t)>;
    // was: the refusal's subject ("Die Kostenstelle").
    TPositionsVerweis(TFormBase* form, QFormLayout* layout, const char* name, const QString& caption, const TStammVerweis::TDef& def,
                      int laenge, const QString& was, TLesen lesen, TSchreiben schreiben);

    // Shows the record the line names.
    void Anzeigen();
    void SetZeile(TEAOPBewegungEx* zeile) { fZeile = zeile; }

    TMkSpeedEdit* edit = nullptr;
    TMkEdit* beschreibung = nullptr;
    QLabel* label = nullptr;
    // After the line's ID was written; geaendert when it differs from the one before.
    std::function<void(bool geaendert)> nachAenderung;
    // An unknown code clears the line's ID (still with the message) instead of keeping it.
    bool leerBeiUnbekannt = false;
    // Set when the last exit refused the text; cleared by the next accepted one.
    bool abgewiesen = false;

private:
    void verlassen();
    void waehlen();
    void uebernehmen(TRecord* rec);

    TFormBase* fForm;
    TStammVerweis::TDef fDef;
    QString fWas;
    TLesen fLesen;
    TSchreiben fSchreiben;
    TEAOPBewegungEx* fZeile = nullptr;
    QString fGezeigt;
};

class TfmOPRechnungspositionD : public TFormBase {
    Q_OBJECT
public:
    TfmOPRechnungspositionD(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile, QWidget* owner = nullptr);
    ~TfmOPRechnungspositionD() override;

    TEAOPBewegungEx* Zeile() const { return fZeile; }
    void DoOk();
    void DoCancel();
    bool Beendet() const { return fBeendet; }

    QLabel* lbPosition = nullptr;
    QLabel* lbArtikelPosition = nullptr;
    TMkSpeedEdit* edArtikel = nullptr;
    // The article typed, found by search word or chosen in "Artikelsuche" (F4).
    TArtikelselector* fArtSel = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edBezeichnung2 = nullptr;
    TPositionsVerweis* edWarengruppe = nullptr;
    TMkEdit* edSachkonto = nullptr;
    TMkEdit* edSachkontoBez = nullptr;
    TPositionsVerweis* edLieferart = nullptr;
    TPositionsVerweis* edProfitcenter = nullptr;
    TPositionsVerweis* edKostenstelle = nullptr;
    TPositionsVerweis* edKostentraeger = nullptr;
    TPositionsVerweis* edKostenart = nullptr;
    TMkNumericEdit* edPreisPro = nullptr;
    TMkNumericEdit* edNetto = nullptr;
    TMkNumericEdit* edMwstProzent = nullptr;
    TMkNumericEdit* edMwst = nullptr;
    TMkNumericEdit* edBrutto = nullptr;
    TMkNumericEdit* edMenge = nullptr;
    TMkNumericEdit* edRabatt = nullptr;
    TMkNumericEdit* edNettoGesamt = nullptr;
    TMkNumericEdit* edMwstGesamt = nullptr;
    TMkNumericEdit* edBruttoGesamt = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbAbbrechen = nullptr;
    // The additional text: whether it is the article's, the editor, the line's and the article's
    // indicator ("Zusatztext vorhanden" / "Kein Zusatztext").
    QCheckBox* cbZusatztextAusStamm = nullptr;
    QPushButton* nbZusatztext = nullptr;
    QLabel* lbZusatztext = nullptr;
    QLabel* lbArtikeltext = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zusatztextZeigen();
    void zusatztextBearbeiten();
    void betraegeZeigen();
    void laden();
    void sachkontoVerlassen();
    // The steps after the line's G/L account was set: delivery kind, amounts, cost assignments.
    void sachkontoGewaehlt();
    // The goods group's account, then the steps above when the line has an account.
    void standardSachkonto();
    void verweiseZeigen();
    void artikelGewaehlt();

    TfmEAOPHeaderD* fEditor;
    TEAOPBewegungEx* fZeile;
    TNettoMwstEingabe* fEingabe = nullptr;
    // The article number as shown when the field was last resolved.
    QString fArtikelEintritt;
    int fRefresh = 0;
    bool fBeendet = false;
};

// Opens the dialog in change mode on that line, centred on the main window; true after OK (the
// editor is then refreshed), false after cancel (the line is as it was).
bool RechnungspositionBearbeiten(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile);
