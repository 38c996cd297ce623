// Candidate personal accounts of a turnover: search words from the bank texts, hits by e-mail
// address, matchcode and the counterparty's bank account, and the score that ranks them.

#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QRegularExpression>

namespace {

// Empty text yields false, so a word that has lost all its characters never counts as a number.
bool nurZiffernText(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

QString ziffernVon(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// On success k stays positioned on the record, so callers go on reading its fields. The number is
// compared again after the read, so a record with a different number is not taken for a hit.
bool kontoMitNummer(TKonto& k, const QString& nr)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr() == nr;
}

// The address link sits in a different field for customer accounts, vendor accounts and all other
// kinds. An ID of 0 is treated by adresseLesen as no address.
int32_t adresseVon(TBaseKonto& k)
{
    if (k.LKontoart_Nr() == kaKundenkonto)
        return k.fKunde_Adresse_ID;
    if (k.LKontoart_Nr() == kaLieferantenkonto)
        return k.fLieferant_Adresse_ID;
    return k.fAdresse_ID;
}

// The account with its address texts in the order of their weights.
struct KontoMitAdresse {
    QStringList texte; // matchcode, name lines 1-3, street, town, postcode
    QString firmenname;
    bool mitAdresse = false;
};

// Without a readable address the result keeps an empty texte and mitAdresse false. BewerteSuchwort
// then scores matches on the account number alone, and the description falls back to the account's
// short text.
KontoMitAdresse adresseLesen(TBaseKonto& k)
{
    KontoMitAdresse r;
    const int32_t id = adresseVon(k);
    if (id == 0)
        return r;
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(id);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return r;
    r.mitAdresse = true;
    // The order and the count of seven must match the weights in BewerteSuchwort, which go by
    // position.
    r.texte = {a.LMatchcode(), a.LFirmenname_1(), a.LFirmenname_2(), a.LFirmenname_3(), a.LStrasse(), a.LOrt(), a.LPlz()};
    // The search word is upper-cased before the case-sensitive contains test, so these texts must
    // be too. The company name below keeps its spelling because it is shown as the description.
    for (QString& t : r.texte)
        t = t.toUpper();
    r.firmenname = a.LFirmenname_1();
    return r;
}

// The customer's or vendor's account number of an address; empty without one.
QString personenkontoVon(int kontoArt, int32_t adresse)
{
    if (kontoArt != kaKundenkonto && kontoArt != kaLieferantenkonto)
        return QString();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    if (kontoArt == kaKundenkonto)
        k.SetKeyRKunde(adresse);
    else
        k.SetKeyRLieferant(adresse);
    k.GetPB()->Curr();
    // The account's kind is checked as well as the status; an account of another kind gives an
    // empty number, which callers skip.
    return k.GetPB()->status() == 0 && int(k.LKontoart_Nr()) == kontoArt ? k.LKtonr() : QString();
}

// Walks the account's items in key order and stops at the first one whose fCSEntstehung is below
// its fCSAusgleich. At most 100 items are read, which bounds the cost for accounts with a long
// history.
bool hatOffeneGutschrift(int32_t kontoID)
{
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Konto_nach_Datum(kontoID, QString(), 0, TDateTime(), QString());
    int n = 0;
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && int32_t(o.fKonto_ID) == kontoID && n < 100; o.GetPB()->Next(), ++n)
        if (Currency(o.fCSEntstehung) < Currency(o.fCSAusgleich))
            return true;
    return false;
}

} // namespace

// Only leading zeros go: "0012300" becomes "12300", and "000" becomes empty.
QString NullenEntfernen(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == u'0')
        ++i;
    return text.mid(i);
}

QString ZiffernOhneNullen(const QString& text) { return NullenEntfernen(ziffernVon(text)); }

// Tests the shape only: two leading non-digits, then nothing but digits, and a bank code that is
// not purely numeric. An empty bank code passes, because nurZiffernText is false for it.
bool IstIBANUndBIC(const QString& blz, const QString& ktonr)
{
    if (ktonr.size() < 3 || ktonr[0].isDigit() || ktonr[1].isDigit())
        return false;
    return nurZiffernText(ktonr.mid(2)) && !nurZiffernText(blz);
}

// Cuts the text with four separator sets in three passes: words as they stand, without leading
// zeros, and digits only. "RE-2024/17" gives RE, 2024 and 17, then 2024/17 where the slash is no
// separator, RE-2024 where the hyphen is none, and 202417 from the digits pass.
QStringList TZahlungseingangMgr::ErzeugeSuchwortListe(const TFibuUmsatz& u, bool mitAdresse, bool mitPraefix,
                                                      QStringList* numerisch) const
{
    QString quelle = u.Verwendungszweck + u' ' + u.Kundendaten;
    if (mitAdresse)
        quelle += u' ' + u.Adresse;
    QStringList worte, zahlen;
    QSet<QString> gesehen;
    static const QString basis = QStringLiteral(" \r\n,:;'~+\\?\u00B4`^\u00B0!\"()[]*");
    for (int pass = 1; pass <= 3; ++pass) {
        for (int variante = 1; variante <= 4; ++variante) {
            QString trenner = basis;
            // Variant 1 cuts at dot, slash and hyphen; each other variant leaves one of them
            // inside the words. A mail address containing dots survives whole only in variant 4.
            if (variante != 4)
                trenner += u'.';
            if (variante != 2)
                trenner += u'/';
            if (variante != 3)
                trenner += u'-';
            QString stueck;
            const auto nehmen = [&] {
                QString w = stueck;
                stueck.clear();
                if (pass == 2)
                    w = NullenEntfernen(w);
                else if (pass == 3)
                    w = ziffernVon(w);
                // Duplicates are dropped regardless of case across all passes and variants, and
                // the first spelling found is kept. Without this most words would come back up to
                // twelve times and be scored each time.
                if (w.isEmpty() || gesehen.contains(w.toUpper()))
                    return;
                gesehen.insert(w.toUpper());
                worte << w;
                if (nurZiffernText(w) && w.size() >= fMinNumOPLen)
                    zahlen << w;
            };
            for (QChar c : quelle) {
                if (trenner.contains(c))
                    nehmen();
                else
                    stueck += c;
            }
            // The last piece has no separator after it and would be lost without this call.
            nehmen();
        }
    }
    // The bank code names a bank, not a payer, so it must not produce hits as a search word or
    // number.
    if (!u.BLZ.isEmpty()) {
        worte.removeAll(u.BLZ);
        zahlen.removeAll(u.BLZ);
    }
    // Prefixed forms are appended after the duplicate check; two numbers and three prefixes add
    // six words. The list handed back in numerisch holds the bare numbers.
    if (mitPraefix)
        for (const QString& z : std::as_const(zahlen))
            for (const QString& p : fOPPraefixList)
                worte << p + z;
    if (numerisch)
        *numerisch = zahlen;
    return worte;
}

// "MUELLER" found in matchcode and first name line gets 71 + 70 = 141, doubled for its seven
// characters to 282. Account 10020 written as "0010020" gets 1000, doubled for the length
// including zeros, then divided by 3 as a pure number: 666. A hit on the account number leaves the
// address texts out.
int BewerteSuchwort(const QString& ktonr, const QStringList& adressTexte, const QString& wortRoh)
{
    const QString wort = wortRoh.toUpper();
    if (wort.size() < 3)
        return 0;
    int punkte = 0;
    if (wort == ktonr.toUpper() || NullenEntfernen(wort) == ktonr.toUpper()) {
        punkte = 1000;
    } else if (adressTexte.size() == 7) {
        static const int gewicht[] = {71, 70, 60, 50, 21, 5, 10};
        for (int i = 0; i < 7; ++i)
            if (adressTexte[i].contains(wort))
                punkte += gewicht[i];
    }
    const int n = int(wort.size());
    if (n > 12)
        punkte *= 5;
    else if (n > 9)
        punkte *= 4;
    else if (n > 7)
        punkte *= 3;
    else if (n > 5)
        punkte *= 2;
    if (nurZiffernText(wort))
        punkte /= 3;
    return punkte;
}

void TZahlungseingangMgr::emailIndexAufbauen()
{
    fEmailIndexGebaut = true;
    fEmailIndex.clear();
    // Shown in the running pass without moving its progress; the pass's next step replaces it.
    WaitInfo(-1, QStringLiteral("E-Mail Index wird erstellt"));
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    // Addresses sharing a mail address get keys lengthened by one star each: "K*mail", "K*mail*",
    // "K*mail**". SearchByEmail follows this chain until a key is missing, so it must have no
    // gaps.
    const auto eintragen = [this](QString key, int32_t id) {
        while (fEmailIndex.contains(key))
            key += u'*';
        fEmailIndex.insert(key, id);
    };
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        const QString mail = a.LE_Mail().trimmed();
        if (mail.isEmpty())
            continue;
        // An address that is both customer and vendor is entered under both prefixes, so either
        // kind of search finds it.
        if (a.fIst_Kunde)
            eintragen(QStringLiteral("K*") + mail, a.fID);
        if (a.fIst_Lieferant)
            eintragen(QStringLiteral("L*") + mail, a.fID);
    }
}

std::optional<QString> TZahlungseingangMgr::KontoMatchcode(const QString& ktonr)
{
    if (const auto it = fMatchcodes.constFind(ktonr); it != fMatchcodes.constEnd())
        return *it;
    TKonto konto;
    std::optional<QString> mc;
    if (kontoMitNummer(konto, ktonr))
        mc = konto.LMatchcode().toUpper();
    // A failed lookup is cached as well, so a missing account is not read again for each word.
    fMatchcodes.insert(ktonr, mc);
    return mc;
}

// If gelesen is passed, it must already be positioned on ktonr, as its balance is taken without
// another read. Balances are cached only while fImSuchlauf is set, and a cached one takes
// precedence over the passed record.
std::optional<Currency> TZahlungseingangMgr::KontoSaldo(const QString& ktonr, TKonto* gelesen)
{
    if (fImSuchlauf)
        if (const auto it = fSaldenImSuchlauf.constFind(ktonr); it != fSaldenImSuchlauf.constEnd())
            return *it;
    TKonto eigenes;
    TKonto& konto = gelesen ? *gelesen : eigenes;
    if (!gelesen && !kontoMitNummer(konto, ktonr))
        return std::nullopt;
    const Currency saldo = konto.LLetzter_Saldo();
    if (fImSuchlauf)
        fSaldenImSuchlauf.insert(ktonr, saldo);
    return saldo;
}

void TZahlungseingangMgr::SearchByEmail(int kontoArt, const QString& email, QStringList& ergebnis)
{
    if (!fEmailIndexGebaut)
        emailIndexAufbauen();
    const QString praefix = kontoArt == kaKundenkonto ? QStringLiteral("K*") : kontoArt == kaLieferantenkonto ? QStringLiteral("L*") : QString();
    for (QString key = praefix + email; fEmailIndex.contains(key); key += u'*') {
        const QString nr = personenkontoVon(kontoArt, fEmailIndex.value(key));
        if (!nr.isEmpty() && !ergebnis.contains(nr))
            ergebnis << nr;
    }
}

// Collects the candidates and their first points; PersKtoListeBewerten creates no entries and only
// works on those found here.
void PersKtoListeFuellen(TFibuUmsatz& u)
{
    TZahlungseingangMgr* mgr = u.Parent;
    bool nurVorzeichen = false;
    const int k = u.KontoArtNachBetrag(&nurVorzeichen);
    bool keineRueck = false;
    if (u.Hausbank_ID != 0) {
        TBaseHausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        hb.SetKeyID(u.Hausbank_ID);
        hb.GetPB()->Curr();
        keineRueck = hb.GetPB()->status() == 0 && hb.fBankautomKeineRueck;
    }
    std::vector<int> arten {k};
    // 1 - k turns customer into vendor and back, which relies on the two constants adding up to 1.
    if (nurVorzeichen && !keineRueck && (k == kaKundenkonto || k == kaLieferantenkonto))
        arten.push_back(1 - k);
    const QStringList worte = mgr->ErzeugeSuchwortListe(u, true, false);
    for (int art : arten) {
        for (const QString& wort : worte) {
            if (wort.size() <= 2)
                continue;
            QStringList treffer;
            // Words with one of these character pairs are not looked up as mail addresses, but
            // still go through the matchcode search below.
            if (wort.contains(u'@') && !wort.contains(QStringLiteral("@@")) && !wort.contains(QStringLiteral("@S"))
                && !wort.contains(QStringLiteral("@~")) && !wort.contains(QStringLiteral("@O")) && !wort.contains(QStringLiteral("@#"))) {
                QStringList mails;
                mgr->SearchByEmail(art, wort, mails);
                for (const QString& nr : mails) {
                    TSortedPersKtoItem& c = u.KundenListe.GetOrCrateItemByPersKtoNr(nr);
                    // Doubling before adding makes repeated hits outweigh single ones: Punkte goes
                    // from 0 to 601 and, after a second mail hit, to 1803.
                    c.KSPunkte = 2 * c.KSPunkte + 11;
                    c.Punkte = 2 * c.Punkte + 601;
                    treffer << nr;
                }
            }
            const QString gross = wort.toUpper();
            TBaseKontosuche ks;
            ks.GetPB()->SetStatusFilter({4, 9});
            ks.SetKeyNach_Kontoart(int8_t(art), gross, 0, QString(), 0);
            for (ks.GetPB()->Get(9); ks.GetPB()->status() == 0 && ks.fKontoart == art && ks.LMatchcode().startsWith(gross);
                 ks.GetPB()->Next()) {
                const QString nr = ks.LKtonr();
                if (!treffer.contains(nr))
                    treffer << nr;
                if (treffer.size() >= 200)
                    break;
                const std::optional<QString> kontoMc = mgr->KontoMatchcode(nr);
                if (!kontoMc)
                    continue;
                const QString& mc = *kontoMc;
                // The index entry only leads to the account; the grade comes from the account's
                // own matchcode: 5 at its start, 3 at the start of a later word, 1 elsewhere.
                const int grad = mc.startsWith(gross) ? 5 : mc.contains(u' ' + gross) ? 3 : mc.contains(gross) ? 1 : 0;
                if (grad != 0) {
                    TSortedPersKtoItem& c = u.KundenListe.GetOrCrateItemByPersKtoNr(nr);
                    c.KSPunkte = 2 * c.KSPunkte + grad;
                }
            }
            // Rare words count more: below 40 hits each account gets a point, from 40 to 199 it is
            // merely listed, and from 200 the word adds nothing here.
            if (treffer.size() < 200)
                for (const QString& nr : std::as_const(treffer)) {
                    TSortedPersKtoItem& c = u.KundenListe.GetOrCrateItemByPersKtoNr(nr);
                    if (treffer.size() < 40)
                        c.KSPunkte += 1;
                }
        }
    }
    // Only a long list is thinned out. This happens before the bank account search, so hits from
    // there are not affected.
    if (u.KundenListe.Count() > 50)
        std::erase_if(u.KundenListe.items, [](const TSortedPersKtoItem& c) { return c.KSPunkte == 0; });

    // The counterparty's bank account.
    if (u.BankKtonr.trimmed().isEmpty())
        return;
    const bool iban = u.Ist_IBAN_BIC || IstIBANUndBIC(u.BLZ, u.BankKtonr);
    const QString bereinigt = BankkontoBereinigen(iban ? beIBAN : beKontonummer, u.BankKtonr);
    TBaseAdresseBank ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyBankkontoBereinigtID(bereinigt, 0);
    for (ab.GetPB()->Get(9); ab.GetPB()->status() == 0 && ab.LBankkontoBereinigt() == bereinigt; ab.GetPB()->Next()) {
        if (!u.BLZ.isEmpty()) {
            TBaseBank bank;
            bank.GetPB()->SetStatusFilter({4, 9});
            bank.SetKeyID(ab.fBank_ID);
            bank.GetPB()->Curr();
            // The code compared is the SWIFT code for an IBAN, otherwise the BLZ. An unreadable
            // bank record gives an empty code, which does not match a given one.
            const QString code = bank.GetPB()->status() == 0 ? (iban ? bank.LSwiftcode() : bank.LBlz()).trimmed() : QString();
            if (code.compare(u.BLZ.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
        }
        const QString nr = personenkontoVon(k, ab.fAdresse_ID);
        if (nr.isEmpty())
            continue;
        TSortedPersKtoItem& c = u.KundenListe.GetOrCrateItemByPersKtoNr(nr);
        c.KSPunkte += 10;
        // A hit confirmed by the bank code weighs six times as much as one on the account number
        // alone.
        c.Punkte += u.BLZ.isEmpty() ? 200 : 1200;
    }
}

// With nurSaldo only the balances are refreshed and the points stay. A full run adds to the points
// from PersKtoListeFuellen, so it must follow that call and counts the words again if repeated.
void PersKtoListeBewerten(TFibuUmsatz& u, bool nurSaldo)
{
    bool nurVorzeichen = false;
    const int k = u.KontoArtNachBetrag(&nurVorzeichen);
    const QStringList worte = u.Parent->ErzeugeSuchwortListe(u, true, false);
    for (TSortedPersKtoItem& c : u.KundenListe.items) {
        if (nurSaldo) {
            if (const std::optional<Currency> saldo = u.Parent->KontoSaldo(c.PersKto))
                c.OffenerSaldo = *saldo;
            continue;
        }
        TKonto konto;
        if (!kontoMitNummer(konto, c.PersKto))
            continue;
        // An account of the other kind stays in the running only with an open credit item.
        // Otherwise its points are cleared, but the entry remains in the list.
        if (int(konto.LKontoart_Nr()) != k && nurVorzeichen && !hatOffeneGutschrift(konto.fID)) {
            c.Punkte = 0;
            c.KSPunkte = 0;
            continue;
        }
        const KontoMitAdresse a = adresseLesen(konto);
        for (const QString& w : worte)
            if (!w.contains(QStringLiteral("@~")))
                c.Punkte += BewerteSuchwort(c.PersKto, a.texte, w);
        c.Beschreibung = a.mitAdresse ? a.firmenname : konto.LKurztext();
        // Weak candidates are spared the balance step, so their OffenerSaldo stays as it was.
        if (c.Punkte >= 10) {
            const Currency saldo = u.Parent->KontoSaldo(c.PersKto, &konto).value_or(Currency());
            c.OffenerSaldo = saldo;
            // With 300 points, a zero balance leaves 100, a balance equal to the amount gives 420,
            // and 1000 against 960 is 4 percent off and gives 360. Testing for zero first also
            // keeps the division below from dividing by zero.
            if (saldo == Currency()) {
                c.Punkte /= 3;
            } else if (saldo == u.Betrag) {
                c.Punkte = c.Punkte * 14 / 10;
            } else {
                // Measured against the balance's size: a negative balance gets no bonus for its sign.
                const Currency diff = saldo - u.Betrag;
                const double abstand = std::abs(diff.ToDouble()) / std::abs(saldo.ToDouble());
                if (abstand < 0.05)
                    c.Punkte = c.Punkte * 12 / 10;
            }
        }
    }
}
