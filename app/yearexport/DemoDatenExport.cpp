/*
 * Turns stored vouchers and opening balances back into lines of the booking import and writes them
 * as two ANSI text files. Start checks the folder, then has exportiereJournal and exportiereEB
 * build their lists, which dateiSchreiben puts into files that are still uncommitted. For each
 * voucher ExportiereBeleg walks the journal lines in split order, pairs debit with credit
 * movements and adds the cost lines of both. Failures of the folder or the files surface as
 * EDemoDatenExport, while records that cannot be read are skipped. Installieren ties a run to a
 * command of the main window, and Entfernen takes it away again.
 */
#include "app/yearexport/DemoDatenExport.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/Kostenzeilen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBaseStamm.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <memory>

namespace {

// The side record held by the journal line is used only for its ID; the movement itself is read
// anew into an object the caller owns. Null means that the line lacks this side or that the
// movement could not be read, and ExportiereBeleg treats both alike.
std::unique_ptr<TKontoBewegung> demoSeite(TJournalZeile& z, bool soll)
{
    TBaseKontoBewegung* kopie = soll ? z.FastSollKontoRec() : z.FastHabenKontoRec();
    if (!kopie)
        return nullptr;
    auto kb = std::make_unique<TKontoBewegung>();
    return LiesID(*kb, kopie->fID) ? std::move(kb) : nullptr;
}

QString demoKtonr(int32_t kontoID)
{
    // An account that cannot be found gives an empty number, and the line is still written.
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LKtonr().trimmed() : QString();
}

bool mitKore(const TKontoBewegung* kb)
{
    if (!kb)
        return false;
    // One lookup is enough, as only the existence of a cost record counts. Key and filter have to
    // stay the same as in koreZeilen, or the "J" mark on a booking line would not agree with the
    // cost lines that follow it.
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(kb->fID);
    k.GetPB()->Get(9);
    return k.GetPB()->status() == 0 && k.fKontoBew_ID == kb->fID;
}

// The cost lines of a movement, "J" for the debit side, "N" for the credit side.
void koreZeilen(const TKontoBewegung& kb, bool soll, QStringList& r)
{
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(kb.fID);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID; k.GetPB()->Next()) {
        TKostenanteil a;
        a.seite = soll ? u'J' : u'N';
        a.kostenstelle = CodeZuID<TBaseKostenstelle>(k.fKostenstelle_ID);
        a.kostenart = CodeZuID<TBaseKostenart>(k.fKostenart_ID);
        a.kostentraeger = CodeZuID<TBaseKostentraeger>(k.fKostentraeger_ID);
        a.datum = k.LDatum();
        // a debit share with a cost centre and a credit share without one as stored, the others negated
        const bool wieGespeichert = soll == !a.kostenstelle.isEmpty();
        // Traced through: debit with a cost centre 1, debit without -1, credit without 1, credit
        // with -1. A credit share stored as 50 with a cost centre therefore goes out as -50, and
        // its quantity turns with it.
        const int64_t vz = wieGespeichert ? 1 : -1;
        a.betrag = k.LBetrag_Alternativ() * vz;
        const Currency menge = Currency(k.fMenge) * vz;
        // A quantity of zero is left blank, and others get a decimal comma in place of the point.
        a.menge = menge == Currency() ? QString() : menge.ToString(2).replace(u'.', u',');
        r << Kostenzeilen::Text(a);
    }
}

// A side's vendor UID delivery type and UID number, for a movement taxed in the company's country.
void uidFelder(TVtlBewImpLine& j, const TKontoBewegung& kb, int32_t nationID, bool soll)
{
    const QString art = StammEnumKurz(kb.fLI_UID_Lieferart_ID);
    // Both fields stay empty unless the movement has a delivery type and the given country is the
    // company's. The country is a parameter because the caller does not take it from the same
    // movement for both sides.
    if (art.isEmpty() || !firmenStamm || nationID != firmenStamm->fNation_ID)
        return;
    j.Setze(soll ? TVtlBewImpLine::Soll_LI_UID_Lieferart_Short : TVtlBewImpLine::Haben_LI_UID_Lieferart_Short, art);
    j.Setze(soll ? TVtlBewImpLine::Soll_UIDNummer : TVtlBewImpLine::Haben_UIDNummer, kb.LUIDNR().trimmed());
}

void dateiSchreiben(QSaveFile& f, const QStringList& zeilen)
{
    // The file is opened and filled here but not committed; that is left to Start. If an exception
    // leaves this function, the QSaveFile is destroyed uncommitted and an existing file keeps its
    // content.
    if (!f.open(QIODevice::WriteOnly))
        throw EDemoDatenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
    QString text;
    for (const QString& z : zeilen)
        text += z + QStringLiteral("\r\n");
    const QByteArray b = StrToAnsi(text);
    // The comparison is with the length of the converted bytes, not of the text, so a partial
    // write counts as a failure too.
    if (f.write(b) != b.size())
        throw EDemoDatenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
}

} // namespace

void TDemoDatenExport::SetDestDir(const QString& dir)
{
    FDestDir = QDir::fromNativeSeparators(dir);
    // An empty folder stays empty so that Start can refuse it. With a separator appended it would
    // turn into "/", the root folder.
    if (!FDestDir.isEmpty() && !FDestDir.endsWith(u'/'))
        FDestDir += u'/';
}

QString TDemoDatenExport::Buchungstext(const QString& text)
{
    QString t = text;
    // The pairs have to go first: a "\r\n" met by the single replacements would come out as two
    // line breaks. The inserted text consists of backslashes and letters, so the later
    // replacements do not touch it.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    t.replace(u'\r', QStringLiteral("\\r\\n")).replace(u'\n', QStringLiteral("\\r\\n")).replace(u'\t', u' ');
    return t;
}

QStringList TDemoDatenExport::ExportiereBeleg(TBaseJournalHeader& kopf)
{
    QStringList r;
    // Vouchers of another journal kind, and those of the type "UVA" further down, give an empty
    // list, which exportiereJournal does not count.
    if (kopf.LJournalart_Nr() != jaFibu)
        return r;
    TBaseBelegart art;
    const QString belegart = LiesID(art, kopf.fBelegart_ID) ? art.LBezeichnung().trimmed() : QString();
    if (belegart == QLatin1String("UVA"))
        return r;
    // These hold the sides of the current split from one journal line to the next, since debit and
    // credit may stand on separate lines.
    std::unique_ptr<TKontoBewegung> sollKopie, habenKopie;
    int split = INT32_MIN;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The key starts at the lowest split number and ID of the voucher, so all its lines are
    // visited, grouped by split. The pairing below depends on the lines of a split being
    // neighbours.
    z.SetKeyJouHeadIDinSplittNummerID(kopf.fID, INT16_MIN, INT32_MIN);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf.fID; z.GetPB()->Next()) {
        TJournalZeile zeile;
        if (!LiesID(zeile, z.fID))
            continue;
        // A new split starts with both sides empty, so a side left without a partner is never
        // paired with a line of another split.
        if (zeile.finSplitt_Nummer != split) {
            sollKopie.reset();
            habenKopie.reset();
            split = zeile.finSplitt_Nummer;
        }
        auto s = demoSeite(zeile, true), h = demoSeite(zeile, false);
        const bool hatSoll = s != nullptr, hatHaben = h != nullptr;
        bool schreiben = false;
        // A line with both sides is written at once; one with a single side only when the opposite
        // side is being held. Take a debit of 120 followed by credits of 100 and 20 on lines of
        // their own: the first line is only held, the second is written against it, and so is the
        // third.
        if (s && h) {
            sollKopie = std::move(s);
            habenKopie = std::move(h);
            schreiben = true;
        } else if (h) {
            schreiben = !habenKopie && sollKopie;
            habenKopie = std::move(h);
        } else if (s) {
            schreiben = !sollKopie && habenKopie;
            sollKopie = std::move(s);
        }
        if (!schreiben)
            continue;

        TVtlBewImpLine j;
        j.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
        // The number is the header ID times 10 plus the split, so header 500 with split 2 gives
        // 5002. The lines written for one split share it.
        j.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(int64_t(kopf.fID) * 10 + split));
        j.Setze(TVtlBewImpLine::Beleg_ID, kopf.LExterneUID().trimmed());
        j.SetzeDatum(TVtlBewImpLine::Belegdatum, kopf.LBelegdatum());
        j.Setze(TVtlBewImpLine::Belegnummer, kopf.LBelegnummer_Alt().trimmed());
        j.Setze(TVtlBewImpLine::Belegart, belegart);
        const TDateTime ust = zeile.LUST_Entrichtdatum();
        // The VAT date appears only when it is set and falls on another day than the voucher; the
        // time of day does not count.
        if (ust.Value() != 0 && ust.ToDate() != kopf.LBelegdatum().ToDate())
            j.SetzeDatum(TVtlBewImpLine::EUST_Entrichtungsdatum, ust);
        TKontoBewegung* haupt = nullptr;
        // The main side is the one that is not a G/L account, with the debit side tested first.
        // Between two G/L accounts it is the credit side if that is stored gross, otherwise the
        // debit side. The choice decides which open item is looked up and which VAT country
        // applies to the credit side.
        if (sollKopie->LKontoart_Nr() != kaSachkonto)
            haupt = sollKopie.get();
        else if (habenKopie->LKontoart_Nr() != kaSachkonto)
            haupt = habenKopie.get();
        else if (habenKopie->LBetragstyp_Nr() != btBrutto)
            haupt = sollKopie.get();
        else
            haupt = habenKopie.get();
        TKontoBewegung* gegen = haupt == sollKopie.get() ? habenKopie.get() : sollKopie.get();
        // The amounts must come from a movement of the line at hand, not from one held since an
        // earlier line. With the debit of 120 against credits of 100 and 20, the counter side
        // belongs to the current line each time and gives 100 and 20; the main side would give 120
        // twice.
        TKontoBewegung* quelle = gegen->fJouZeile_ID == zeile.fID ? gegen : haupt;
        Currency brutto, mwst;
        // A movement not stored gross has its gross amount put together: 100 net and 20 VAT give
        // 120 with 20 VAT. One stored gross is taken as it is and leaves the VAT at zero.
        if (quelle->LBetragstyp_Nr() != btBrutto) {
            brutto = quelle->LNetto_KB_Primaer() + quelle->LMwst_KB_Primaer();
            mwst = quelle->LMwst_KB_Primaer();
        } else {
            const TbetragRec* b = quelle->LBrutto_Betrag();
            brutto = b ? b->LBetragPrimaer() : Currency();
        }
        j.SetzeBetrag(TVtlBewImpLine::Brutto, brutto);
        j.SetzeBetrag(TVtlBewImpLine::Mwst, mwst);
        j.Setze(TVtlBewImpLine::Waehrung, QStringLiteral("EUR"));
        j.SetzeBetrag(TVtlBewImpLine::Mwst_Prozent, Currency(zeile.fMwst_Prozent));
        j.Setze(TVtlBewImpLine::Buchungstext, Buchungstext(zeile.LBuchungstext()));
        j.Setze(TVtlBewImpLine::Soll_Konto, demoKtonr(sollKopie->fKonto_ID));
        j.Setze(TVtlBewImpLine::Haben_Konto, demoKtonr(habenKopie->fKonto_ID));
        // the credit side is judged by the main movement's VAT country
        uidFelder(j, *sollKopie, sollKopie->fMwst_Nation_ID, true);
        uidFelder(j, *habenKopie, haupt->fMwst_Nation_ID, false);
        {
            TOPBewegung op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyRKonto_Bewegung(haupt->fID);
            op.GetPB()->Get(9);
            TOPHeader oph;
            if (op.GetPB()->status() == 0 && op.fKontoBew_ID == haupt->fID && LiesID(oph, op.fOPHeader_ID)) {
                // An open item with another number or day than the voucher is an invoice this
                // booking refers to, so its number and date are given. When both agree, the
                // voucher is that invoice itself, and its value date and payment terms are given
                // instead.
                if (oph.LOP_Nummer().trimmed() != kopf.LBelegnummer_Alt().trimmed() || oph.LOP_Datum().ToDate() != kopf.LBelegdatum().ToDate()) {
                    j.Setze(TVtlBewImpLine::Rechnungsnummer, oph.LOP_Nummer().trimmed());
                    j.SetzeDatum(TVtlBewImpLine::Rechnungsdatum, oph.LOP_Datum());
                } else {
                    j.SetzeDatum(TVtlBewImpLine::Valuta, oph.LValuta());
                    j.Setze(TVtlBewImpLine::Nettotage, QString::number(oph.fNettotage));
                    j.SetzeBetrag(TVtlBewImpLine::Skontoprozent_1, Currency(oph.fSkontoprozent_1));
                    j.SetzeBetrag(TVtlBewImpLine::Skontoprozent_2, Currency(oph.fSkontoprozent_2));
                    j.Setze(TVtlBewImpLine::Skontotage_1, QString::number(oph.fSkontotage_1));
                    j.Setze(TVtlBewImpLine::Skontotage_2, QString::number(oph.fSkontotage_2));
                }
            }
        }
        // The mark has to be set before AsString builds the line. The cost lines come directly
        // behind it, debit before credit.
        const bool kore = mitKore(sollKopie.get()) || mitKore(habenKopie.get());
        if (kore)
            j.Setze(TVtlBewImpLine::Kore_Zeilen, QStringLiteral("J"));
        r << j.AsString();
        if (kore) {
            koreZeilen(*sollKopie, true, r);
            koreZeilen(*habenKopie, false, r);
        }
        // Only the side this line brought along is dropped. The one held from before stays for
        // further lines of the split, as the debit of 120 does for its second credit.
        if (!hatHaben)
            sollKopie.reset();
        else if (!hatSoll)
            habenKopie.reset();
    }
    return r;
}

QStringList TDemoDatenExport::exportiereJournal()
{
    QStringList r;
    int schritt = 0;
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyJournalartBelegdatum(jaFibu, TDateTime::EncodeDate(1900, 1, 1));
    // The loop starts at the first financial voucher from 1900 on and runs to the end of the key
    // without testing the kind. Vouchers of other kinds reached that way are turned away by
    // ExportiereBeleg.
    for (kopf.GetPB()->Get(9); kopf.GetPB()->status() == 0; kopf.GetPB()->Next()) {
        WaitInfoLazy(++schritt, kopf.LBelegnummer_Alt().trimmed());
        TBaseJournalHeader h;
        if (!LiesID(h, kopf.fID))
            continue;
        const QStringList z = ExportiereBeleg(h);
        // Only vouchers that gave at least one line are counted, so Belege can be lower than the
        // number of steps shown while waiting.
        if (!z.isEmpty())
            ++fBelege;
        r += z;
    }
    return r;
}

QStringList TDemoDatenExport::exportiereEB()
{
    QStringList r;
    // the fiscal years' key runs by end date downwards: the oldest year is its last
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.GetPB()->SetKeyNo(1);
    bj.GetPB()->Last();
    // A client without a fiscal year gives an empty list, and the file is then written empty.
    if (bj.GetPB()->status() != 0)
        return r;
    int32_t ebID = 0;
    QString ebKonto;
    if (firmenStamm)
        if (TBaseSachkonto* eb = firmenStamm->LEB_Konto()) {
            // Without a company record or an opening balance account the ID stays 0 and the contra
            // account blank.
            ebID = eb->fID;
            ebKonto = eb->LKtonr().trimmed();
        }
    int nr = 0;
    TSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(bj.fID, 0, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj.fID; sj.GetPB()->Next()) {
        // Balances in a foreign currency, automatic ones and those of zero are left out.
        if (sj.fFremdwaehrung_ID != 0 || sj.fEB_Automatisch || sj.LEB_Inland() == Currency())
            continue;
        TKonto* k = KontoWoPBID(sj.fKonto_ID);
        // The opening balance account is itself the contra account of each line, so its own
        // balance must not be written as well. Customer and supplier accounts are passed over
        // here, and G/L accounts other than saBestand just below.
        if (!k || k->LKontoart_Nr() != kaSachkonto || k->fSachkonto_ID == ebID)
            continue;
        TSachkonto s;
        if (!LiesID(s, k->fSachkonto_ID) || s.LArt_Nr() != saBestand)
            continue;
        TVtlBewImpLine j;
        j.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
        j.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(nr++));
        j.SetzeDatum(TVtlBewImpLine::Belegdatum, bj.LVon_Datum());
        j.Setze(TVtlBewImpLine::Belegart, QStringLiteral("EB"));
        j.Setze(TVtlBewImpLine::Belegnummer, QStringLiteral("1"));
        // The account stands on the debit side whatever the sign of its balance. A credit balance
        // of 300 thus appears as a gross amount of -300, not with the accounts exchanged.
        j.Setze(TVtlBewImpLine::Soll_Konto, k->LKtonr().trimmed());
        j.Setze(TVtlBewImpLine::Haben_Konto, ebKonto);
        j.SetzeBetrag(TVtlBewImpLine::Brutto, sj.LEB_Inland());
        j.Setze(TVtlBewImpLine::Waehrung, QStringLiteral("EUR"));
        r << j.AsString();
    }
    return r;
}

void TDemoDatenExport::Start()
{
    if (FDestDir.isEmpty())
        throw EDemoDatenExport(QStringLiteral("Kein Zielordner angegeben."));
    if (!QDir().mkpath(FDestDir))
        throw EDemoDatenExport(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden!").arg(QDir::toNativeSeparators(FDestDir)));
    // Starts the count anew, so Belege speaks of the latest run only.
    fBelege = 0;
    QSaveFile journal(FDestDir + QStringLiteral("Journal.txt")), eb(FDestDir + QStringLiteral("EBJournal.txt"));
    dateiSchreiben(journal, exportiereJournal());
    dateiSchreiben(eb, exportiereEB());
    // The opening balances are committed first; if that fails, the journal is not committed and an
    // earlier "Journal.txt" remains.
    if (!eb.commit() || !journal.commit())
        throw EDemoDatenExport(QStringLiteral("Die Demodaten in \"%1\" können nicht geschrieben werden.").arg(QDir::toNativeSeparators(FDestDir)));
}

namespace DemodatenExport {

namespace {
// The command's key in the main window's list; Installieren and Entfernen have to use the same
// one.
const char kBefehl[] = "miDemodatenExport";
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu*) {
        TDemoDatenExport e;
        // The folder is worked out when the command runs, so a change of ProgExportOrdner after
        // the installation still takes effect.
        e.SetDestDir(QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("DemoDaten")));
        WaitStart();
        // The guard ends the wait display even when Start throws.
        auto stop = qScopeGuard([] { WaitStop(); });
        e.Start();
    });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace DemodatenExport
