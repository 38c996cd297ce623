#pragma once
// The invoice editor: one sales or purchase document of a cash-basis client (invoice, credit
// note, offer, template, supplier invoice) with its header on pages, its lines as a stack of row
// editors and its sums per VAT rate. The editor computes nothing itself: the document object
// does; saving numbers and posts it through Faktura::Speichern.

#include "base/controls/FCustDetail.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtWidgets/QFrame>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QKeySequence;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TEAOPBewegungEx;
class TEAOPHeaderEx;
class TKontoselector;
class TMkDateEdit;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;
class TArtikelselector;
class TWarengruppeselector;
class TNettoMwstEingabe;
class TfmEAOPHeaderD;

// The row editor of one line: position, article (goods group on vendor documents), designation,
// quantity, unit net price, rate, line total, discount; text lines show their text.
class TRechnungsZeile : public QFrame {
    Q_OBJECT
public:
    TRechnungsZeile(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile, QWidget* parent);
    TEAOPBewegungEx* Zeile() const { return fZeile; }
    void Refresh(bool nurBetraege);
    void Freigeben(bool an);
    bool IstTextZeile() const;

    QLabel* lbPos = nullptr;
    // The article (customer documents) or goods group (vendor documents): typed, found by search
    // word or chosen in its list (F4).
    TMkSpeedEdit* edArtikel = nullptr;
    TArtikelselector* FArtSel = nullptr;
    TWarengruppeselector* FWgSel = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkNumericEdit* edMenge = nullptr;
    // The quantity's spin button ("sbMenge") with its two halves; normal lines only.
    QWidget* sbMenge = nullptr;
    QToolButton* sbMengeAuf = nullptr;
    QToolButton* sbMengeAb = nullptr;
    TMkNumericEdit* edPreis = nullptr;
    TMkNumericEdit* edMwstProzent = nullptr;
    TMkNumericEdit* edGesamt = nullptr;
    TMkNumericEdit* edRabatt = nullptr;
    QToolButton* nbLoeschen = nullptr;
    // "e": the line dialog on normal lines (also Ctrl+E)
    QToolButton* nbZeileAendern = nullptr;
    QToolButton* nbAuf = nullptr;
    QToolButton* nbAb = nullptr;
    // "e" on text, subtotal, introduction and closing lines: their additional text
    QToolButton* nbTextAendern = nullptr;
    QLabel* lbText = nullptr;
    // The additional text in the rich-text editor; true after OK.
    bool ZusatztextBearbeiten();
    // The spin button: the quantity up or down by schritt within what the field can show; the
    // field then has the focus with its text selected.
    void MengeDrehen(int schritt);
    // The largest quantity the field shows, with negativ the smallest.
    Currency MengeGrenze(bool negativ) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QAction* aktion(const char* name, const QString& text, const QKeySequence& taste);
    void nachbarFokussieren(int schritt);
    void artikelGewaehlt();
    void bezeichnungVerlassen();
    void mengeGeaendert();
    void rabattGeaendert();
    void zeileAendern();
    TfmEAOPHeaderD* fEditor;
    TEAOPBewegungEx* fZeile;
    TNettoMwstEingabe* fEingabe = nullptr;
    int fRefresh = 0;
};

class TfmEAOPHeaderD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderD(QWidget* owner = nullptr);
    ~TfmEAOPHeaderD() override;

    void SetArt(TFakturierungArt art) { fArt = art; }
    TFakturierungArt Art() const { return fArt; }
    void SetKontoart(TKontoart art);
    TKontoart Kontoart() const { return fKontoart; }
    bool KopieAlsGutschrift = false;
    TEAOPHeaderEx* EAOPHeaderEx();
    bool AllesGesperrt() const { return fAllesGesperrt; }

    void Load() override;
    void DoLoad() override;
    void ReRead() override;
    void Validate() override;
    void DoSave() override;
    void DoOk() override;
    void DoCancel() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

    // The document into the controls; only the amounts with nurBetraege.
    // nurZeile: after a keystroke on that line's amounts the document's totals are current and
    // the other rows show what they showed.
    void RefreshAll(bool nurBetraege, TEAOPBewegungEx* nurZeile = nullptr);
    // A line of that kind at the end (the introduction first, the closing text last); an
    // introduction or closing line that exists is focused instead.
    TRechnungsZeile* NeueZeile(TOPTextZeile art);
    void ZeileLoeschen(int index);
    void ZeileVerschieben(TRechnungsZeile* zeile, int nach);
    // The row popup's insertion: a line of that kind after the row (before it when the row is the
    // closing text); a text or subtotal line then opens its text.
    void ZeileEinfuegen(TRechnungsZeile* bei, TOPTextZeile art, bool seitenwechsel = false);
    // A row changed its line: the sums and the other rows follow.
    // zeile: only that line's quantity, price or discount changed.
    void ZeileGeaendert(QWidget* gesperrt, bool nurBetraege, TEAOPBewegungEx* zeile = nullptr);
    const std::vector<TRechnungsZeile*>& Zeilen() const { return fZeilen; }
    // The document has changes a close would lose.
    bool UngespeicherteAenderungen();
    // The document as it stands, saved or not, through the print dialog of the invoices.
    void Druckvorschau();

    // header
    TMkDateEdit* edDatum = nullptr;
    TMkEdit* edNummer = nullptr;
    QLabel* lbNaechsteNummer = nullptr;
    TMkEdit* edBelegart = nullptr;
    QLabel* lbBelegart = nullptr;
    QTabWidget* pcSeiten = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    TMkEdit* edKontoName = nullptr;
    QLabel* lbAutoKonto = nullptr;
    QCheckBox* cbNeuerKunde = nullptr;
    QToolButton* nbAendern = nullptr;
    QToolButton* nbZuruecksetzen = nullptr;
    TMkEdit* edName1 = nullptr;
    TMkEdit* edName2 = nullptr;
    TMkEdit* edName3 = nullptr;
    TMkEdit* edStrasse = nullptr;
    TMkEdit* edPlz = nullptr;
    TMkEdit* edOrt = nullptr;
    TMkNumericEdit* edNettoTage = nullptr;
    TMkNumericEdit* edSkontoTage = nullptr;
    TMkNumericEdit* edSkontoProzent = nullptr;
    TMkDateEdit* edValuta = nullptr;
    TMkEdit* edBestellnummer = nullptr;
    TMkEdit* edBuchungstext1 = nullptr;
    TMkEdit* edBuchungstext2 = nullptr;
    TMkDateEdit* edLeistungsdatum = nullptr;
    TMkNumericEdit* edRabatt = nullptr;
    QLabel* lbArt = nullptr;
    // lines and sums
    QScrollArea* sbZeilen = nullptr;
    QLabel* lbSpalteArtikel = nullptr;
    QPushButton* nbEinleitung = nullptr;
    QPushButton* nbNeueZeile = nullptr;
    QPushButton* nbSchluss = nullptr;
    QPushButton* nbDruckvorschau = nullptr;
    QWidget* pnSummen = nullptr;
    TMkNumericEdit* edWarenwert = nullptr;
    TMkNumericEdit* edRechnungsrabatt = nullptr;
    TMkNumericEdit* edSummeAusgleich = nullptr;
    TMkNumericEdit* edOffen = nullptr;

private:
    void neuInitialisieren();
    void sperreFreigeben();
    bool sperren(int32_t id);
    void kontoGewaehlt();
    void belegartVerlassen();
    void datumVerlassen();
    void nummerVerlassen();
    void adresseSpeichern();
    void rabattGeaendert();
    void neuerKundeGeklickt();
    void zuruecksetzen();
    void zeilenAufbauen();
    void zeilenLayout();
    void summenAufbauen();
    void freigeben();
    void beschriftung();
    bool belegartPasst(const TBaseBelegart& b) const;
    QWidget* zeilenBox() const;

    std::unique_ptr<TEAOPHeaderEx> fDoc;
    std::unique_ptr<TKontoselector> fKs;
    std::vector<TRechnungsZeile*> fZeilen;
    QVBoxLayout* fZeilenLayout = nullptr;
    TFakturierungArt fArt = faRechnung;
    TKontoart fKontoart = kaKundenkonto;
    bool fAllesGesperrt = false;
    int32_t fGesperrteID = 0;
    QString fSperrText;
    int fRefresh = 0;
    int fKeinSchliessenFragen = 0;
    int fEinfuegen = 0;
    QString fTitel;
};
