/*
 * Reads bank lists into entries, writes those into a nation's bank records and merges Austrian
 * banks that share a bank code. Lesen works on the text alone and reports problems through fehler,
 * whereas Importieren and the merge change the database and throw. The menu command ties them
 * together: it merges first, then imports, because the import refills what the merge has removed.
 * Importieren commits in batches and the merge commits each write separately, so an error leaves
 * the earlier writes in place.
 */
#include "app/banking/Bankverzeichnis.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

#include <functional>
#include <map>

namespace Bankverzeichnis {

namespace {

// Installieren and Entfernen have to use the same key, or the command would stay registered.
const char* const kBefehl = "miExtrasSonstigesBankenZusammenfassen";

QString text(const QByteArray& inhalt)
{
    // The decoder reports errors only after decoding, so the fallback starts again from the raw
    // bytes. A byte order mark left in front would cling to the first heading cell and keep its
    // pattern from matching.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8.decode(inhalt);
    // Lists that are not UTF-8 come in the Windows code page the national banks write.
    if (utf8.hasError())
        t = AnsiToStr(inhalt);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}

// simplified() first turns tabs and other white space into plain blanks, so removing the blanks
// catches them all: "abcd at 2x" becomes "ABCDAT2X".
QString bicOhneLeer(const QString& s) { return s.simplified().remove(u' ').toUpper(); }

// One line of a separated list; quoted fields may hold the separator and doubled quotes.
QStringList felder(const QString& zeile, QChar trenner)
{
    QStringList r;
    QuotedStringToStringsSeparators(zeile, r, QString(trenner), u'"');
    for (QString& f : r)
        f = f.trimmed();
    return r;
}

// The German central bank's fixed-width file: bank code (1-8), kind (9, 1 = the institute
// itself), name (10-67), postcode (68-72), town (73-107), BIC (140-150), change mark (159).
bool festeBreite(const QString& z)
{
    static const QRegularExpression muster(QStringLiteral("^\\d{8}[12]"));
    // 150 characters reach just to the end of the BIC. The change mark behind it may be missing,
    // which the reader takes as not deleted.
    return z.size() >= 150 && muster.match(z).hasMatch();
}

// Collects one entry per bank code. The map finds the entry, while reihenfolge keeps the order of
// first appearance, which a later replacement does not alter. haupt marks a row for the institute
// itself. The entry is taken by value because its bank code and BIC are normalised before they
// serve as key and comparison; a row without a bank code is dropped.
void merken(std::map<QString, std::pair<TEintrag, bool>>& nachBlz, std::vector<QString>& reihenfolge, TEintrag e, bool haupt)
{
    e.blz = ExtractNumericStr(e.blz);
    e.bic = bicOhneLeer(e.bic);
    if (e.blz.isEmpty())
        return;
    auto it = nachBlz.find(e.blz);
    if (it == nachBlz.end()) {
        nachBlz.emplace(e.blz, std::make_pair(e, haupt));
        reihenfolge.push_back(e.blz);
        return;
    }
    // A bank code's own institute, and then its first entry with a BIC, stands for it.
    auto& [vorher, vorherHaupt] = it->second;
    // A row never wins without a BIC. If a kind 2 row with a BIC comes first, a kind 1 row with a
    // BIC replaces it, and further rows of that code then change nothing. If the first row has no
    // BIC, the next one that has replaces it, whatever its kind.
    const bool besser = (haupt && !vorherHaupt && !e.bic.isEmpty()) || (vorher.bic.isEmpty() && !e.bic.isEmpty());
    if (besser)
        it->second = {e, haupt};
}

} // namespace

// Tries the fixed-width layout first and then looks for a heading line. Both ways feed merken and
// end in ergebnis, so duplicates and an empty outcome are treated alike. With fehler set the
// returned vector is empty.
std::vector<TEintrag> Lesen(const QByteArray& inhalt, QString& fehler)
{
    fehler.clear();
    QStringList zeilen = text(inhalt).split(u'\n');
    for (QString& z : zeilen)
        if (z.endsWith(u'\r'))
            z.chop(1);
    std::map<QString, std::pair<TEintrag, bool>> nachBlz;
    std::vector<QString> reihenfolge;
    const auto ergebnis = [&] {
        std::vector<TEintrag> r;
        r.reserve(reihenfolge.size());
        for (const QString& blz : reihenfolge)
            r.push_back(nachBlz.at(blz).first);
        if (r.empty())
            fehler = QStringLiteral("Die Datei enthält keine Bankleitzahlen.");
        return r;
    };
    // One matching line among the first five settles the layout for the whole text; lines that do
    // not fit are then skipped one by one. The minimum keeps the search inside a shorter list.
    if (std::any_of(zeilen.begin(), zeilen.begin() + std::min<qsizetype>(zeilen.size(), 5), festeBreite)) {
        for (const QString& z : zeilen) {
            if (!festeBreite(z) || z.mid(158, 1) == u"D")
                continue;
            // Offsets count from 0, the positions in the description from 1: the BIC at 140-150 is
            // mid(139, 11). This layout carries no street, so that member stays empty.
            merken(nachBlz, reihenfolge,
                   {z.left(8), z.mid(139, 11), z.mid(9, 58).trimmed(), QString(), z.mid(67, 5).trimmed(), z.mid(72, 35).trimmed()},
                   z[8] == u'1');
        }
        return ergebnis();
    }
    // A list with a heading line, which may follow a few lines of title.
    static const QRegularExpression blzKopf(QStringLiteral("^(bankleitzahl|blz)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bicKopf(QStringLiteral("^(bic|swift|swift[- ]?code|bic[- ]?code)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameKopf(QStringLiteral("^(bankenname|bankname|bezeichnung|name|kreditinstitut|institut)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression strasseKopf(QStringLiteral("^stra(ss|ß)e$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plzKopf(QStringLiteral("^(plz|postleitzahl)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ortKopf(QStringLiteral("^ort$"), QRegularExpression::CaseInsensitiveOption);
    // Each of the first 50 lines is split by each separator in turn. The first split that yields
    // both a bank code and a BIC column fixes heading and separator for all rows below; the other
    // columns are optional.
    for (qsizetype k = 0; k < std::min<qsizetype>(zeilen.size(), 50); ++k) {
        for (QChar trenner : {u';', u'\t', u','}) {
            const QStringList kopf = felder(zeilen[k], trenner);
            const auto spalte = [&kopf](const QRegularExpression& re) {
                for (qsizetype i = 0; i < kopf.size(); ++i)
                    if (re.match(kopf[i]).hasMatch())
                        return i;
                return qsizetype(-1);
            };
            const qsizetype blz = spalte(blzKopf), bic = spalte(bicKopf);
            if (blz < 0 || bic < 0)
                continue;
            const qsizetype name = spalte(nameKopf), strasse = spalte(strasseKopf), plz = spalte(plzKopf), ort = spalte(ortKopf);
            for (qsizetype i = k + 1; i < zeilen.size(); ++i) {
                const QStringList f = felder(zeilen[i], trenner);
                // Covers a column the heading lacks (-1) as well as a row with fewer cells than
                // the heading; both give an empty text.
                const auto wert = [&f](qsizetype s) { return s >= 0 && s < f.size() ? f[s] : QString(); };
                // Every row counts as the institute itself here, so only a missing BIC lets a
                // later row replace an earlier one. Blank lines fall out in merken for want of a
                // bank code.
                merken(nachBlz, reihenfolge, {wert(blz), wert(bic), wert(name), wert(strasse), wert(plz), wert(ort)}, true);
            }
            return ergebnis();
        }
    }
    fehler = QStringLiteral("Die Datei ist keine Bankenliste: es fehlt eine Kopfzeile mit den Spalten \"Bankleitzahl\" und \"BIC\".");
    return {};
}

// Looks up each entry by nation and bank code and then either completes the bank found or inserts
// a new one. An entry that brings nothing new is not written, so repeating an import after an
// interruption just counts the finished ones as unchanged.
TErgebnis Importieren(const QString& nationCode, const std::vector<TEintrag>& eintraege)
{
    TErgebnis r;
    TNation nation;
    nation.GetPB()->SetStatusFilter({4});
    nation.SetKeyAlle_Nationen(nationCode);
    nation.GetPB()->Curr();
    // Checked before the first transaction opens, so an unknown nation leaves nothing to roll
    // back.
    if (nation.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Nation ") + nationCode + QStringLiteral(" fehlt!"));
    const bool oesterreich = nation.fInterne_Zuordnung_ID != -1 && nation.LInterne_Zuordnung_Nr() == lrOesterreich;
    const QString code = nation.LCode();
    WaitInit(int32_t(0), int32_t(eintraege.size()), QStringLiteral("Bankenliste einlesen..."));
    constexpr int kJeTransaktion = 250;
    BeginTransaction();
    try {
        int i = 0;
        for (const TEintrag& e : eintraege) {
            WaitInfo(++i, e.name);
            TBank b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyBankleitzahl(code, e.blz, QString(), QString(), 0);
            b.GetPB()->Get(9);
            // The key's other parts are empty, so the record found need not be the one wanted;
            // only matching nation and bank code make it an existing bank.
            const bool da = b.GetPB()->status() == 0 && b.LNation_Code().trimmed() == code.trimmed() && b.LBlz().trimmed() == e.blz;
            if (da) {
                bool geaendert = false;
                // Writes only into an empty field and only a value that is not empty, and notes
                // that the record needs an update.
                const auto ergaenzen = [&geaendert](const QString& ist, const QString& neu, const std::function<void(const QString&)>& setzen) {
                    if (ist.trimmed().isEmpty() && !neu.isEmpty()) {
                        setzen(neu);
                        geaendert = true;
                    }
                };
                // The national bank's BIC of a bank code counts; name and address only fill gaps.
                if (!e.bic.isEmpty() && b.LSwiftcode().trimmed() != e.bic) {
                    b.SSwiftcode(e.bic);
                    geaendert = true;
                }
                // The name is spread over two fields: characters 1 to 35, then 36 to 70; anything
                // longer is cut. Each half is filled independently of the other.
                ergaenzen(b.LBezeichnung_1(), e.name.left(35), [&b](const QString& v) { b.SBezeichnung_1(v); });
                ergaenzen(b.LBezeichnung_2(), e.name.mid(35, 35), [&b](const QString& v) { b.SBezeichnung_2(v); });
                ergaenzen(b.LStrasse(), e.strasse, [&b](const QString& v) { b.SStrasse(v); });
                ergaenzen(b.LPlz(), e.plz, [&b](const QString& v) { b.SPlz(v); });
                ergaenzen(b.LOrt(), e.ort, [&b](const QString& v) { b.SOrt(v); });
                if (geaendert) {
                    b.GetPB()->Update();
                    ++r.ergaenzt;
                } else {
                    ++r.unveraendert;
                }
            } else {
                bool neu = false;
                // An Austrian bank code of up to five digits is asked for as the code itself,
                // "20111" as 20111; -1 stands for no particular wish.
                const int32_t wunsch = oesterreich && e.blz.size() <= 5 ? e.blz.toInt() : -1;
                int32_t bankCode = TBank::SucheBankCodeEx(kvBlz, code, e.blz, e.plz, e.ort, e.bic, wunsch, neu);
                // A bank code already given as a code: the nation's next one.
                if (bankCode <= 0 && wunsch != -1)
                    bankCode = TBank::SucheBankCodeEx(kvBlz, code, e.blz, e.plz, e.ort, e.bic, -1, neu);
                if (bankCode <= 0)
                    throw Exception(QStringLiteral("Für die Bank mit der Bankleitzahl ") + e.blz + QStringLiteral(" ist kein Code mehr frei!"));
                // A fresh record, so that nothing of the one the lookup came to rest on carries
                // over into the new bank.
                TBank n;
                n.Init();
                n.SNation(&nation);
                n.fCode = bankCode;
                n.SBlz(e.blz);
                n.SSwiftcode(e.bic);
                n.SBezeichnung_1(e.name.left(35));
                n.SBezeichnung_2(e.name.mid(35, 35));
                n.SStrasse(e.strasse);
                n.SPlz(e.plz);
                n.SOrt(e.ort);
                n.GetPB()->Insert();
                ++r.neu;
            }
            // One transaction is open at all times inside the loop. With 600 entries the commits
            // fall after 250, 500 and, behind the loop, 600.
            if (i % kJeTransaktion == 0) {
                EndTransaction();
                BeginTransaction();
            }
        }
        EndTransaction();
    } catch (...) {
        // Rolls back only the batch in progress; the exception then reaches the caller in place of
        // the counts.
        AbortTransaction();
        throw;
    }
    return r;
}

QString StandardListe(const QString& isoCode)
{
    // The folder and file are named as on the installation medium, in whatever case they came.
    const QDir basis(ProgImportOrdnerSTD.isEmpty() ? ProgImportOrdnerUSR : ProgImportOrdnerSTD);
    for (const QString& ordner : basis.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (ordner.compare(QStringLiteral("FBSTDDAT"), Qt::CaseInsensitive) != 0)
            continue;
        const QDir d(basis.filePath(ordner));
        // Names are compared entry by entry because a direct open would depend on the file
        // system's case rules. A matching folder without the list does not end the search.
        for (const QString& datei : d.entryList(QDir::Files))
            if (datei.compare(QStringLiteral("Bank-") + isoCode + QStringLiteral(".txt"), Qt::CaseInsensitive) == 0)
                return d.filePath(datei);
    }
    return QString();
}

namespace {

bool oesterreichisch(const TBaseBank& b)
{
    // The nation decides, not the bank: it must be readable and carry the internal assignment for
    // Austria. A bank without a nation therefore counts as not Austrian and stays out of the
    // merge.
    TNation n;
    return LiesID(n, b.fNation_ID) && n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() == lrOesterreich;
}

// One write in a transaction of its own, as every step of the merge stands alone.
void einzeln(const std::function<void()>& schreiben)
{
    BeginTransaction();
    try {
        schreiben();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The references of one kind pointed at the first bank of their nation and bank code.
template <class R>
void verweiseAusrichten(int32_t R::*feld)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    TBank bank;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        if (r.*feld == 0 || !LiesID(bank, r.*feld) || bank.LBlz().trimmed().isEmpty() || !oesterreichisch(bank))
            continue;
        TBank erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        erste.SetKeyBankleitzahl(bank.LNation_Code(), bank.LBlz(), QString(), QString(), 0);
        erste.GetPB()->Get(9);
        if (erste.GetPB()->status() != 0 || erste.LNation_Code() != bank.LNation_Code() || erste.fID == bank.fID)
            continue;
        r.*feld = erste.fID;
        einzeln([&r] { r.GetPB()->Update(); });
    }
}

} // namespace

// The order of the steps matters. References are moved first, which frees the duplicates; then
// each Austrian bank is tried for removal; only then are the survivors numbered, when the codes of
// the removed ones are free again.
void BankenZusammenfassen()
{
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Banken zusammenfassen..."));
    verweiseAusrichten<TBaseAdresseBank>(&TBaseAdresseBank::fBank_ID);
    verweiseAusrichten<TBaseFinanzamt>(&TBaseFinanzamt::fBank_ID);
    verweiseAusrichten<TBaseHausbank>(&TBaseHausbank::fBank_ID);
    verweiseAusrichten<TBaseUVA>(&TBaseUVA::fRuechzahlung_Bank_ID);
    // The Austrian banks no one names any more go; one still named keeps a code out of the way.
    std::vector<int32_t> ids;
    {
        // The ids are gathered before any bank is touched, so the two loops below do not walk over
        // records they are removing or renumbering.
        TBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (oesterreichisch(b))
                ids.push_back(b.fID);
    }
    // Parking codes lie above 99999, the highest number the last step hands out, so a parked bank
    // cannot block a final code.
    int32_t weg = 900000;
    for (const int32_t id : ids) {
        TBank b;
        if (!LiesID(b, id))
            continue;
        b.fGeloescht = true;
        einzeln([&b] { b.GetPB()->Update(); });
        // A failed removal is no error here: it marks the bank as still in use. The record is read
        // again and moved to a parking code.
        try {
            einzeln([&b] { b.GetPB()->Remove(); });
        } catch (const std::exception&) {
            TBank noch;
            if (LiesID(noch, id)) {
                noch.fCode = weg++;
                einzeln([&noch] { noch.GetPB()->Update(); });
            }
        }
    }
    // The banks left are numbered by their bank code, the others from 99999 down.
    int32_t zaehler = 99999;
    for (const int32_t id : ids) {
        TBank b;
        // Banks removed above are no longer found and drop out here; those left lose the deletion
        // mark set for the removal attempt.
        if (!LiesID(b, id))
            continue;
        b.fGeloescht = false;
        bool zahl = false;
        const int32_t blz = b.LBlz().trimmed().toInt(&zahl);
        // zaehler + 1 sends a bank code that is no number into the branch below, which draws from
        // the counter. Bank code 20111 keeps 20111; the first bank without a usable one gets 99999
        // and the next 99998. A number above the counter is replaced too.
        int32_t code = zahl ? blz : zaehler + 1;
        if (code > zaehler)
            code = zaehler--;
        b.fCode = code;
        for (;;) {
            // Status 5 is let through the filter so that the loop can see it: while Update answers
            // with it, the bank tries the counter's next lower number.
            b.GetPB()->SetStatusFilter({5});
            einzeln([&b] { b.GetPB()->Update(); });
            if (b.GetPB()->status() != 5)
                break;
            b.fCode = zaehler--;
        }
    }
}

void BankenZusammenfassenBefehl()
{
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Sollen jetzt alle österreichischen Banken mit der selben BLZ zusammengefasst werden?")))
        return;
    QStringList meldungen;
    {
        WaitStart();
        // The destructor ends the wait indication on an exception as well, and at the end of this
        // block, before the message box opens.
        struct Ende {
            ~Ende() { WaitStop(); }
        } ende;
        // The merge removes the Austrian banks no one names and leaves it to the Austrian list
        // to bring them back: without that list it would lose them, so it waits for the list.
        if (!StandardListe(QStringLiteral("AT")).isEmpty())
            BankenZusammenfassen();
        // Each list is imported on its own: an error in the German one ends the command but leaves
        // the Austrian import in place.
        for (const char* iso : {"AT", "DE"}) {
            const QString datei = StandardListe(QString::fromLatin1(iso));
            if (datei.isEmpty())
                continue;
            QFile f(datei);
            if (!f.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Die Bankenliste ") + datei + QStringLiteral(" kann nicht gelesen werden!"));
            QString fehler;
            const std::vector<TEintrag> eintraege = Lesen(f.readAll(), fehler);
            if (!fehler.isEmpty())
                throw Exception(QStringLiteral("Bankenliste ") + datei + QStringLiteral(":\r\n") + fehler);
            TNation n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyISOCode(QString::fromLatin1(iso));
            n.GetPB()->Get(5);
            if (n.GetPB()->status() != 0)
                continue;
            const TErgebnis r = Importieren(n.LCode(), eintraege);
            meldungen << QStringLiteral("Bankenliste %1: %2 Banken neu, %3 ergänzt, %4 unverändert.")
                             .arg(QFileInfo(datei).fileName())
                             .arg(r.neu)
                             .arg(r.ergaenzt)
                             .arg(r.unveraendert);
        }
    }
    if (meldungen.isEmpty())
        meldungen << QStringLiteral("Es ist keine Bankenliste vorhanden. Die Verzeichnisse der Nationalbanken (Bankleitzahlen mit BIC) "
                                    "werden als \"Bank-AT.txt\" oder \"Bank-DE.txt\" im Ordner \"FBSTDDAT\" von ")
                         + QDir::toNativeSeparators(ProgImportOrdnerSTD.isEmpty() ? ProgImportOrdnerUSR : ProgImportOrdnerSTD)
                         + QStringLiteral(" eingelesen.");
    UiServices().MessageDlg(meldungen.join(QStringLiteral("\r\n")), mtInformation, MsgBtn(mbOK), 0);
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu*) { BankenZusammenfassenBefehl(); });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace Bankverzeichnis
