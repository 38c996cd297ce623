/*
 * Manages customer, vendor and G/L accounts, from numbering and removal checks through search
 * words and balances to a cache per snapshot. An account holds little itself: its name, currency
 * and area are read from its owner, chosen by LKontoart_Nr. Inserts and address changes rebuild
 * the search rows through McEinfuegen and McDoEinfuegen, while fOldKontosuche collects the rows
 * still in use. Balances add year, month and movement rows into TbetragRec objects. Derived
 * records sit in members that BeforeStateChange or CleanUp drops, so returned pointers are
 * short-lived. KontoWoPB and its siblings hand out shared accounts from the cache.
 */
#include "datamodel/records/DMandantKlKonto.h"

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <algorithm>
#include <functional>
#include <type_traits>

#include <memory>
#include <vector>

// Off by default; SaldoPruefen returns at once until this is switched on.
bool SaldenPruefungEingeschaltet = false;
bool ExtBelegnummerOhneArchiv = false;
// TKonto::BeforeRemove raises this for the duration of the base removal and puts the earlier value
// back afterwards, also when an exception passes through.
bool SaldenDatenLoeschen = false;
// Optional hook: AfterInsert calls it with a new customer or vendor account and the ID of its
// area.
std::function<void(TKonto&, int32_t)> KontoNeuesPersonenkonto;

namespace {

// Words are compared after KontoZeichenBleibt and KontoGross have been applied, so entries must be
// in upper case and free of punctuation: Co. arrives here as CO.
const char* const KontoStoppwoerter[] = {"DER", "DIE", "DAS", "UND", "FÜR", "MIT", "AUS", "VON", "AUF",
                                         "NICHT", "GMBH", "GESMBH", "CO", "KG", "COKG", "AG", "OEG", "GNBR"};

bool KontoIstStoppwort(const QString& wort)
{
    for (const char* s : KontoStoppwoerter)
        if (wort == QString::fromUtf8(s))
            return true;
    return false;
}

bool KontoZeichenBleibt(QChar c)
{
    const char16_t u = c.unicode();
    // The range from @ to [ covers @, A to Z and the opening bracket; the closing bracket is named
    // separately because the backslash lies between the two. Brackets must survive, since
    // McEinfuegen writes a contact as last name[department].
    return u == '+' || u == '-' || (u >= '0' && u <= '9') || (u >= '@' && u <= '[') || u == ']'
        || (u >= 'a' && u <= 'z') || u == u'Ä' || u == u'Ö' || u == u'Ü' || u == u'ß' || u == u'ä' || u == u'ö'
        || u == u'ü';
}

// The account-number row of the account lives under the first number its search rows carry.
bool KontoIstZiffern(const QString& s)
{
    // An empty number does not count as numeric, so the zero check in BeforeChange does not apply
    // to it.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Upper case that keeps ß (the default upper case would make it two letters).
QString KontoGross(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c != QChar(u'ß'))
            c = c.toUpper();
    return r;
}

// The next row of a relation range; false at its end.
bool KontoWeiter(TRecord& rec)
{
    rec.GetPB()->Next();
    return rec.GetPB()->status() == 0;
}

// Removes the search rows of an account that weg selects (collected first: removing moves the cursor).
void KontoSuchzeilenLoeschen(int32_t kontoID, const std::function<bool(const TBaseKontosuche&)>& weg)
{
    TBaseKontosuche s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyRKonto(kontoID);
    std::vector<int32_t> ids;
    for (bool ok = RecFirstOfKey(&s) != nullptr; ok; ok = KontoWeiter(s))
        if (weg(s))
            ids.push_back(s.fID);
    for (int32_t id : ids) {
        TBaseKontosuche r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        r.GetPB()->Remove();
    }
}

} // namespace

// ---------------------------------------------------------------- numbers

QString TKonto::NaechsteKtonr(TKontoart Kontoart_Nr)
{
    // The highest key at or below (kind, highest character); a row of a lower kind means this
    // kind has no account yet, and continuing the other kind's numbers would mix the ranges.
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(Kontoart_Nr, QString(QChar(0xFF)));
    k.GetPB()->Get(11);
    if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != Kontoart_Nr)
        return QStringLiteral("1");
    return IncStr(k.LKtonr(), 1);
}

void TKonto::BeforeChange()
{
    TBaseKonto::BeforeChange();
    const QString nr = LKtonr();
    // Refuses numbers made of zeros, such as 0 or 000. A number with a letter, such as A0, is not
    // numeric and passes this check.
    if (KontoIstZiffern(nr) && nr.toLongLong() == 0)
        throw EValidationViolation(QStringLiteral("Konto kann nicht mit der Kontonummer ") + nr
                                   + QStringLiteral(" angelegt werden!"));
}

bool TKonto::BeforeInsert()
{
    const bool weiter = TBaseKonto::BeforeInsert();
    // The customer's address comes first, then the vendor's; with neither set the column becomes
    // 0. LKurztext and McEinfuegen find the name of a customer or vendor account through this
    // column.
    fAdresse_ID = fKunde_Adresse_ID != 0 ? int32_t(fKunde_Adresse_ID) : int32_t(fLieferant_Adresse_ID);
    return weiter;
}

void KontoCacheFehlendeVergessen();

void TKonto::AfterInsert(int16_t status)
{
    TBaseKonto::AfterInsert(status);
    if (status != 0)
        return;
    // A lookup made before the insert may have stored that this account does not exist. Without
    // this call the cache would go on answering none for the rest of the snapshot.
    KontoCacheFehlendeVergessen();
    std::set<int32_t> bestaetigt;
    // The set lives in this stack frame, so the member pointer has to be cleared on the normal
    // path and on an exception; otherwise a later McDoEinfuegen would write into a dead object.
    fOldKontosuche = &bestaetigt;
    try {
        McEinfuegen();
    } catch (...) {
        fOldKontosuche = nullptr;
        throw;
    }
    fOldKontosuche = nullptr;
    const TKontoart art = LKontoart_Nr();
    if (art == kaSachkonto || !KontoNeuesPersonenkonto)
        return;
    // Stays 0 if the owner is not found or has no area, and then the hook is not called.
    int32_t bereich = 0;
    if (art == kaKundenkonto) {
        if (TBaseKunde* k = LKunde())
            bereich = k->fBereich_ID;
    } else if (TBaseLieferant* l = LLieferant()) {
        bereich = l->fBereich_ID;
    }
    if (bereich != 0)
        KontoNeuesPersonenkonto(*this, bereich);
}

// Opening balances and budgets are entered by hand; removing the account would lose them
// silently, so they must be zero first. Movements are refused by the record layer's restrict rule.
void TKonto::RICheckRemovable()
{
    TBaseKontoBewegung bew;
    bew.GetPB()->SetStatusFilter({4, 9});
    bew.SetKeyRKonto(fID);
    const bool mitBewegungen = RecFirstOfKey(&bew) != nullptr;
    // Balances are examined just for an account without movements; one with movements goes
    // straight on to the base check.
    if (!mitBewegungen) {
        const bool sach = LKontoart_Nr() == kaSachkonto;
        TBaseSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        sj.SetKeyRKonto(fID);
        for (bool ok = RecFirstOfKey(&sj) != nullptr; ok; ok = KontoWeiter(sj)) {
            // An opening balance that was carried over automatically does not block the removal.
            // For the others the foreign amount matters only on a G/L account.
            if (sj.fEB_Automatisch)
                continue;
            if (Currency(sj.fEB) != Currency() || Currency(sj.fEB_Euro) != Currency() || (sach && Currency(sj.fEB_Fremd) != Currency()))
                throw ERIViolation(IdText() + QStringLiteral(" kann nicht gelöscht werden! EB muss in allen Jahren 0 sein!"));
        }
        if (sach) {
            TBaseSaldoMonat sm;
            sm.GetPB()->SetStatusFilter({4, 9});
            sm.SetKeyRKonto(fID);
            for (bool ok = RecFirstOfKey(&sm) != nullptr; ok; ok = KontoWeiter(sm))
                if (Currency(sm.fBudget_1) != Currency() || Currency(sm.fBudget_2) != Currency())
                    throw ERIViolation(IdText()
                                       + QStringLiteral(" kann nicht gelöscht werden! Budget muss in allen Jahren 0 sein!"));
        }
    }
    TBaseKonto::RICheckRemovable();
}

bool TKonto::BeforeRemove()
{
    // Everything is checked before the search words go: a refused removal loses nothing.
    RICheckRemoveFirst();
    McLoeschen();
    // The earlier value is kept instead of assuming false, so a removal nested inside another one
    // does not switch the flag off for the outer one.
    const bool vorher = SaldenDatenLoeschen;
    SaldenDatenLoeschen = true;
    try {
        const bool weiter = TBaseKonto::BeforeRemove();
        SaldenDatenLoeschen = vorher;
        return weiter;
    } catch (...) {
        SaldenDatenLoeschen = vorher;
        throw;
    }
}

void TKonto::BeforeStateChange()
{
    // These results were computed from the state that is about to change. Clearing the flag also
    // discards a text given through SetKurztext.
    FEBNachKonto.reset();
    FLetzteKontobewegung.reset();
    fCachedEB.reset();
    isCachedKurzTxt = false;
    TBaseKonto::BeforeStateChange();
}

// Returns normally if the account may become a collective account and throws with the reason
// otherwise. The order of the checks matters: an account already in that role is accepted before
// movements and opening balances are looked at.
void TKonto::CheckIstAlsSammelkontoErlaubt()
{
    if (LKontoart_Nr() != kaSachkonto)
        throw Exception(QStringLiteral("Nur Sachkonten können Sammelkonto sein (") + IdText() + QStringLiteral(")!"));
    TSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(fSachkonto_ID);
    sk.GetPB()->Curr();
    const QString skText = sk.GetPB()->status() == 0 ? sk.IdText() : IdText();
    // An account that already collects personal accounts carries their balances by design.
    if (sk.GetPB()->status() == 0 && (sk.LIstPersSammelkonto() || sk.LIstPersSammelkonto2()))
        return;
    TBaseKontoBewegung bew;
    bew.GetPB()->SetStatusFilter({4, 9});
    bew.SetKeyRKonto(fID);
    if (RecFirstOfKey(&bew))
        throw Exception(QStringLiteral("Für das neue Sammelkonto (") + skText
                        + QStringLiteral(") dürfen keine Buchungen vorhanden sein!"));
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyRKonto(fID);
    // Unlike the check before a removal, this one also counts automatically carried opening
    // balances, and it tests the foreign amount on each row.
    for (bool ok = RecFirstOfKey(&sj) != nullptr; ok; ok = KontoWeiter(sj))
        if (Currency(sj.fEB) != Currency() || Currency(sj.fEB_Fremd) != Currency() || Currency(sj.fEB_Euro) != Currency())
            throw Exception(QStringLiteral("Für das neue Sammelkonto (") + skText + QStringLiteral(") muss der EB 0,00 sein!"));
}

// ---------------------------------------------------------------- texts

QString TKonto::LKurztext()
{
    // The text is built once per record state. An error text is kept in the same way, until
    // BeforeStateChange clears the flag.
    if (isCachedKurzTxt)
        return fKurzText;
    if (LKontoart_Nr() == kaSachkonto) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(fSachkonto_ID);
        sk.GetPB()->Curr();
        fKurzText = sk.GetPB()->status() == 0 ? sk.LBezeichnung() : QStringLiteral("Fehler bei Sachkonto!");
    } else if (fAdresse_ID != 0) {
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(fAdresse_ID);
        a.GetPB()->Curr();
        if (a.GetPB()->status() != 0) {
            fKurzText = QStringLiteral("Fehler bei Adresse!");
        } else {
            QString t;
            const int anzeige = a.fAnzeige_Firmenname;
            if (anzeige <= 1)
                t = ConcatWithBlank(t, a.LFirmenname_1());
            if (anzeige <= 2)
                t = ConcatWithBlank(t, a.LFirmenname_2());
            if (anzeige <= 3)
                t = ConcatWithBlank(t, a.LFirmenname_3());
            fKurzText = t;
        }
    }
    isCachedKurzTxt = true;
    return fKurzText;
}

// Lets a caller that already knows the text spare LKurztext its database reads; the value holds
// until the next state change.
void TKonto::SetKurztext(const QString& value)
{
    fKurzText = value;
    isCachedKurzTxt = true;
}

QString TKonto::IdText()
{
    // An unset kind (-1) is recognised first and not passed through LKontoart_Nr.
    const int art = fKontoart_ID == -1 ? -1 : int(LKontoart_Nr());
    const QString kind = art == kaKundenkonto ? QStringLiteral("Konto(Kunde) ")
        : art == kaSachkonto                  ? QStringLiteral("Konto(Sachkonto) ")
                                              : QStringLiteral("Konto(Lieferant) ");
    return kind + InQuotes(LKtonr() + QLatin1Char(' ') + LKurztext());
}

// ---------------------------------------------------------------- search words

QStringList TKonto::McString_(const QString& text, bool name)
{
    // Words from names need two letters, words from address text four, which keeps house numbers
    // and short street parts out. Ulm is therefore taken from a name but not from an address, Graz
    // from both.
    const int minBuchstaben = name ? 2 : 4;
    QStringList woerter;
    for (const QString& roh : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString wort;
        // A word that begins with @ starts with five letters to its credit, so the minimum cannot
        // drop it even if only digits follow.
        int buchstaben = roh.startsWith(QLatin1Char('@')) ? 5 : 0;
        for (QChar c : roh) {
            if (!KontoZeichenBleibt(c))
                continue;
            wort += c;
            // Digits and the signs + and - are kept in the word but do not count as letters: 12a
            // has one letter and falls below either minimum. The characters @, [ and ] do count.
            if (c != QLatin1Char('+') && c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                ++buchstaben;
        }
        if (buchstaben < minBuchstaben)
            continue;
        // Upper case has to come before the stop-word test because the list is in upper case: GmbH
        // becomes GMBH and is dropped.
        wort = KontoGross(wort);
        if (!KontoIstStoppwort(wort))
            woerter << wort;
    }
    return woerter;
}

// Gathers the texts an account is to be found by and passes them to McDoEinfuegen with the account
// number first. If the owner is missing or marked as deleted it returns early and confirms nothing
// in fOldKontosuche, so McUpdate(true) then removes all search rows of the account.
void TKonto::McEinfuegen()
{
    const TKontoart art = LKontoart_Nr();
    if (art == kaSachkonto) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(fSachkonto_ID);
        sk.GetPB()->Curr();
        if (sk.GetPB()->status() != 0 || sk.fGeloescht)
            return;
        McDoEinfuegen({LKtonr(), sk.LMatchcode()}, sk.LBezeichnung(), QString());
        return;
    }
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(fAdresse_ID);
    a.GetPB()->Curr();
    if (fAdresse_ID == 0 || a.GetPB()->status() != 0)
        return;
    if (art == kaKundenkonto) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAdresseID(fKunde_Adresse_ID);
        // The comma operator reads the row first and tests it afterwards. A customer row that is
        // not found does not stop the indexing; one marked as deleted does.
        if (k.GetPB()->Curr(), k.GetPB()->status() == 0 && k.fGeloescht)
            return;
    } else {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(fLieferant_Adresse_ID);
        if (l.GetPB()->Curr(), l.GetPB()->status() == 0 && l.fGeloescht)
            return;
    }
    QString plz;
    if (!a.LPlz().isEmpty()) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(a.fNation_ID);
        n.GetPB()->Curr();
        // The country code is put in front of the postal code, so A and 1010 become A1010; without
        // a country the plain 1010 is used. An empty postal code stays empty and is skipped by
        // McDoEinfuegen.
        plz = (a.fNation_ID != 0 && n.GetPB()->status() == 0 ? n.LCode() : QString()) + a.LPlz();
    }
    const QString name = a.LFirmenname_1() + QLatin1Char(' ') + a.LFirmenname_2() + QLatin1Char(' ') + a.LFirmenname_3();
    QString adresse = a.LStrasse() + QLatin1Char(' ') + a.LOrt();
    // Contact names become search words for customers alone, and only while the in-house
    // administration is active. KontaktSuchwoerterAuffrischen tests the same condition before it
    // asks for a rebuild, so the two have to stay in line.
    if (art == kaKundenkonto && !EigenverwaltungActiv.isEmpty()) {
        TBaseAnsprechpartner ap;
        ap.GetPB()->SetStatusFilter({4, 9});
        ap.SetKeyRAdresse(a.fID);
        for (bool ok = RecFirstOfKey(&ap) != nullptr; ok; ok = KontoWeiter(ap)) {
            if (ap.fGeloescht)
                continue;
            QString abteilung = QStringLiteral("ANSPR.");
            if (ap.fAbteilung_ID != 0) {
                TBaseAbteilung ab;
                ab.GetPB()->SetStatusFilter({4});
                ab.SetKeyID(ap.fAbteilung_ID);
                ab.GetPB()->Curr();
                if (ab.GetPB()->status() == 0)
                    abteilung = ab.LBezeichnung();
            }
            // There is no blank before the bracket, so McString_ keeps name and department
            // together as one word unless one of them contains a blank itself. The dot of the
            // default ANSPR. is filtered out there.
            adresse += QLatin1Char(' ') + ap.LNachname() + QLatin1Char('[') + abteilung + QLatin1Char(']');
        }
    }
    McDoEinfuegen({LKtonr(), a.LMatchcode(), plz}, name, adresse);
}

void TKonto::McDoEinfuegen(const QStringList& schluessel, const QString& nameText, const QString& adressText)
{
    // The account number must be the first entry, because position 0 marks the row that gets
    // fKonto_Satz. This method inserts and updates rows for the given words; rows of words that
    // have disappeared are left to McLoeschenUnused.
    const QStringList woerter = schluessel + McString_(nameText, true) + McString_(adressText, false);
    const QString nr = LKtonr();
    // A renumbered account still has its old number row: it goes, the new one is written below.
    TBaseKontosuche erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.SetKeyKonto_ID(fID, 0);
    erste.GetPB()->Get(9);
    // Search rows carry the account number they were written with, so the first row of the account
    // reveals an earlier number. If the account has no rows yet, the current number is used and
    // nothing is removed.
    const QString alteNr = erste.GetPB()->status() == 0 && erste.fKonto_ID == fID ? erste.LKtonr() : nr;
    if (alteNr != nr) {
        TBaseKontosuche alt;
        alt.GetPB()->SetStatusFilter({4});
        // This happens before the loop, so an old number that is still wanted, for example as a
        // matchcode, is written again below.
        alt.SetKeyMatchcodeKontoID(KontoGross(alteNr), fID);
        alt.GetPB()->Curr();
        if (alt.GetPB()->status() == 0)
            alt.GetPB()->Remove();
    }
    for (int p = 0; p < woerter.size(); ++p) {
        const QString wort = KontoGross(woerter[p]);
        if (wort.isEmpty())
            continue;
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4});
        // The key joins word and account, so a word that occurs twice in the texts ends up in one
        // row, while other accounts can have the same word.
        s.SetKeyMatchcodeKontoID(wort, fID);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0) {
            s.Init();
            s.fKontoart = int8_t(LKontoart_Nr());
            s.SMatchcode(wort);
            s.fKonto_ID = fID;
            s.SKtonr(nr);
            s.fKonto_Satz = p == 0;
            s.fPrioritaet = 100;
            s.GetPB()->Insert();
        } else if ((s.LKtonr() != nr || bool(s.fKonto_Satz) != (p == 0)) && !(p > 0 && wort == KontoGross(nr))) {
            // Reached if number or flag is out of date, except for a later word that equals the
            // number. With number 1000 and matchcode 1000, position 0 sets the flag; position 1
            // finds the same row and would clear it again without that exception.
            s.SKtonr(nr);
            s.fKonto_Satz = p == 0;
            s.fPrioritaet = 100;
            s.GetPB()->Update();
        }
        // Rows that needed no change are confirmed as well; otherwise McLoeschenUnused would take
        // them for leftovers.
        if (fOldKontosuche)
            fOldKontosuche->insert(s.fID);
    }
}

void TKonto::McUpdateKtonr()
{
    // Replaces the number row alone: the old one goes first, and the empty texts passed on yield
    // no further words.
    KontoSuchzeilenLoeschen(fID, [](const TBaseKontosuche& s) { return bool(s.fKonto_Satz); });
    McDoEinfuegen({LKtonr()}, QString(), QString());
}

void TKonto::McUpdate(bool AdresseChanged)
{
    if (!AdresseChanged) {
        McUpdateKtonr();
        return;
    }
    // The full rebuild marks and sweeps: McEinfuegen confirms the rows that are still wanted, then
    // McLoeschenUnused deletes the others. In this order rows that have not changed stay where
    // they are. The set is local, so the pointer is cleared on both ways out.
    std::set<int32_t> bestaetigt;
    fOldKontosuche = &bestaetigt;
    try {
        McEinfuegen();
        McLoeschenUnused();
    } catch (...) {
        fOldKontosuche = nullptr;
        throw;
    }
    fOldKontosuche = nullptr;
}

void TKonto::McLoeschenUnused()
{
    // Without a set nothing counts as confirmed, and all search rows of the account go.
    KontoSuchzeilenLoeschen(fID, [this](const TBaseKontosuche& s) { return !fOldKontosuche || !fOldKontosuche->count(s.fID); });
}

void TKonto::McLoeschen()
{
    // An empty set confirms nothing, so the sweep takes each row of the account. The previous
    // pointer is put back for a caller that is still collecting.
    std::set<int32_t> keine;
    std::set<int32_t>* vorher = fOldKontosuche;
    fOldKontosuche = &keine;
    McLoeschenUnused();
    fOldKontosuche = vorher;
}

// ---------------------------------------------------------------- balances

std::unique_ptr<TbetragRec> TKonto::CreateSaldoRecWeh(int32_t Konto_ID, int32_t BJ_ID, const TWaehrungDaten* weh,
                                                      bool nurMitRichtigerWEH)
{
    // The balance is opening balance plus debit minus credit, added up over the account's rows of
    // the year: 100 opening, 50 debit and 30 credit give 120.
    auto r = std::make_unique<TbetragRec>(weh, Currency(), Currency(), Currency(), aeNicht);
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    // The 0 in the last key part places the cursor before the first row of this year and account.
    // The key is sorted by them, so the loop can end as soon as either changes.
    sj.SetKeyNach_Jahr(BJ_ID, Konto_ID, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == BJ_ID && sj.fKonto_ID == Konto_ID;
         sj.GetPB()->Next()) {
        // With the filter on, a null weh stands for currency ID 0 and matches rows stored without
        // a currency.
        if (nurMitRichtigerWEH && sj.fWaehrung_1_ID != (weh ? weh->ID : 0))
            continue;
        for (const char* teil : {"Soll_Umsatz", "EB"})
            r->Addition(SaldoBetrag(sj, QString::fromLatin1(teil)).get());
        r->Subtraktion(SaldoBetrag(sj, QStringLiteral("Haben_Umsatz")).get());
    }
    return r;
}

std::unique_ptr<TbetragRec> TKonto::CreateSaldoRecWeh(TBaseBuchungsjahr* BJ, const TWaehrungDaten* weh, bool nurMitRichtigerWEH)
{
    // A null year is passed on as ID 0.
    return CreateSaldoRecWeh(fID, BJ ? int32_t(BJ->fID) : 0, weh, nurMitRichtigerWEH);
}

std::unique_ptr<TbetragRec> TKonto::CreateSaldoRec(TBaseBuchungsjahr* BJ)
{
    // The amounts are kept in the currency LWaehrungID decides on, which can differ from the
    // owner's, while rows of all currencies go into the sum.
    const int32_t id = LWaehrungID();
    TWaehrung* w = id != 0 ? WehForBetragRec(id) : nullptr;
    const TWaehrungDaten d = w ? w->Daten() : TWaehrungDaten {};
    return CreateSaldoRecWeh(BJ, w ? &d : nullptr, false);
}

namespace {

// What the balances read of an account's owner (customer, vendor or G/L account).
struct KontoEignerDaten {
    // If the owner is not found, the defaults below are what the caller gets: currency 0, aeNicht
    // and area 0.
    bool gefunden = false;
    int32_t waehrung = 0;
    TAutoEuro autoEuro = aeNicht;
    int32_t bereich = 0;
};

// One reading routine serves the three kinds of owner. The key setter comes from the caller
// because customers and vendors are found by address ID, G/L accounts by their own ID.
template <class Eigner>
KontoEignerDaten KontoEignerAus(Eigner& e, void (Eigner::*setKey)(int32_t), int32_t key)
{
    KontoEignerDaten d;
    e.GetPB()->SetStatusFilter({4});
    (e.*setKey)(key);
    e.GetPB()->Curr();
    if (e.GetPB()->status() != 0)
        return d;
    d.gefunden = true;
    d.waehrung = e.fWaehrung_1_ID;
    d.autoEuro = e.LWaehrung_Auto_Nr();
    // The area stays 0 for a G/L account. The constexpr test drops the statement for that type at
    // compile time, so TBaseSachkonto needs no fBereich_ID.
    if constexpr (!std::is_same_v<Eigner, TBaseSachkonto>)
        d.bereich = e.fBereich_ID;
    return d;
}

KontoEignerDaten KontoEigner(TKonto& k)
{
    switch (k.LKontoart_Nr()) {
    case kaKundenkonto: {
        TBaseKunde e;
        return KontoEignerAus(e, &TBaseKunde::SetKeyAdresseID, k.fKunde_Adresse_ID);
    }
    case kaLieferantenkonto: {
        TBaseLieferant e;
        return KontoEignerAus(e, &TBaseLieferant::SetKeyAdresseID, k.fLieferant_Adresse_ID);
    }
    default: {
        TBaseSachkonto e;
        return KontoEignerAus(e, &TBaseSachkonto::SetKeyID, k.fSachkonto_ID);
    }
    }
}

} // namespace

int32_t TKonto::LWaehrungID()
{
    const KontoEignerDaten d = KontoEigner(*this);
    // Where TSaldoWaehrungsSicht::Umstellung applies to the owner's currency, the client's
    // secondary currency takes its place. Without mandantInland or a secondary currency the
    // owner's ID stays.
    if (TSaldoWaehrungsSicht::Umstellung(d.waehrung, d.autoEuro) && mandantInland && mandantInland->Waehrung_Sekundaer())
        return mandantInland->Waehrung_Sekundaer()->ID;
    return d.waehrung;
}

bool TKonto::LEBHaendisch_Erlaubt()
{
    // Opening balances may be entered by hand on G/L accounts only, and there not on accounts of
    // kind saAufwand, on the two accounts named in firmenStamm, or on collective accounts, whose
    // balances come from personal accounts.
    if (LKontoart_Nr() != kaSachkonto)
        return false;
    TSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(fSachkonto_ID);
    sk.GetPB()->Curr();
    if (sk.GetPB()->status() != 0 || sk.LArt_Nr() == saAufwand)
        return false;
    if (firmenStamm && (sk.fID == firmenStamm->fEB_Konto_ID || sk.fID == firmenStamm->fGuV_Konto_ID))
        return false;
    return !sk.LIstPersSammelkonto2() && !sk.LIstPersSammelkonto();
}

int32_t TKonto::BereichSammelkontoID()
{
    // Gives 0 for a G/L account, for an owner without an area and for an area that cannot be read,
    // so a caller has one value to test for none.
    const int32_t bereich = LKontoart_Nr() == kaSachkonto ? 0 : KontoEigner(*this).bereich;
    if (bereich == 0)
        return 0;
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(bereich);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? int32_t(b.fSammelkonto_ID) : 0;
}


// ---------------------------------------------------------------- balances at a date

TKonto::TKonto() = default;
// Destroying the unique_ptr members requires their record types to be complete, which they are at
// this point.
TKonto::~TKonto() = default;

namespace {

// Both currencies are null while mandantInland is not set.
const TWaehrungDaten* KontoPrimaer() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
const TWaehrungDaten* KontoSekundaer() { return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr; }

// Year and month become one number, so months compare as plain integers: March 2024 is 202403.
int KontoMonatsNr(int j, int m) { return j * 100 + m; }
int KontoMonatsNr(TDateTime d)
{
    int j, m, t;
    d.DecodeDate(j, m, t);
    return KontoMonatsNr(j, m);
}
// December rolls over into the next year: 202412 becomes 202501, where adding 1 would give a month
// 13.
int KontoNaechsterMonat(int nr) { return nr % 100 == 12 ? (nr / 100 + 1) * 100 + 1 : nr + 1; }

bool KontoPasst(bool nurMitRichtigerWEH, int32_t waehrungID, const TWaehrungDaten* w)
{
    return !nurMitRichtigerWEH || waehrungID == (w ? w->ID : 0);
}

// The budget of a month balance as an amount in the primary currency.
TbetragRec KontoMonatsBudget(const TBaseSaldoMonat& m)
{
    // The budget is held in the primary currency whatever the currency of the month row, which is
    // why callers add it without applying their currency filter.
    TbetragRec b(KontoPrimaer(), Currency(), Currency(), Currency(), aeAutomatisch);
    double kurs = 0;
    b.SchreibeBetraege(KontoPrimaer(), KontoSekundaer(), m.fBudget_1, m.fBudget_2, kurs, false, TDateTime(NullDateTime));
    return b;
}

// The amount a movement books on its account: gross, VAT or net by its amount type.
std::unique_ptr<TbetragRec> KontoBewegungsBetrag(TBaseKontoBewegung& b)
{
    // A movement without a currency yields null, and KontoBewegungenAddieren leaves it out of the
    // sums.
    if (b.fWaehrung_1_ID == 0)
        return nullptr;
    auto netto = SaldoBetrag(b, QStringLiteral("Netto_KB"));
    auto mwst = SaldoBetrag(b, QStringLiteral("Mwst_KB"));
    switch (b.LBetragstyp_Nr()) {
    // Net 100 and VAT 20 are booked as 120 on a gross account line; the other two kinds book one
    // of the parts.
    case btBrutto: netto->Addition(mwst.get()); return netto;
    case btMwst: return mwst;
    case btNetto: return netto;
    }
    return nullptr;
}

// Adds the movements of the account from von up to datum to Soll or Haben (stopping after the
// movement bisID); zaehlt decides which movements count.
void KontoBewegungenAddieren(int32_t kontoID, TDateTime von, TDateTime datum, int32_t bisID, const TWaehrungDaten* w,
                             bool nurMitRichtigerWEH, TbetragRec& Soll, TbetragRec& Haben,
                             const std::function<bool(TBaseKontoBewegung&)>& zaehlt)
{
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The key runs by account and then by date, so the scan starts with the first movement on or
    // after von and can end at the first one later than datum.
    b.SetKeyKonto(kontoID, von, QString(), 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == kontoID && b.LBelegdatum() <= datum; b.GetPB()->Next()) {
        if (KontoPasst(nurMitRichtigerWEH, b.fWaehrung_1_ID, w) && zaehlt(b))
            if (auto betrag = KontoBewegungsBetrag(b))
                (b.fSollbuchung ? Soll : Haben).Addition(betrag.get());
        // Tested after adding, so the movement bisID is itself included. It ends the scan even if
        // a filter left it out; 0 means there is no such limit.
        if (bisID != 0 && b.fID == bisID)
            break;
    }
}

void KontoNull(TbetragRec& r, const TWaehrungDaten* w)
{
    // Replaces the whole record, currency included, so nothing the caller had in it flows into the
    // new sums.
    r = TbetragRec(w, Currency(), Currency(), Currency(), aeAutomatisch);
}

} // namespace

// Composes the balance at a date from the coarsest rows that fit: the opening balance from year
// rows, full months from month rows and the days of a started month from single movements. For 15
// March 2024 in a calendar year, January and February come from month rows and 1 to 15 March from
// movements. All five results are reset first.
void TKonto::Saldo_Am(TDateTime datum, int32_t KontoBewID, const TWaehrungDaten* Waehrung, TbetragRec& EB, TbetragRec& Soll,
                      TbetragRec& Haben, TbetragRec& Budget, TbetragRec& BudgetJahreswert, bool budgetBerechnen,
                      bool nurMitRichtigerWEH)
{
    for (TbetragRec* r : {&Soll, &Haben, &EB})
        KontoNull(*r, Waehrung);
    for (TbetragRec* r : {&Budget, &BudgetJahreswert})
        KontoNull(*r, KontoPrimaer());
    // Owns the fiscal year if it has to be looked up by date. bj may point to it, so it must live
    // until the end of the method.
    std::unique_ptr<TBuchungsjahr> eigenes;
    TBaseBuchungsjahr* bj = nullptr;
    const double tag = datum.DatePart();
    if (AktBuchungsJahr && tag >= AktBuchungsJahr->LVon_Datum() && tag <= AktBuchungsJahr->LBis_Datum()) {
        bj = AktBuchungsJahr;
    } else {
        eigenes = TBuchungsjahr::CreateByDate(TDateTime(tag));
        bj = eigenes.get();
    }
    // If no fiscal year contains the date, the results stay at zero.
    if (!bj)
        return;
    const bool jahresende = tag == double(bj->LBis_Datum());
    // The last day of a fiscal year counts as a month end even if the calendar month goes on;
    // otherwise the day before a first of the month is one.
    const bool monatsende = jahresende || TDateTime(tag + 1).ToDate().day() == 1;

    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(bj->fID, fID, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj->fID && sj.fKonto_ID == fID;
         sj.GetPB()->Next()) {
        if (!KontoPasst(nurMitRichtigerWEH, sj.fWaehrung_1_ID, Waehrung))
            continue;
        EB.Addition(SaldoBetrag(sj, QStringLiteral("EB")).get());
        // At a year end the year rows hold the complete turnover and spare the month scan. If a
        // budget is wanted the month rows are read anyway and supply the turnover. This condition
        // and the one before the month scan must stay opposites, or turnover would count twice or
        // not at all.
        if (jahresende && !budgetBerechnen) {
            Soll.Addition(SaldoBetrag(sj, QStringLiteral("Soll_Umsatz")).get());
            Haben.Addition(SaldoBetrag(sj, QStringLiteral("Haben_Umsatz")).get());
        }
    }

    // grenze is the first month that is not taken as a whole. For 15 March 2024 it is 202403; for
    // 31 March it moves on to 202404, so March comes from its month row and no movements are read.
    int grenze = KontoMonatsNr(TDateTime(tag));
    if (monatsende)
        grenze = KontoNaechsterMonat(grenze);
    const int ersterMonat = KontoMonatsNr(bj->LVon_Datum());
    const int letzterMonat = KontoMonatsNr(bj->LBis_Datum());
    if (budgetBerechnen || !jahresende) {
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Konto(fID, int16_t(ersterMonat / 100), int16_t(ersterMonat % 100), 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == fID; m.GetPB()->Next()) {
            const int nr = KontoMonatsNr(m.fJahr, m.fMonat);
            // Months after the date are still read up to the end of the fiscal year, because
            // BudgetJahreswert needs the budget of the whole year.
            if (nr > grenze && nr > letzterMonat)
                break;
            const TbetragRec budget = KontoMonatsBudget(m);
            if (nr < grenze) {
                if (KontoPasst(nurMitRichtigerWEH, m.fWaehrung_1_ID, Waehrung)) {
                    Haben.Addition(SaldoBetrag(m, QStringLiteral("Haben_Umsatz")).get());
                    Soll.Addition(SaldoBetrag(m, QStringLiteral("Soll_Umsatz")).get());
                }
                // The month of the date counts with its full budget in either case: at a month end
                // it lies below grenze and is added here, otherwise it equals grenze and is added
                // by the next test.
                if (monatsende)
                    Budget.Addition(&budget);
            }
            if (nr <= grenze && !monatsende)
                Budget.Addition(&budget);
            if (nr <= letzterMonat)
                BudgetJahreswert.Addition(&budget);
        }
    }
    // The days of a started month are missing so far. They are read from its first day to the
    // date, and the month itself was left out above because it is not below grenze.
    if (!monatsende) {
        const QDate d = TDateTime(tag).ToDate();
        KontoBewegungenAddieren(fID, TDateTime::EncodeDate(d.year(), d.month(), 1), TDateTime(tag), KontoBewID, Waehrung,
                                nurMitRichtigerWEH, Soll, Haben, [](TBaseKontoBewegung&) { return true; });
    }
}

// Sums the month rows from vonMonat to bisMonat, both included and across all currencies.
// budgetGesamt covers a period of its own if berechneGesamtwert is set; otherwise it equals
// Budget.
void TKonto::CreateMonatsSaldo_VonBis(TDateTime vonMonat, TDateTime bisMonat, const TWaehrungDaten* Waehrung,
                                      bool berechneGesamtwert, TbetragRec& Soll, TbetragRec& Haben, TbetragRec& Budget,
                                      TbetragRec& budgetGesamt)
{
    KontoNull(Soll, Waehrung);
    KontoNull(Haben, Waehrung);
    KontoNull(Budget, KontoPrimaer());
    KontoNull(budgetGesamt, KontoPrimaer());
    const int von = KontoMonatsNr(vonMonat);
    const int bis = KontoMonatsNr(bisMonat);
    int gesamtVon = von, gesamtBis = bis;
    if (berechneGesamtwert) {
        auto bj = TBuchungsjahr::CreateByDate(TDateTime(vonMonat.DatePart()));
        // If bisMonat lies in the fiscal year of vonMonat, the overall budget is that of the whole
        // fiscal year.
        if (bj && bisMonat.DatePart() >= bj->LVon_Datum() && bisMonat.DatePart() <= bj->LBis_Datum()) {
            gesamtVon = KontoMonatsNr(bj->LVon_Datum());
            gesamtBis = KontoMonatsNr(bj->LBis_Datum());
        } else {
            // In other cases the overall budget covers twelve months from vonMonat. For March
            // 2024, one year on and one day back is 28 February 2025, so the last month is 202502.
            const QDate erster(von / 100, von % 100, 1);
            gesamtVon = von;
            gesamtBis = KontoMonatsNr(TDateTime::FromDate(erster.addYears(1).addDays(-1)));
        }
    }
    // One pass has to serve both periods, so the scan spans them together and each row is tested
    // against each of them.
    const int scanVon = std::min(von, gesamtVon);
    const int scanBis = std::max(bis, gesamtBis);
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyNach_Konto(fID, int16_t(scanVon / 100), int16_t(scanVon % 100), 0);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == fID; m.GetPB()->Next()) {
        const int nr = KontoMonatsNr(m.fJahr, m.fMonat);
        if (nr > scanBis)
            break;
        const TbetragRec budget = KontoMonatsBudget(m);
        if (nr >= von && nr <= bis) {
            Soll.Addition(SaldoBetrag(m, QStringLiteral("Soll_Umsatz")).get());
            Haben.Addition(SaldoBetrag(m, QStringLiteral("Haben_Umsatz")).get());
            Budget.Addition(&budget);
        }
        if (nr >= gesamtVon && nr <= gesamtBis)
            budgetGesamt.Addition(&budget);
    }
}

// Without a fiscal year that contains the date there are no closing bookings to sum.
void TKonto::BilanzierungsSaldo_Am(TDateTime datum, int32_t KontoBewID, const TWaehrungDaten* Waehrung, TbetragRec& Soll,
                                   TbetragRec& Haben)
{
    KontoNull(Soll, Waehrung);
    KontoNull(Haben, Waehrung);
    auto bj = TBuchungsjahr::CreateByDate(TDateTime(datum.DatePart()));
    if (!bj)
        return;
    // Counts a movement only if its journal header can be read and has a voucher type flagged
    // fUm_Und_Nachbuchungen. That costs up to two more reads per movement. The currency filter is
    // off, so movements in any currency are added.
    KontoBewegungenAddieren(fID, bj->LVon_Datum(), datum, KontoBewID, Waehrung, false, Soll, Haben, [](TBaseKontoBewegung& b) {
        TBaseJournalHeader j;
        j.GetPB()->SetStatusFilter({4});
        j.SetKeyID(b.fJouHead_ID);
        j.GetPB()->Curr();
        if (j.GetPB()->status() != 0 || j.fBelegart_ID == 0)
            return false;
        TBaseBelegart a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(j.fBelegart_ID);
        a.GetPB()->Curr();
        return a.GetPB()->status() == 0 && bool(a.fUm_Und_Nachbuchungen);
    });
}

// Computed from the database on each call; without a current fiscal year the result is zero.
Currency TKonto::LSaldo() { return AktBuchungsJahr ? CreateSaldoRec(AktBuchungsJahr)->LBetragPrimaer() : Currency(); }
Currency TKonto::LSaldo_Inl() { return AktBuchungsJahr ? CreateSaldoRec(AktBuchungsJahr)->LBetragInland() : Currency(); }

namespace {
// The latest fiscal year: the first on the key ordered by end date descending.
std::unique_ptr<TBaseBuchungsjahr> KontoLetztesJahr()
{
    auto bj = std::make_unique<TBaseBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->GetPB()->SetKeyNo(1);
    bj->GetPB()->First();
    return bj->GetPB()->status() == 0 ? std::move(bj) : nullptr;
}
} // namespace

Currency TKonto::LLetzter_Saldo()
{
    // Takes the latest fiscal year on file, which need not be the current one used by LSaldo. Zero
    // if there is no year at all.
    auto bj = KontoLetztesJahr();
    return bj ? CreateSaldoRec(bj.get())->LBetragPrimaer() : Currency();
}

Currency TKonto::LLetzter_Saldo_Inl()
{
    auto bj = KontoLetztesJahr();
    return bj ? CreateSaldoRec(bj.get())->LBetragInland() : Currency();
}

Currency TKonto::LBudget()
{
    if (!AktBuchungsJahr)
        return Currency();
    // This year balance is filled in memory merely to tell LJahresBudget the year and the account;
    // no row is read into it or stored here.
    TSaldoJahr sj;
    sj.Init();
    sj.fBuchungsjahr_ID = AktBuchungsJahr->fID;
    sj.fKonto_ID = fID;
    return sj.LJahresBudget();
}

TbetragRec* TKonto::LEB_Rec()
{
    // The record stays owned by the account, and the pointer is good until BeforeStateChange or
    // CleanUp.
    if (fCachedEB)
        return fCachedEB.get();
    try {
        const int32_t id = LWaehrungID();
        TWaehrung* w = id != 0 ? WehForBetragRec(id) : nullptr;
        const TWaehrungDaten d = w ? w->Daten() : TWaehrungDaten {};
        fCachedEB = std::make_unique<TbetragRec>(w ? &d : nullptr, Currency(), Currency(), Currency(), aeNicht);
        if (AktBuchungsJahr) {
            TBaseSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            sj.SetKeyNach_Jahr(AktBuchungsJahr->fID, fID, 0);
            for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == AktBuchungsJahr->fID && sj.fKonto_ID == fID;
                 sj.GetPB()->Next())
                fCachedEB->Addition(SaldoBetrag(sj, QStringLiteral("EB")).get());
        }
    } catch (...) {
        // A half-finished sum must not stay in the member, or the next call would return it as if
        // it were complete.
        fCachedEB.reset();
        throw;
    }
    return fCachedEB.get();
}

Currency TKonto::LEB() { return LEB_Rec()->LBetragPrimaer(); }

// ---------------------------------------------------------------- related accounts

namespace {
std::unique_ptr<TSachkonto> KontoSachkontoKopie(int32_t id)
{
    // The caller receives a copy of its own, or null for ID 0 and for an account that cannot be
    // read.
    if (id == 0)
        return nullptr;
    auto sk = std::make_unique<TSachkonto>();
    sk->GetPB()->SetStatusFilter({4});
    sk->SetKeyID(id);
    sk->GetPB()->Curr();
    return sk->GetPB()->status() == 0 ? std::move(sk) : nullptr;
}

int32_t KontoPersEBKontoID(int32_t kontoID, int32_t bjID)
{
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4});
    // Reads one exact key, so the year balance with 0 in the last key part is the one that names
    // the collective account. No such row gives 0.
    sj.SetKeyNach_Jahr(bjID, kontoID, 0);
    sj.GetPB()->Curr();
    return sj.GetPB()->status() == 0 ? int32_t(sj.fPers_EBKonto_ID) : 0;
}
} // namespace

// A year balance that names no collective account gives none.
TSachkonto* TKonto::GetPersSammelkonto(TBaseBuchungsjahr* BJ)
{
    // Each call frees the copy returned before, so an earlier pointer must not be used any longer.
    // A G/L account or a null year gives null.
    fPersSammelkonto.reset();
    if (BJ && LKontoart_Nr() != kaSachkonto)
        fPersSammelkonto = KontoSachkontoKopie(KontoPersEBKontoID(fID, BJ->fID));
    return fPersSammelkonto.get();
}

TSachkonto* TKonto::LAktPersonenSammelkonto()
{
    // This result has a member of its own, so it can be held beside those of GetPersSammelkonto
    // and LVorjahrPersonenSammelkonto.
    fAktPersSammelkonto.reset();
    if (AktBuchungsJahr && LKontoart_Nr() != kaSachkonto)
        fAktPersSammelkonto = KontoSachkontoKopie(KontoPersEBKontoID(fID, AktBuchungsJahr->fID));
    return fAktPersSammelkonto.get();
}

TSachkonto* TKonto::LVorjahrPersonenSammelkonto()
{
    fVJPersSammelkonto.reset();
    if (!AktBuchungsJahr || LKontoart_Nr() == kaSachkonto)
        return nullptr;
    TBaseBuchungsjahr vj;
    vj.GetPB()->SetStatusFilter({4, 9});
    // Fiscal years are ordered by end date descending, so the row following the current year is
    // the year before it. If there is none, the result is null.
    vj.SetKeyBuchungsjahr(AktBuchungsJahr->LBis_Datum());
    vj.GetPB()->Curr();
    if (vj.GetPB()->status() == 0)
        vj.GetPB()->Next();
    if (vj.GetPB()->status() != 0)
        return nullptr;
    fVJPersSammelkonto = KontoSachkontoKopie(KontoPersEBKontoID(fID, vj.fID));
    return fVJPersSammelkonto.get();
}

QString TKonto::GetEBVonKonten()
{
    if (LKontoart_Nr() != kaSachkonto || !AktBuchungsJahr)
        return QString();
    TBaseBuchungsjahr vj;
    vj.GetPB()->SetStatusFilter({4});
    // The previous year is found by its end date, the day before the current year begins: a start
    // on 1 January 2024 leads to 31 December 2023.
    vj.SetKeyBuchungsjahr(TDateTime(AktBuchungsJahr->LVon_Datum() - 1.0));
    vj.GetPB()->Curr();
    if (vj.GetPB()->status() != 0)
        return QString();
    QString text;
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    // Finds the previous year's balances that name this G/L account in fSach_EBKonto_ID. Their
    // account numbers are joined into a list such as 3000, 3010; an account that cannot be read is
    // left out.
    sj.SetKeyNach_SachEBKonto(fSachkonto_ID, vj.fID, 0, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fSach_EBKonto_ID == fSachkonto_ID && sj.fBuchungsjahr_ID == vj.fID;
         sj.GetPB()->Next())
        if (TKonto* k = KontoWoPBID(sj.fKonto_ID))
            text = ConcatWith(text, k->LKtonr(), QStringLiteral(", "));
    return text;
}

TKonto* TKonto::GetEBNachKonto()
{
    // Follows fSach_EBKonto_ID of this account's own year balance to the account behind it. A hit
    // is kept until the record changes; a miss is looked up again on the next call.
    if (FEBNachKonto || !AktBuchungsJahr)
        return FEBNachKonto.get();
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4});
    sj.SetKeyNach_Jahr(AktBuchungsJahr->fID, fID, 0);
    sj.GetPB()->Curr();
    if (sj.GetPB()->status() != 0 || sj.fSach_EBKonto_ID == 0)
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyRSachkonto(sj.fSach_EBKonto_ID);
    k->GetPB()->Curr();
    if (k->GetPB()->status() == 0)
        FEBNachKonto = std::move(k);
    return FEBNachKonto.get();
}

TBaseKontoBewegung* TKonto::GetLetzteKontobewegung()
{
    if (FLetzteKontobewegung)
        return FLetzteKontobewegung.get();
    auto b = std::make_unique<TBaseKontoBewegung>();
    b->GetPB()->SetStatusFilter({4, 9});
    // For account 7 the search key is the lowest possible one of account 8, and the row just below
    // it is the last movement of account 7. If account 7 has none, that row belongs to a lower
    // account, which the test on fKonto_ID below rules out.
    b->SetKeyKonto(fID + 1, TDateTime(NullDateTime), QString(), 0, 0);
    // The highest key below the next account's lowest one.
    b->GetPB()->Get(10);
    if (b->GetPB()->status() == 0 && b->fKonto_ID == fID)
        FLetzteKontobewegung = std::move(b);
    return FLetzteKontobewegung.get();
}

// ---------------------------------------------------------------- owner values

TWaehrung* TKonto::LWaehrung()
{
    // The currency as stored with the owner, without the switch to the secondary currency that
    // LWaehrungID makes.
    const int32_t id = KontoEigner(*this).waehrung;
    return id != 0 ? WehForBetragRec(id) : nullptr;
}

TAutoEuro TKonto::LWaehrung_Auto_Nr() { return KontoEigner(*this).autoEuro; }

bool TKonto::LmitOP()
{
    // A G/L account decides by its own fOP_Verwaltung, a customer or vendor account by fOP_Aktiv
    // of its area. A missing owner, area or row gives false.
    if (LKontoart_Nr() == kaSachkonto) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(fSachkonto_ID);
        sk.GetPB()->Curr();
        return sk.GetPB()->status() == 0 && bool(sk.fOP_Verwaltung);
    }
    const int32_t bereich = KontoEigner(*this).bereich;
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(bereich);
    b.GetPB()->Curr();
    return bereich != 0 && b.GetPB()->status() == 0 && bool(b.fOP_Aktiv);
}

QString TKonto::LMatchcode()
{
    if (LKontoart_Nr() == kaSachkonto) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(fSachkonto_ID);
        sk.GetPB()->Curr();
        return sk.GetPB()->status() == 0 ? sk.LMatchcode() : QString();
    }
    // Customer and vendor accounts share the matchcode of their address, so both kinds take the
    // same path.
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(fAdresse_ID);
    a.GetPB()->Curr();
    return fAdresse_ID != 0 && a.GetPB()->status() == 0 ? a.LMatchcode() : QString();
}

void TKonto::SKunde(TBaseKunde* value)
{
    // Reference and number are set together. fAdresse_ID is not touched here; BeforeInsert derives
    // it from this column.
    fKunde_Adresse_ID = value ? int32_t(value->fAdresse_ID) : 0;
    SKtonr(value ? value->LKtonr() : QString());
}

void TKonto::SLieferant(TBaseLieferant* value)
{
    fLieferant_Adresse_ID = value ? int32_t(value->fAdresse_ID) : 0;
    SKtonr(value ? value->LKtonr() : QString());
}

void TKonto::SSachkonto(TBaseSachkonto* value)
{
    fSachkonto_ID = value ? int32_t(value->fID) : 0;
    SKtonr(value ? value->LKtonr() : QString());
}

// ---------------------------------------------------------------- discount settings

TBaseBereichSkontoeinst* TKonto::GetBereichSkontoeinstFuerSachkonto(const QString& Ktonr)
{
    // Settings exist per area, so a G/L account, or an owner without an area, gets null.
    const int32_t bereich = LKontoart_Nr() == kaSachkonto ? 0 : KontoEigner(*this).bereich;
    if (bereich == 0)
        return nullptr;
    // One buffer per account holds the result: the next call overwrites what the last one
    // returned, and CleanUp frees it.
    if (!FBereichSkontoeinst)
        FBereichSkontoeinst = std::make_unique<TBaseBereichSkontoeinst>();
    TBaseBereichSkontoeinst& ziel = *FBereichSkontoeinst;
    ziel.Init();
    // Code 1 is preset so that an area without any settings row still gets its own accounts in the
    // last step.
    ziel.fCode = 1;
    auto kopieren = [&](TBaseBereichSkontoeinst& von) {
        // The casts to the row base limit the assignment to that part, so the rest of the target
        // record is left as it is.
        static_cast<TBaseBereichSkontoeinstRow&>(ziel) = static_cast<const TBaseBereichSkontoeinstRow&>(von);
    };
    TBaseBereichSkontoeinst r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(bereich, 0);
    r.GetPB()->Get(9);
    if (r.GetPB()->status() == 0 && r.fBereich_ID == bereich) {
        // The area's row with the lowest code serves as the default. A later row replaces it if
        // its class range holds the account number, and the first match in code order wins.
        kopieren(r);
        if (!Ktonr.isEmpty()) {
            // The highest character is appended to the upper end so that longer numbers still fall
            // within it: a range from 40 to 49 takes in 4950.
            for (r.GetPB()->Next(); r.GetPB()->status() == 0 && r.fBereich_ID == bereich; r.GetPB()->Next())
                if (ACSCompareStr(r.LVon_Kontoklasse(), Ktonr) <= 0
                    && ACSCompareStr(Ktonr, r.LBis_Kontoklasse() + QChar(0xFF)) <= 0) {
                    kopieren(r);
                    break;
                }
        }
    }
    // Settings with code 1 take the accounts named by the area and keep their own where the area
    // names none. The area holds IDs of TSachkonto but the settings hold IDs of TKonto, hence the
    // translation through KontoWoPBSachkontoID.
    if (ziel.fCode == 1) {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(bereich);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0) {
            if (TKonto* k = b.fSkontokonto_ID != 0 ? KontoWoPBSachkontoID(b.fSkontokonto_ID) : nullptr)
                ziel.fSkontokonto_ID = k->fID;
            if (TKonto* k = b.fUeberzahlkonto_ID != 0 ? KontoWoPBSachkontoID(b.fUeberzahlkonto_ID) : nullptr)
                ziel.fUeberzahlkonto_ID = k->fID;
        }
    }
    return &ziel;
}

// ---------------------------------------------------------------- balance limits

std::function<void(int, const QString&)> KontoSaldoMeldung;

void TKonto::SaldoPruefen()
{
    // Limits are defined on G/L accounts only, and a balance beyond them is reported, not refused:
    // this method throws nothing for it.
    if (!SaldenPruefungEingeschaltet || LKontoart_Nr() != kaSachkonto)
        return;
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(fSachkonto_ID);
    sk.GetPB()->Curr();
    if (sk.GetPB()->status() != 0 || (!sk.fPruefe_MinSaldo && !sk.fPruefe_Maxsaldo))
        return;
    // The balance is taken from the latest fiscal year, not from the current one.
    auto bj = KontoLetztesJahr();
    if (!bj)
        return;
    const auto saldo = CreateSaldoRec(bj.get());
    auto teil = [](const TbetragRec& b, bool primaer) {
        const TWaehrungDaten* w = primaer ? b.LWaehrungPrimaer() : b.LWaehrungInland();
        const Currency betrag = primaer ? b.LBetragPrimaer() : b.LBetragInland();
        return std::make_pair(betrag, FormatCurr(QStringLiteral("#,##0.00"), betrag) + QLatin1Char(' ') + (w ? w->Bezeichnung : QString()));
    };
    QString text;
    auto pruefe = [&](const char* feld, bool ueber, const char* muster) {
        const auto grenze = SaldoBetrag(sk, QString::fromLatin1(feld));
        const TWaehrungDaten* ws = saldo->LWaehrungPrimaer();
        const TWaehrungDaten* wg = grenze->LWaehrungPrimaer();
        // Amounts are compared in the primary currency if both sides share it, otherwise both in
        // the inland currency, so that unlike currencies are not set against each other.
        const bool primaer = ws && wg && ws->ID == wg->ID;
        const auto s = teil(*saldo, primaer);
        const auto g = teil(*grenze, primaer);
        // A balance equal to the limit passes. With a minimum of 0, a balance of -50 is reported
        // and one of 0 is not.
        if (ueber ? s.first > g.first : s.first < g.first)
            text = QString::fromUtf8(muster).arg(s.second, g.second);
    };
    if (sk.fPruefe_MinSaldo)
        pruefe("MinSaldo", false, "Aktueller Saldo (%1) unterschreitet minimalen Saldo (%2)!");
    if (sk.fPruefe_Maxsaldo)
        pruefe("MaxSaldo", true, "Aktueller Saldo (%1) überschreitet maximalen Saldo (%2)!");
    if (text.isEmpty())
        return;
    const QString meldung = IdText() + QStringLiteral(": ") + text;
    // An installed handler receives the message; without one it goes to Qt's warning output.
    if (KontoSaldoMeldung)
        KontoSaldoMeldung(6, meldung);
    else
        qWarning("%s", qUtf8Printable(meldung));
}

void TKonto::CleanUp()
{
    // Frees the records this account holds on behalf of its callers, so pointers obtained from the
    // getters end here. KontoCacheAuffrischen relies on this to discard results that belong to the
    // row as it was before.
    FLetzteKontobewegung.reset();
    FEBNachKonto.reset();
    FBereichSkontoeinst.reset();
    fAktPersSammelkonto.reset();
    fVJPersSammelkonto.reset();
    fPersSammelkonto.reset();
    fCachedEB.reset();
    TBaseKonto::CleanUp();
}

// ---------------------------------------------------------------- relations

namespace {
int rKontoArtEnum = -1;
// One slot per range relation, in the order of KontoBereiche.
int rKontoBereich[22] = {};
} // namespace

void TKonto::SetupRelations()
{
    // The base slots are registered first, then one for the kind and one for each entry of
    // rKontoBereich. The accessors below use fixed positions 0 to 21 of that array, so a new
    // relation needs a larger array and a position that is still free.
    TBaseKonto::SetupRelations();
    rKontoArtEnum = AddRelation();
    for (int& slot : rKontoBereich)
        slot = AddRelation();
}

TDDEnum* TKonto::LKontoart() { return RecEnumRel(this, rKontoArtEnum, fKontoart_ID); }
// A null value stores -1, the mark for an unset kind that IdText tests for.
void TKonto::SKontoart(TDDEnum* value) { fKontoart_ID = value ? value->d.Id : -1; }

// The text names the index to range over, and fID limits the range to this account. Accessors over
// the same table, such as those for TBaseOPHeader, differ in slot and index name.
TBaseKontoBewegung* TKonto::LKonto_Bewegungen_Konto() { return RecRange<TBaseKontoBewegung>(this, rKontoBereich[0], fID, QStringLiteral("Konto")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_offen_nach_Datum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[1], fID, QStringLiteral("OP_Konto_offen_nach_Datum")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_offen_nach_Nummer() { return RecRange<TBaseOPHeader>(this, rKontoBereich[2], fID, QStringLiteral("OP_Konto_offen_nach_Nummer")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_nach_Datum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[3], fID, QStringLiteral("OP_Konto_nach_Datum")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_nach_Nummer() { return RecRange<TBaseOPHeader>(this, rKontoBereich[4], fID, QStringLiteral("OP_Konto_nach_Nummer")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_bezahlte_nach_Datum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[5], fID, QStringLiteral("OP_Konto_bezahlte_nach_Datum")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_bezahlte_nach_Nummer() { return RecRange<TBaseOPHeader>(this, rKontoBereich[6], fID, QStringLiteral("OP_Konto_bezahlte_nach_Nummer")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_nach_Aenderungsdatum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[7], fID, QStringLiteral("OP_Konto_nach_Aenderungsdatum")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_nach_CErsteBewegungDatum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[8], fID, QStringLiteral("OP_Konto_nach_CErsteBewegungDatum")); }
TBaseOPHeader* TKonto::LOP_Header_OP_Konto_nach_CLetzteBewegungDatum() { return RecRange<TBaseOPHeader>(this, rKontoBereich[9], fID, QStringLiteral("OP_Konto_nach_CLetzteBewegungDatum")); }
TBaseKontosuche* TKonto::LKontosuche_Konto_ID() { return RecRange<TBaseKontosuche>(this, rKontoBereich[10], fID, QStringLiteral("Konto_ID")); }
TBaseSaldoJahr* TKonto::LSalden_Jahre_Nach_Konto() { return RecRange<TBaseSaldoJahr>(this, rKontoBereich[11], fID, QStringLiteral("Nach_Konto")); }
TBaseSaldoMonat* TKonto::LSalden_Monate_Nach_Konto() { return RecRange<TBaseSaldoMonat>(this, rKontoBereich[12], fID, QStringLiteral("Nach_Konto")); }
TBaseEAOPHeader* TKonto::LEAOPHeader_Alle_Konto_Datum() { return RecRange<TBaseEAOPHeader>(this, rKontoBereich[13], fID, QStringLiteral("Alle_Konto_Datum")); }
TBaseEAOPHeader* TKonto::LEAOPHeader_Alle_Konto_Nummer() { return RecRange<TBaseEAOPHeader>(this, rKontoBereich[14], fID, QStringLiteral("Alle_Konto_Nummer")); }
TBaseEAOPHeader* TKonto::LEAOPHeader_Offen_Konto_Datum() { return RecRange<TBaseEAOPHeader>(this, rKontoBereich[15], fID, QStringLiteral("Offen_Konto_Datum")); }
TBaseEAOPHeader* TKonto::LEAOPHeader_Offen_Konto_Nummer() { return RecRange<TBaseEAOPHeader>(this, rKontoBereich[16], fID, QStringLiteral("Offen_Konto_Nummer")); }
TBaseEAOPBewegung* TKonto::LEAOPBewegungenH_Hauptkonto() { return RecRange<TBaseEAOPBewegung>(this, rKontoBereich[17], fID, QStringLiteral("Hauptkonto")); }
// The index has no name of its own: reached through the key its segments name.
QK_REL_RANGE(TKonto, OP_Header_Projektnummer_OP_Nummer_OP_Datum, TBaseOPHeader, rKontoBereich[18],
             MakeKeyKontoIDProjektnummerOPNummerOPDatum, 0, QString(), QString(), TDateTime())
TBaseProjekt* TKonto::LProjekte_Nummer() { return RecRange<TBaseProjekt>(this, rKontoBereich[19], fID, QStringLiteral("Nummer")); }
TBaseProjekt* TKonto::LProjekte_Bezeichnung() { return RecRange<TBaseProjekt>(this, rKontoBereich[20], fID, QStringLiteral("Bezeichnung")); }
TBaseZahlungsverkehrZeile* TKonto::LZahlungsverkehrZeilen_Drucken() { return RecRange<TBaseZahlungsverkehrZeile>(this, rKontoBereich[21], fID, QStringLiteral("Drucken")); }

// ---------------------------------------------------------------- snapshot cache

namespace {

// Positions in TKontoCache::index. The loops in verdraengen and KontoCacheAuffrischen run over
// them as 0 to 2, so a further index means changing those as well.
enum KontoCacheIndex { kciNummer, kciID, kciSachkonto };

struct TKontoCache {
    // Key (upper case) -> account or none; oldest first.
    std::vector<std::pair<QString, TKonto*>> index[3];
    // Owns the accounts that the indexes refer to; the index entries are plain pointers to them,
    // and one account can stand in several indexes.
    std::vector<std::unique_ptr<TKonto>> konten;
    // Accounts pushed out of a full index: a caller may still hold one, and a result stays valid
    // until the snapshot changes, so they live as long as the snapshot.
    std::vector<std::unique_ptr<TKonto>> verdraengt;
    // The snapshot the contents belong to, or -1 for none.
    int snapshot = -1;

    void leeren()
    {
        for (auto& i : index)
            i.clear();
        konten.clear();
        verdraengt.clear();
    }
    void pruefen()
    {
        // Without an active snapshot the cache is emptied at each lookup, so an account returned
        // then lasts only until the next one. Within a snapshot the contents stay until the
        // snapshot ID changes.
        const int aktiv = SnapshotActive() ? GetSnapshotID() : -1;
        if (aktiv == -1 || aktiv != snapshot)
            leeren();
        snapshot = aktiv;
    }
    std::pair<QString, TKonto*>* finden(int i, const QString& key)
    {
        for (auto& e : index[i])
            if (e.first == key)
                return &e;
        return nullptr;
    }
    // A new account may answer a look-up that found none before.
    void fehlendeVergessen()
    {
        for (auto& i : index)
            std::erase_if(i, [](const auto& e) { return e.second == nullptr; });
    }
    void entfernen(int i, TKonto* k)
    {
        std::erase_if(index[i], [k](const auto& e) { return e.second == k; });
    }
    void verdraengen(int i)
    {
        // Makes room by dropping the oldest entries of index i. A remembered miss is simply
        // erased. An account leaves all three indexes, so that no lookup returns it any more, and
        // moves to verdraengt instead of being destroyed.
        while (index[i].size() >= 200) {
            TKonto* k = index[i].front().second;
            index[i].erase(index[i].begin());
            if (!k)
                continue;
            for (int j = 0; j < 3; ++j)
                entfernen(j, k);
            auto it = std::find_if(konten.begin(), konten.end(), [k](const auto& p) { return p.get() == k; });
            if (it != konten.end()) {
                verdraengt.push_back(std::move(*it));
                konten.erase(it);
            }
        }
    }
};

TKontoCache& KontoCache()
{
    static TKontoCache cache;
    return cache;
}

// The cached account read again by its id; false when it is gone (then it is out of the
// indexes, kept alive for callers holding it).
bool KontoCacheAuffrischen(TKontoCache& c, TKonto* k)
{
    const int32_t id = k->fID;
    // The row is read into the same object, so callers holding the pointer see the new state. The
    // ID is saved beforehand because the read may change the object.
    k->SetKeyKonto_ID(id);
    k->GetPB()->Curr();
    if (k->GetPB()->status() == 0 && k->fID == id) {
        k->CleanUp();
        return true;
    }
    for (int j = 0; j < 3; ++j)
        c.entfernen(j, k);
    auto it = std::find_if(c.konten.begin(), c.konten.end(), [k](const auto& p) { return p.get() == k; });
    if (it != c.konten.end()) {
        c.verdraengt.push_back(std::move(*it));
        c.konten.erase(it);
    }
    return false;
}

TKonto* KontoCacheLookup(int i, const QString& keyText, const std::function<void(TKonto&)>& setKey)
{
    // Answers from the index if it can; otherwise it reads the account and enters it under the
    // keys it has. A miss is stored as null, so searching again for an unknown account costs no
    // read until an insert or a new snapshot clears it.
    TKontoCache& c = KontoCache();
    c.pruefen();
    const QString key = KontoGross(keyText);
    if (auto* e = c.finden(i, key)) {
        // Unless KontoClearCache is set, a stored answer is returned as it stands, a remembered
        // miss included.
        if (!KontoClearCache)
            return e->second;
        // Read fresh: an account missing before may exist now, a found one may have changed.
        if (e->second && KontoCacheAuffrischen(c, e->second))
            return e->second;
        // The entry is searched for again because KontoCacheAuffrischen may have erased entries
        // and shifted the rest, which leaves e invalid. A remembered miss is taken out so that the
        // read below can put a fresh answer in its place.
        if (auto* rest = c.finden(i, key); rest && !rest->second)
            c.index[i].erase(c.index[i].begin() + (rest - c.index[i].data()));
    }
    // Comes before the entry is appended, so index i has fewer than 200 entries at that point.
    c.verdraengen(i);
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4});
    setKey(*k);
    k->GetPB()->Curr();
    // Every customer and vendor row has G/L id 0: only a G/L account answers a G/L lookup.
    if (k->GetPB()->status() != 0 || (i == kciSachkonto && k->LKontoart_Nr() != kaSachkonto)) {
        c.index[i].emplace_back(key, nullptr);
        return nullptr;
    }
    // Removes what the read and the test of the kind may have left behind, so the cached account
    // starts without derived records.
    k->CleanUp();
    TKonto* konto = k.get();
    c.konten.push_back(std::move(k));
    c.index[i].emplace_back(key, konto);
    // The account is entered under its other keys at once. A later search by ID or number then
    // finds the same object instead of creating a second copy.
    if (i != kciNummer)
        c.index[kciNummer].emplace_back(KontoGross(konto->LKtonr()), konto);
    if (i != kciID)
        c.index[kciID].emplace_back(QString::number(konto->fID), konto);
    // Customer and vendor accounts stay out of the G/L index, where they would all share the key
    // 0.
    if (i != kciSachkonto && konto->LKontoart_Nr() == kaSachkonto)
        c.index[kciSachkonto].emplace_back(QString::number(konto->fSachkonto_ID), konto);
    return konto;
}

} // namespace

TKonto* KontoWoPB(const QString& Ktonr)
{
    // The cache key is turned to upper case, so spellings that differ in case share one entry; the
    // database key is set from the number as given.
    return KontoCacheLookup(kciNummer, Ktonr, [&](TKonto& k) { k.SetKeyKtonr(Ktonr); });
}

TKonto* KontoWoPBID(int32_t Konto_ID)
{
    return KontoCacheLookup(kciID, QString::number(Konto_ID), [&](TKonto& k) { k.SetKeyKonto_ID(Konto_ID); });
}

TKonto* KontoWoPBSachkontoID(int32_t Sachkonto_ID)
{
    return KontoCacheLookup(kciSachkonto, QString::number(Sachkonto_ID), [&](TKonto& k) { k.SetKeyRSachkonto(Sachkonto_ID); });
}

// Destroys the cached accounts, the displaced ones included, so pointers obtained from KontoWoPB,
// KontoWoPBID or KontoWoPBSachkontoID are invalid afterwards.
void ClearKtoSnapshotList() { KontoCache().leeren(); }

// While this is true, KontoCacheLookup reads a cached account again before returning it and does
// not trust a remembered miss.
bool KontoClearCache = false;

void KontoCacheFehlendeVergessen() { KontoCache().fehlendeVergessen(); }

// Registers a read-only property whose getter is the accessor of the same name with an L in front.
#define KONTO_OBJ(Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(TKonto, L##Name), nullptr)
// The getter is named separately here because GetEBVonKonten does not follow the pattern with the
// leading L.
#define KONTO_VAL(Name, Kind, Get, Fn) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(Kind), Get(TKonto, Fn), nullptr)

QK_DEFINE_CLASS_EX(TKonto, "DMandantKl", [](auto& m) {
    // The kind is the one property in this block with a setter; the others are derived from the
    // account and can only be read.
    m.AddProp(QStringLiteral("Kontoart"), TDDEnum::StaticClass()->ClassInfo(), QK_GETOBJ(TKonto, LKontoart),
              QK_SETOBJ(TKonto, TDDEnum, SKontoart));
    KONTO_OBJ(Konto_Bewegungen_Konto, TBaseKontoBewegung);
    KONTO_OBJ(OP_Header_OP_Konto_offen_nach_Datum, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_offen_nach_Nummer, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_nach_Datum, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_nach_Nummer, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_bezahlte_nach_Datum, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_bezahlte_nach_Nummer, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_nach_Aenderungsdatum, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_nach_CErsteBewegungDatum, TBaseOPHeader);
    KONTO_OBJ(OP_Header_OP_Konto_nach_CLetzteBewegungDatum, TBaseOPHeader);
    KONTO_OBJ(Kontosuche_Konto_ID, TBaseKontosuche);
    KONTO_OBJ(Salden_Jahre_Nach_Konto, TBaseSaldoJahr);
    KONTO_OBJ(Salden_Monate_Nach_Konto, TBaseSaldoMonat);
    KONTO_VAL(mitOP, tikBoolean, QK_GETORD, LmitOP);
    KONTO_VAL(Kurztext, tikString, QK_GETSTR, LKurztext);
    KONTO_VAL(Saldo, tikCurrency, QK_GETCURR, LSaldo);
    KONTO_VAL(Budget, tikCurrency, QK_GETCURR, LBudget);
    KONTO_VAL(EB, tikCurrency, QK_GETCURR, LEB);
    KONTO_VAL(Letzter_Saldo, tikCurrency, QK_GETCURR, LLetzter_Saldo);
    KONTO_VAL(Letzter_Saldo_Inl, tikCurrency, QK_GETCURR, LLetzter_Saldo_Inl);
    KONTO_VAL(Saldo_Inl, tikCurrency, QK_GETCURR, LSaldo_Inl);
    KONTO_OBJ(Waehrung, TWaehrung);
    KONTO_VAL(EBHaendisch_Erlaubt, tikBoolean, QK_GETORD, LEBHaendisch_Erlaubt);
    KONTO_VAL(Matchcode, tikString, QK_GETSTR, LMatchcode);
    KONTO_OBJ(AktPersonenSammelkonto, TSachkonto);
    KONTO_OBJ(VorjahrPersonenSammelkonto, TSachkonto);
    KONTO_VAL(EBVonKonten, tikString, QK_GETSTR, GetEBVonKonten);
    // Written out in full because GetEBNachKonto and GetLetzteKontobewegung lack the L that
    // KONTO_OBJ puts in front of the name.
    m.AddProp(QStringLiteral("EBNachKonto"), TKonto::StaticClass()->ClassInfo(), QK_GETOBJ(TKonto, GetEBNachKonto), nullptr);
    m.AddProp(QStringLiteral("LetzteKontobewegung"), TBaseKontoBewegung::StaticClass()->ClassInfo(),
              QK_GETOBJ(TKonto, GetLetzteKontobewegung), nullptr);
    KONTO_VAL(Waehrung_Auto_Nr, tikInteger, QK_GETORD, LWaehrung_Auto_Nr);
})
#undef KONTO_OBJ
#undef KONTO_VAL
