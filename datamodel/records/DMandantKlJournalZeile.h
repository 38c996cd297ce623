#pragma once
// One line of a voucher: its text, VAT percentage and input mode, the account movements that
// carry its amounts, and the writing of a line with every movement it implies (main, personal
// collective and tax movements) inside the caller's transaction.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TbetragRec;
class TBaseOPHeader;

// While set, the view hides the cash-basis internal movements of a line (personal accounts,
// evidence and VAT interim accounts).
extern bool glbKeineEAInternenKB;

class TJournalZeile : public TBaseJournalZeile {
    QK_OBJECT(TJournalZeile, TBaseJournalZeile, TRecordClassInfo)
public:
    ~TJournalZeile() override;

    // Writes the line with its movements (Soll and/or Haben prepared by the caller), inside the
    // caller's transaction. ovrEvidenz is accepted and has no effect.
    void DoAdd(TBaseKontoBewegung* Soll, TBaseKontoBewegung* Haben, bool DoInsert, TBaseKontoBewegung* ggKto = nullptr,
               TBaseKonto* ovrEvidenz = nullptr, TBaseKonto* ovrMwstEvidenz = nullptr);

    // Header relation: the setter copies the header's journal, year, user and processing data.
    TBaseJournalHeader* LJournal_Header();
    void SJournal_Header(TBaseJournalHeader* header);
    TDateTime LErstellungsDatumZeit() const;
    void SErstellungsDatumZeit(TDateTime value);
    // The user who wrote the line, kept by the user's system ID.
    TBaseMBenutzer* LAenderungBenutzer();
    void SAenderungBenutzer(TBaseMBenutzer* value);
    // The empty text, for lists and prints that need a blank column.
    QString LEmptyStr() const { return QString(); }

    // ---- the display view
    QString LSollKonto();
    QString LHabenKonto();
    QString LSollMwstKonto();
    QString LHabenMwstKonto();
    QString LBewWaehrung();
    QString LBewHausfinanzamt();
    // Copies of the first main, tax and personal collective movement per side; none when the
    // line has none (or the cash-basis view hides it).
    TBaseKontoBewegung* LSollKontoRec();
    TBaseKontoBewegung* LHabenKontoRec();
    TBaseKontoBewegung* LSollMwstKontoRec();
    TBaseKontoBewegung* LHabenMwstKontoRec();
    TBaseKontoBewegung* LSollPersKontoRec();
    TBaseKontoBewegung* LHabenPersKontoRec();
    // The cost centre of the line's cost movements ("[code]" for a pre-note, "div" for several).
    QString LKstInfo();
    bool LSollMitKore();
    bool LHabenMitKore();
    // Every main and tax movement of the line is a cash-basis internal one.
    bool LIstEAIntern();
    // The first day of the VAT period of the line's tax (else VAT-detail main) movement; the
    // null date without one.
    TDateTime LMwst_Periode();
    // The EU sales-list period of the line's customer movement ("05.2006", or the quarter
    // "04-06.2006"); empty without one.
    QString LUID_Periode_AlsText();
    bool isAutoKursdiffZeile();
    // Whether a booking text marks an automatic exchange-difference line (what
    // isAutoKursdiffZeile asks of the line's own text).
    static bool IstAutoKursdiffText(const QString& text);
    // An automatic exchange-difference line without home-currency amount in an all-EU client.
    bool LNullZeileFiltern();
    TbetragRec* LNetto_Betrag();
    TbetragRec* LMwst_Betrag();
    TbetragRec* LBrutto_Betrag();
    // The account number of the side's main movements: "DIV" for several, "-" for none.
    QString LKonto(bool soll);
    // Whether no G/L main movement with VAT of the line may deduct it (also true without one).
    bool LIstNichtVstAbzugsberechtigtInland();
    // The amounts as the journal shows them: bracketed VAT-only net, the kind of line instead of
    // the gross amount.
    QString LNetto();
    QString LMwst();
    QString LBrutto();
    // "nur Steuer" or the delivery-kind text of the line; empty for an ordinary line.
    QString LZeilenArtText();
    bool LSelbstberechnete_Steuer();
    // "EUOSS" for a one-stop-shop sale.
    QString LBewEUOSS_UIDNR();
    // The VAT percentage with the nation code of a foreign tax office and the one-stop-shop mark.
    QString LMwstProzentText();
    bool LIstAutomOPUmbuchung();
    // Copies of the first main movement of each side without building the whole view.
    TBaseKontoBewegung* FastSollKontoRec();
    TBaseKontoBewegung* FastHabenKontoRec();
    void ClearCache();
    // Replaces the movement on a partially taxable G/L account (its description holds "twStb. "
    // and the deductible percentage) by a deductible and a non-deductible line; the line object
    // then holds the last line written.
    void TwStbAufteilen();
    // The deductible percentage of a movement: 100 unless its G/L account is partially taxable.
    static Currency TwStbProzent(TBaseKontoBewegung& m);

    // Makes the cost movements of an account movement add up to its amount again: one takes the
    // whole amount, several share it in their proportions (the last one the remainder). With msg
    // the correction is logged. steuerbar: the movement is the deductible share of a split.
    static void KoreKorrAliquot(TBaseKontoBewegung& kb, bool msg, bool steuerbar);

    // Whether a movement's tax may be pre-noted on an intermediate account: ok 1 when the movement
    // qualifies, and then the result is SteuerVormerken (-1: the rules decide); ok 0 otherwise,
    // with -1 kept and any other wish turned into 0.
    static int32_t CalcStVormerken(TBaseKontoBewegung& HauptK, int32_t SteuerVormerken, bool EAUebernahme, int32_t& ok);

    // Checks the balance of every account the line touches, while balance checking is on.
    void SaldoPruefen();

    // The received-consideration transfers of the line's voucher that wait for their open item
    // (written before the item existed) take oph; the others keep theirs.
    void UpdateVereinnahmtOPHeader(TBaseOPHeader& oph);

    // ---- switches of one write
    bool FOhneZMSpeichern = false;
    int32_t FSteuerVormerken = -1;
    bool fIstAutoSteuerbuchung = false;
    bool FEAUebernahme_Ausgleich = false;
    bool overrideUstVersion = false;

    void Init() override;
    bool BeforeInsert() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    struct Schreiben;
    void intHoleBetraege();
    void getFast();
    bool eaVerborgen(bool intern) const;
    void zeilenArtSetzen(TBaseKontoBewegung& m, TBaseUVADetail* detail, QString& ersatzText);
    bool nurBruttoSichtbar();
    TbetragRec* eaSichtbar(TbetragRec* betrag, bool steuer);

    bool isCached = false;
    bool isFastCached = false;
    std::unique_ptr<TbetragRec> caBrutto, caNetto, caMwst, caNull;
    QString fSollKonto, fHabenKonto, fSollMwstKonto, fHabenMwstKonto, fBewWaehrung, fZeilenArtText;
    QString FBewHausfinanzamt, FBewEUOSS_UIDNR, fZeilenArtText_UVADetail;
    std::unique_ptr<TBaseKontoBewegung> fFastSollKontoRec, fFastHabenKontoRec;
    std::unique_ptr<TBaseKontoBewegung> fSollKtoRec, fHabenKtoRec, fSollMwstKontoRec, fHabenMwstKontoRec;
    std::unique_ptr<TBaseKontoBewegung> fSollPersKontoRec, fHabenPersKontoRec;
    // Cash-basis internal state of the copies above, in the order debit/credit main, debit/credit tax.
    bool fIntern[4] = {false, false, false, false};
    QString fKstInfo;
    bool fSollMitKore = false, fHabenMitKore = false;
};
