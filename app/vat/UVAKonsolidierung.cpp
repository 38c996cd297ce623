// The VAT return of a consolidation client, made of the figures lists its member clients write
// when they print their returns, and the mark a member sets when a printed month changes.
#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

namespace {

// The path ends in a slash, so callers append the file name directly.
QString mitgliedsOrdner(const QString& code) { return ProgExportOrdner + QStringLiteral("FBFON/") + code + u'/'; }

} // namespace

// Codes come in the order of the record walk, which ends at the first nonzero status. The list is
// empty when there is no consolidation record, and the loops over it then do nothing.
std::vector<int32_t> KonsolidierungsMandanten()
{
    std::vector<int32_t> codes;
    TBaseKonsolidierung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        codes.push_back(k.fMandant_Code);
    return codes;
}

// An absent value means the file could not be opened, which callers treat as "not printed". A file
// holding just its header gives an empty or blank-only list and counts as printed.
std::optional<QStringList> KonsolidierungsDatei(int32_t code, const QString& name)
{
    QFile f(mitgliedsOrdner(QString::number(code)) + name);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList zeilen = QString::fromLatin1(f.readAll()).split(u'\n');
    // The header line goes. Splitting "H\r\nA;1\r\n" gives "H\r", "A;1\r" and a blank rest, and
    // "A;1" and the blank are returned. Callers drop the blank through their check on the number
    // of fields.
    if (!zeilen.isEmpty())
        zeilen.removeFirst();
    for (QString& z : zeilen)
        if (z.endsWith(u'\r'))
            z.chop(1);
    return zeilen;
}

Currency KonsolidierungsBetrag(const QString& text, const QString& datei)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Der Betrag \"") + text + QStringLiteral("\" in ") + datei + QStringLiteral(" ist nicht lesbar!"));
    return Currency::FromDouble(v);
}

// Adds each member's UV file for the period to the lists. A single member without a file stops the
// run, because a total lacking one member would look complete.
void TUVABerechnung::LeseKonsolidierteUVA(int32_t periode)
{
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    const TWaehrungDaten* heim = d.Waehrung();
    const QString name = QStringLiteral("UV") + UVAPeriodeText(periode);
    for (int32_t code : KonsolidierungsMandanten()) {
        const QString ordner = mitgliedsOrdner(QString::number(code));
        const auto zeilen = KonsolidierungsDatei(code, name + QStringLiteral(".csv"));
        // Two messages for the same gap: a file left under the "_berichtigt" name shows that the
        // member had printed and then changed the month.
        if (!zeilen) {
            if (QFile::exists(ordner + name + QStringLiteral("_berichtigt.csv")))
                throw Exception(QStringLiteral("UVA im zu konsolidierenden Mandanten ") + QString::number(code)
                                + QStringLiteral(" wurde berichtigt und muss gedruck werden!"));
            throw Exception(QStringLiteral("UVA im zu konsolidierenden Mandanten ") + QString::number(code)
                            + QStringLiteral(" muss gedruckt werden!"));
        }
        for (const QString& z : *zeilen) {
            const QStringList t = z.split(u';');
            // Index 5 is the highest one read below, so shorter lines, the blank last one among
            // them, are passed over.
            if (t.size() < 6)
                continue;
            // The levy line carries its amount in field 2. It is read only when the return has a
            // levy record to add it to.
            if (t[0] == QLatin1String("X")) {
                if (TbetragRec* ku = d.KammerumlageFuerUVA())
                    ku->AddToWEH(KonsolidierungsBetrag(t[2], name), heim);
                continue;
            }
            if (t[0] != QLatin1String("V") && t[0] != QLatin1String("U"))
                continue;
            const TMwstart art = t[0] == QLatin1String("V") ? maVorsteuer : maUmsatzsteuer;
            const int detailCode = t[1].trimmed().toInt();
            const Currency basis = KonsolidierungsBetrag(t[2], name), steuer = KonsolidierungsBetrag(t[3], name), satz = KonsolidierungsBetrag(t[5], name);
            const QString ktonr = t[4].trimmed();
            Liste& alle = FListen[ulaAlle][art];
            // The position found in ulaAlle is also used for ulaPositiv and ulaNegativ, so the
            // three lists of a tax kind must stay equal in length and order. New entries are
            // therefore appended to all three together.
            size_t index = alle.size();
            // Entries with an account id belong to a local account and are not matched. Members
            // that share account number, rate and detail code are summed in one entry.
            for (size_t i = 0; i < alle.size(); ++i)
                if (alle[i]->Konto_ID == 0 && alle[i]->Ktonr == ktonr && alle[i]->MwstProzent == satz && alle[i]->UVA_Detail
                    && int(alle[i]->UVA_Detail->fCode) == detailCode) {
                    index = i;
                    break;
                }
            if (index == alle.size()) {
                TUVADetail det;
                det.GetPB()->SetStatusFilter({4, 9});
                det.SetKeyCode(hf->LNation_Code().trimmed(), art, detailCode);
                det.GetPB()->Curr();
                if (det.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("UVA-Detail %1 des zu konsolidierenden Mandanten %2 fehlt!").arg(detailCode).arg(code));
                for (TUmbListArt ula : {ulaAlle, ulaPositiv, ulaNegativ}) {
                    auto item = std::make_unique<TUmbuchungsDaten>(heim);
                    // The account is the member's: known here by its number only.
                    item->Ktonr = ktonr;
                    item->MwstProzent = satz;
                    item->UVA_Detail = std::make_unique<TUVADetail>();
                    det.AssignTo(item->UVA_Detail.get());
                    item->UVA_Detail->fID = det.fID;
                    FListen[ula][art].push_back(std::move(item));
                }
            }
            // One positive figure is enough for the positive side: base 100 with tax -20 goes
            // there, while -100 with -20, or two zeros, goes to the negative side. The entry at
            // the same index on the other side is left unchanged.
            const TUmbListArt seite = basis > Currency() || steuer > Currency() ? ulaPositiv : ulaNegativ;
            for (TUmbListArt ula : {ulaAlle, seite}) {
                TUmbuchungsDaten& it = *FListen[ula][art][index];
                it.Basis.AddToWEH(basis, heim);
                it.Betrag.AddToWEH(steuer, heim);
            }
        }
    }
}

// Marks the returns of the year as corrected and unprinted where a member has withdrawn its
// printed file. Missing arguments or an ordinary client make it do nothing.
void TUVABerechnung::UpdateKonsolidierungBerichtigteUVA(TBaseBuchungsjahr* jahr, TBaseHausfinanzamt* hf)
{
    if (!jahr || !hf || !IstKonsolidierungsmandant())
        return;
    const QDate von = jahr->LVon_Datum().ToDate(), bis = jahr->LBis_Datum().ToDate();
    for (int32_t code : KonsolidierungsMandanten()) {
        const QString ordner = mitgliedsOrdner(QString::number(code));
        // Starting at the first of the month keeps addMonths from shortening a day: a year
        // starting on 15 February is walked as 1 February, 1 March and so on.
        for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1)) {
            const int32_t periode = m.year() * 100 + m.month();
            const QString name = ordner + QStringLiteral("UV") + UVAPeriodeText(periode);
            // A current .csv outweighs an old "_berichtigt" file. The marker file is not removed
            // here, so the record is set again on each call until the .csv exists.
            if (QFile::exists(name + QStringLiteral(".csv")) || !QFile::exists(name + QStringLiteral("_berichtigt.csv")))
                continue;
            RunInTransaction([&] {
                TBaseUVA u;
                u.GetPB()->SetStatusFilter({4, 9});
                u.SetKeyPeriode(hf->fID, periode);
                u.GetPB()->Curr();
                const bool neu = u.GetPB()->status() != 0;
                if (neu) {
                    TBaseNation n;
                    n.GetPB()->SetStatusFilter({4, 9});
                    n.SetKeyID(hf->fNation_ID);
                    n.GetPB()->Curr();
                    u.Init();
                    u.fHausfinanzamt_ID = hf->fID;
                    u.fMwst_Periode = periode;
                    // With no nation record the currency stays 0, which UVASatzBetrag reads as a
                    // zero amount.
                    u.fWaehrung_1_ID = n.GetPB()->status() == 0 ? int32_t(n.fWaehrung_ID) : 0;
                }
                u.fBerichtigung = true;
                u.fGedruckt = false;
                neu ? u.GetPB()->Insert() : u.GetPB()->Update();
                if (u.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Die UVA %1 kann nicht als berichtigt vermerkt werden.").arg(periode));
            });
        }
    }
}

// Withdraws the member's printed file by renaming it, after which LeseKonsolidierteUVA refuses the
// period. Without a .csv there is nothing to withdraw.
void TUVAData::KonsolidierteUVABerichtigung(const TBaseUVA& uva)
{
    const QString ordner = mitgliedsOrdner(mandantCode());
    const QString name = QStringLiteral("UV") + UVAPeriodeText(uva.fMwst_Periode);
    if (!QFile::exists(ordner + name + QStringLiteral(".csv")))
        return;
    // QFile::rename does not overwrite, so an earlier marker has to go first. If it cannot be
    // removed, the rename fails and throws.
    QFile::remove(ordner + name + QStringLiteral("_berichtigt.csv"));
    if (!QFile::rename(ordner + name + QStringLiteral(".csv"), ordner + name + QStringLiteral("_berichtigt.csv")))
        throw Exception(QStringLiteral("Die Datei ") + ordner + name + QStringLiteral(".csv kann nicht umbenannt werden!"));
}
