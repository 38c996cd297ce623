#pragma once
// One open item with its amount: created for a payment or booking movement, for an account
// without one, or edited for a caller that saves it itself (do-not-save mode).

#include "base/controls/FCustDetail.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class TBaseKostenstelle;
class TBaseProfitcenter;
class TbetragRec;
class TBaseBelegart;
class TKonto;
class TKontoBewegung;
class QFormLayout;
class QHBoxLayout;
class TMkCheckBox;
class TMkDateEditEx;
class TMkEdit;
class TMkMemo;
class TMkNumericEdit;
class TMkSpeedEdit;
class TMkOverComboBox;
class TOPAuswahlFeld;
class TOPArtenListen;
class TOPHeaderAuswahlFelder;
class TOPHeader;
class TWaehrung;

class TfmOPHeaderD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmOPHeaderD(QWidget* owner = nullptr);
    ~TfmOPHeaderD() override;

    // What the caller sets before ShowData (the form keeps no ownership of the records).
    TKontoBewegung* FuerKtoBew = nullptr;
    TKonto* FuerKonto = nullptr;
    TWaehrung* FuerWaehrung = nullptr;
    TBaseBelegart* FuerBelegart = nullptr;
    double OP_Vorzeichen = 1;
    TOPHeader* OPHeaderAlt = nullptr;
    bool nichtSpeichern = false;
    bool noDuppCheck = false;
    bool OhneAkonto = false;
    // Saving without a movement writes the item's movements as proposals of a payment run.
    bool VorschlagsBewegungen = false;
    QString OPNummerZusatz;
    // The general-ledger variant: the item is balanced against a ledger account.
    bool SachkontoBuchung = false;
    int32_t resultFindIt = 0;
    // The amount shown; a copy is kept.
    void SetBetrag(const TbetragRec& value);
    // The amount as entered (sign of the display undone).
    std::unique_ptr<TbetragRec> EingegebenerBetrag() const;

    // The header of the form after OK.
    TOPHeader* OP_Header() const;
    bool istMitAkonto() const;
    double AkontoMwstProzent() const;
    // Collective account and VAT-return detail of the on-account payment (0 when not on-account).
    int32_t AkontoMwstSammelkonto() const;
    int32_t AkontoUvaDetail() const;

    // What the general-ledger variant hands back (none and empty in the normal variant).
    std::unique_ptr<TKonto> NeuerOPAusgleichskonto() const;
    QString NeuerOPBuchungstext() const;
    std::unique_ptr<TBaseKostenstelle> SkKostenstelle() const;
    std::unique_ptr<TBaseProfitcenter> SkProfitcenter() const;

    // The day default interest runs from: the entered one, else for a customer value date plus
    // target days plus the days of its dunning type; null otherwise.
    static TDateTime VerzugEffektiv(TOPHeader& oph);

    void Load() override;
    void Validate() override;
    void Save() override;
    void DoOk() override;
    void FormShow() override;

    TMkDateEditEx* edOP_Datum = nullptr;
    TMkEdit* edOP_Nummer = nullptr;
    TMkNumericEdit* edNettotage = nullptr;
    TMkNumericEdit* edSkontotage_1 = nullptr;
    TMkNumericEdit* edSkontoprozent_1 = nullptr;
    TMkNumericEdit* edSkontotage_2 = nullptr;
    TMkNumericEdit* edSkontoprozent_2 = nullptr;
    TMkDateEditEx* edValuta = nullptr;
    TMkDateEditEx* edVerzugAb = nullptr;
    TMkEdit* edZahlungsreferenz = nullptr;
    TMkMemo* meMahnlisteText = nullptr;
    TMkNumericEdit* edBetrag = nullptr;
    QLabel* lbKonto = nullptr;
    QLabel* lbWaehrung = nullptr;
    QLabel* lbVerzugEffektiv = nullptr;
    TMkCheckBox* cbAkonto = nullptr;
    TMkNumericEdit* edAkontoMwstProzent = nullptr;
    TMkSpeedEdit* edAkontoSammelkonto = nullptr;
    TMkSpeedEdit* edAkontoUvaDetail = nullptr;
    QLabel* lbAkontoUvaDetail = nullptr;
    // The customer's resp. the vendor's terms of payment and dunning.
    QWidget* pnKunde = nullptr;
    QWidget* pnLieferant = nullptr;
    TMkOverComboBox* cbKU_Zahlart = nullptr;
    TMkNumericEdit* edMahnstufe = nullptr;
    TMkOverComboBox* cbMahnsperre = nullptr;
    TMkOverComboBox* cbLI_Zahlart = nullptr;
    std::unique_ptr<TOPHeaderAuswahlFelder> fAuswahl;
    std::unique_ptr<TOPArtenListen> fArten;
    TMkEdit* edInformation[8] = {};
    TMkNumericEdit* edNumerisch[2] = {};
    TMkEdit* edBelegkennzeichen = nullptr;
    QGroupBox* pgSachkonto = nullptr;
    TMkSpeedEdit* edNeuerOPAusgleichskonto = nullptr;
    QLabel* lbAusgleichskonto = nullptr;
    TMkMemo* edNeuerOPBuchungstext = nullptr;
    TMkEdit* edSachOPNummer = nullptr;
    TMkSpeedEdit* edSkKostenstelle = nullptr;
    TMkSpeedEdit* edSkProfitcenter = nullptr;

private:
    void neuInitialisieren(TOPHeader& oph);
    void verzugAnzeigen();
    // Refuses with the message on the control, which takes the focus.
    [[noreturn]] void ablehnen(QWidget* control, const QString& text);
    // The tax-effective on-account payment: its controls, its switch and its checks on OK.
    void akontoAufbauen(QFormLayout* form);
    void zusatzfelderAufbauen(QHBoxLayout* spalten);
    void sachkontoAufbauen(QHBoxLayout* spalten);
    void sachkontoLaden(TOPHeader& oph);
    void sachkontoPruefen();
    bool sachkontoLesen(TKonto& konto) const;
    template <class R>
    static bool codeLesen(R& r, const QString& code);
    // The record the code edit names in the ledger variant, none otherwise.
    template <class R>
    std::unique_ptr<R> codeFeld(TMkSpeedEdit* feld) const;
    // F4 on a field of the ledger page: the list of its table; the code chosen goes into it.
    void sachkontoListe(TMkSpeedEdit* feld, const TFormClass& liste, std::function<QString(TRecord&)> code);
    void akontoUmschalten(bool an);
    void akontoFreigeben();
    void akontoPruefen();
    // Choosing a collective account proposes its detail; a detail decides on the percentage.
    void akontoSammelkontoGewaehlt();
    void akontoDetailGewaehlt();
    // The tax of the on-account payment booked beside the payment movement (saving mode).
    void akontoSteuerBuchen(TOPHeader& oph, const TbetragRec& betrag);
    // The tax data stored on the item's origin movement of the booking process findIt.
    void akontoAnBewegung(int32_t findIt);

    std::unique_ptr<TOPAuswahlFeld> fAkontoSammelkonto;
    std::unique_ptr<TOPAuswahlFeld> fAkontoUvaDetail;

    std::unique_ptr<TbetragRec> fBetrag;
};
