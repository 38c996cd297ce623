/*
 * Turns open customer items into two bank files, one with items and one with the customers behind
 * them. Start runs Durchgang once, or twice when foreign currency is kept apart; a pass creates
 * the writer for the set format, collects the matching item ids, writes the items, then the
 * customers those items named. The lines go to temporary files until Fertigstellen puts them under
 * their final names, so the order open, write, finish is fixed. The manager holds the settings,
 * the counters and the running file number, and the writers reach them through fParent. For
 * Intermarket the written items are marked in the database once the files stand.
 */
#include "app/factoring/FactoringExport.h"

#include "app/converters/framework/TextDateien.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

// Written to Information_8 by MarkExportiert and compared in the Intermarket item export. With
// another text here, items marked before would count as new again.
const QString kExportiert = QStringLiteral("EXPORTIERT");
const QString kSektion = QStringLiteral("Default");

QString gesperrt(const QString& datei) { return QStringLiteral("Fehler beim Löschen von \"%1\"! Datei gesperrt?").arg(datei); }
QString zugriff(const QString& datei) { return QStringLiteral("Fehler beim Zugriff auf \"%1\"! Datei gesperrt?").arg(datei); }

// A file that exists and cannot be removed (a folder of that name, no right to the folder).
void loeschen(const QString& datei)
{
    const QFileInfo fi(datei);
    // exists() follows a link, so a link whose target is gone reports false. The second test
    // catches that case and the link is removed as well.
    if (!fi.exists() && !fi.isSymLink())
        return;
    if (fi.isDir() || !QFile::remove(datei))
        throw EFactoringExport(gesperrt(datei));
}

// Separators and line ends inside a text would shift every later column of the line.
QString einzeilig(QString s, QChar trenner)
{
    // Characters are replaced one for one before the trim: with ';' as separator "A;B" and a line
    // end after it becomes "A B".
    for (QChar& c : s)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == trenner)
            c = u' ';
    return s.trimmed();
}

// A date value of 0 stands for "no date" throughout this code and gives an empty field, here and
// in the compact form below.
QString datumPunkt(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString datumKompakt(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("yyyyMMdd")); }

QString belegartBez(int32_t id)
{
    TBaseBelegart b;
    return LiesID(b, id) ? b.LBezeichnung().trimmed() : QString();
}

// Accounts are keyed by "Konto_ID", not by "ID".
bool liesKonto(TBaseKonto& k, int32_t id)
{
    // Id 0 means that no account is set, so no read is tried. Otherwise the status after the read
    // decides, and k holds a usable record only when the result is true.
    if (id == 0)
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

QString kontoNr(int32_t id)
{
    // An account that cannot be read gives an empty number; the item line is still written.
    TBaseKonto k;
    return liesKonto(k, id) ? k.LKtonr().trimmed() : QString();
}

QString waehrungBez(int32_t id)
{
    TBaseWaehrung w;
    return LiesID(w, id) ? w.LBezeichnung().trimmed() : QString();
}

// Gives 0 when no client or no home currency is loaded. In Passt an item then counts as home
// currency only if its own currency id is 0.
int32_t heimwaehrungID() { return mandantInland && mandantInland->Waehrung_Inland() ? mandantInland->Waehrung_Inland()->ID : 0; }

QString mitPunktKomma(QString s) { return s.replace(u'.', u','); }

} // namespace

namespace FactoringExport {

// Rounded first and formatted afterwards. The Raiffeisen control total uses the same rounding, so
// it equals the sum of the printed amounts.
QString Betrag(Currency c) { return mitPunktKomma(RoundExtC(c, 2).ToString(2)); }

// 1.0825 becomes "1,082500". QString::number always writes a point, so the replacement does not
// depend on the user's locale.
QString Kurs(double kurs) { return std::fabs(kurs) > 0.01 ? mitPunktKomma(QString::number(kurs, 'f', 6)) : QString(); }

// After rounding to 0 decimals the raw value is a multiple of Scale, so the integer division loses
// nothing: 19.5 gives "20".
QString Prozent(double prozent) { return QString::number(RoundExtC(Currency::FromDouble(prozent), 0).Raw() / Currency::Scale); }

} // namespace FactoringExport

using FactoringExport::Betrag;

// ------------------------------------------------------------------ the writers

TFactoringExportToFile::TFactoringExportToFile(TFactoringExportMgr* parent) : fParent(parent) { }

// Also runs when Oeffnen throws in a subclass constructor, because the base part is complete by
// then. fFertig is still false in that case and the temporary files go.
TFactoringExportToFile::~TFactoringExportToFile()
{
    // A pass that did not finish leaves the bank's files as they were and no temporary file.
    if (!fFertig) {
        // The writers must let go of their files first; Windows does not remove a file that is
        // still open.
        FKontoFile.reset();
        FBewegungFile.reset();
        for (const QString& tmp : fTemporaer)
            QFile::remove(tmp);
    }
}

QString TFactoringExportToFile::Suffix() const
{
    QString s;
    // Keeps the two passes of a split run apart. Without " FW" the second pass would take the
    // names of the first and move its files aside.
    if (fParent->FremdwaehrungSeparat && !fParent->AktWaehrungEUR)
        s = QStringLiteral(" FW");
    if (fParent->FileWithDate)
        s += u' ' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    return s;
}

// Ziel is put in front as it stands. A foreign-currency pass with date gives for kind 2 something
// like "OffenePosten FW 20240131.csv", while the temporary name is "OffenePosten.tmp" in both
// formats and passes.
QString TFactoringExportToFile::GetFileName(int kind, bool temporaer) const
{
    // The empty name is the end mark for the loops in Oeffnen and Fertigstellen, which count kinds
    // upwards until they meet it at 3.
    if (kind != 1 && kind != 2)
        return QString();
    return fParent->Ziel + (kind == 1 ? QStringLiteral("Stammdaten") : QStringLiteral("OffenePosten"))
           + (temporaer ? QStringLiteral(".tmp") : Suffix() + Endung());
}

// Must be called from the subclass constructors: the final names need Endung, which is pure
// virtual and has no body while the base constructor runs.
void TFactoringExportToFile::Oeffnen()
{
    QDir().mkpath(fParent->Ziel);
    for (int kind = 1; !GetFileName(kind, false).isEmpty(); ++kind)
        loeschen(GetFileName(kind, true));
    // Noted before the first writer opens, so that the destructor finds both names even if opening
    // the second file fails. Index 0 is the item file, index 1 the master data.
    fTemporaer = {GetFileName(2, true), GetFileName(1, true)};
    FBewegungFile = std::make_unique<TVtlTextWriter>(fTemporaer[0], true);
    FKontoFile = std::make_unique<TVtlTextWriter>(fTemporaer[1], true);
}

void TFactoringExportToFile::SchreibeKonto(const QStringList& felder) { FKontoFile->WriteLine(StringsToStringSep(felder, Trenner())); }

void TFactoringExportToFile::SchreibeBewegung(const QStringList& felder) { FBewegungFile->WriteLine(StringsToStringSep(felder, Trenner())); }

void TFactoringExportToFile::Fertigstellen()
{
    // Both files must be closed before they are placed, since Ablegen reads them again or renames
    // them.
    FKontoFile->Close();
    FBewegungFile->Close();
    FKontoFile.reset();
    FBewegungFile.reset();
    // All older files go aside first, so that a locked one stops the pass before any new file
    // stands in place.
    for (int kind = 1; !GetFileName(kind, false).isEmpty(); ++kind) {
        const QString ziel = GetFileName(kind, false);
        // On a first run, or the first run of a day with dated names, there is nothing to move
        // aside.
        if (!QFileInfo::exists(ziel))
            continue;
        // One older generation is kept: "Stammdaten.txt" becomes "Stammdaten.txt.last", and the
        // ".last" file of the run before is lost.
        const QString alt = ziel + QStringLiteral(".last");
        // QFile::rename refuses a target that exists, so the previous ".last" has to go first.
        loeschen(alt);
        if (!QFile::rename(ziel, alt))
            throw EFactoringExport(zugriff(ziel));
    }
    // The order matters for Raiffeisen, where Ablegen draws a file number: with the counter at 41
    // the items get 0000002A and the master data 0000002B.
    for (int kind : {2, 1}) {
        const QString tmp = GetFileName(kind, true);
        if (QFileInfo::exists(tmp))
            Ablegen(kind, tmp, GetFileName(kind, false));
    }
    // Set after the last file is placed. An exception before this point leaves it false, and the
    // destructor clears the temporary files that remain.
    fFertig = true;
}

// Here the object is already of the subclass type, so the virtual calls in Oeffnen reach this
// format's extension.
TRaiffeisenFactoringExportToFile::TRaiffeisenFactoringExportToFile(TFactoringExportMgr* parent) : TFactoringExportToFile(parent) { Oeffnen(); }

// Writes the item with positive amounts and puts the direction into a type code: RE, GS or ZE. The
// amounts are those in home currency, also for foreign items, and the line names EUR for them.
void TRaiffeisenFactoringExportToFile::ExportOPHeader(TOPHeader& op)
{
    // Two counters on purpose: the manager's runs over both passes for the final message, the
    // writer's own covers this file and goes into its header line.
    ++fParent->FInfo_OP_Count;
    ++fAnzahlOP;
    Currency r = op.LSummeRechnungen()->LBetragInland();
    Currency o = op.LSummeOffen()->LBetragInland();
    QString art;
    if (r > Currency()) {
        art = QStringLiteral("RE");
    } else if (r < Currency()) {
        // A negative invoice total turns both signs: invoiced -100 with -40 open is written as GS
        // with 100,00 and 40,00.
        art = QStringLiteral("GS");
        r = -r;
        o = -o;
    } else {
        // Nothing invoiced, so the open amount also serves as the item amount. Open -250 gives ZE
        // with 250,00 twice; an open amount of 0 ends up as ZE too.
        r = o;
        if (o > Currency()) {
            art = QStringLiteral("RE");
        } else {
            art = QStringLiteral("ZE");
            r = -r;
            o = -o;
        }
    }
    // The item amount is never written smaller than the open one: 100 invoiced with 120 open gives
    // 120.
    const Currency betrag = std::max(r, o);
    // Adds the rounded value that is printed. Unrounded parts could make the header total differ
    // from the lines by a cent.
    FKontrollsumme += RoundExtC(betrag, 2);
    const QString nummer = einzeilig(op.LOP_Nummer(), Trenner());
    // Document type and number are joined without a gap: type "AR" and number "4711" give
    // "AR4711". An item without a type shows the number alone.
    const QString beleg = op.fBelegart_ID != 0 ? einzeilig(belegartBez(op.fBelegart_ID), Trenner()) + nummer : nummer;
    // Due date is the value date plus the net days: 10 January with 30 days gives 9 February.
    // Without a value date the field stays empty instead of counting from day 0.
    const TDateTime faellig = op.LValuta().Value() == 0 ? TDateTime() : TDateTime::FromDate(op.LValuta().ToDate().addDays(op.fNettotage));
    SchreibeBewegung({einzeilig(fParent->KtonrBeiBank, Trenner()), einzeilig(kontoNr(op.fKonto_ID), Trenner()), art, QStringLiteral("EUR"), beleg,
                      Betrag(betrag), Betrag(o), datumPunkt(op.LOP_Datum()), datumPunkt(faellig), QString()});
}

// Fills a line of 81 columns by their number. Columns that are not set stay empty but keep their
// place, and a missing contact, nation or address leaves its columns blank without dropping the
// customer.
void TRaiffeisenFactoringExportToFile::ExportKunde(TBaseKunde& kunde)
{
    ++fParent->FInfo_KU_Count;
    ++FAnzahlKunden;
    const QChar t = Trenner();
    QStringList f;
    for (int i = 0; i < 81; ++i)
        f << QString();
    // nr counts from 1 and the list from 0. Cleaning happens here, so that a value set through
    // this helper cannot shift the columns.
    const auto setze = [&f, t](int nr, const QString& wert) { f[nr - 1] = einzeilig(wert, t); };
    setze(1, fParent->KtonrBeiBank);
    setze(2, kunde.LKtonr());
    TBaseAdresse a;
    if (LiesID(a, kunde.fAdresse_ID)) {
        setze(3, a.LFirmenname_1());
        setze(4, a.LFirmenname_2());
        const QString strasse = a.LStrasse().trimmed();
        const QString postfach = a.LPostfach().trimmed();
        setze(5, strasse);
        // The post box counts only when there is no street. It then also decides which postcode is
        // used, so that the postcode belongs to the address form written.
        const bool postfachForm = strasse.isEmpty() && !postfach.isEmpty();
        setze(7, postfachForm ? postfach : QString());
        QString plz = (postfachForm ? a.LPLZ_Postfach() : a.LPlz()).trimmed();
        // The postcode column is never left empty; the branch for a customer without an address
        // sets the same "0000".
        setze(8, plz.isEmpty() ? QStringLiteral("0000") : plz);
        setze(9, a.LOrt());
        TBaseNation n;
        if (LiesID(n, a.fNation_ID)) {
            QString iso = n.LISO_Code().trimmed();
            // EL is the prefix Greece uses for VAT numbers, GR its ISO country code.
            setze(10, iso == QStringLiteral("EL") ? QStringLiteral("GR") : iso);
        }
        setze(14, a.LTelefon_1());
        setze(15, a.LTelefon_2());
        setze(17, a.LFax());
        setze(18, a.LE_Mail());
        setze(19, a.LHomepage());
        TBaseAnsprechpartner p;
        if (LiesID(p, a.fFuehrendAnsprechp_ID)) {
            TBaseAnrede anrede;
            if (LiesID(anrede, p.fAnrede_ID))
                setze(42, anrede.LAnrede());
            setze(43, p.LNachname());
            setze(44, p.LVorname());
            setze(45, p.LTitel());
            TBaseAbteilung abt;
            if (LiesID(abt, p.fAbteilung_ID))
                setze(46, abt.LBezeichnung());
            setze(48, p.LTelefon());
            setze(50, p.LTelefon_mobil());
            setze(52, p.LE_Mail());
        }
    } else {
        setze(8, QStringLiteral("0000"));
    }
    SchreibeKonto(f);
}

// Builds the final file as a header line followed by the collected lines. The header holds count,
// total and file number, which are known only after the last line; that is why the lines wait in a
// temporary file. The number is written as eight hexadecimal digits in capitals.
void TRaiffeisenFactoringExportToFile::Ablegen(int kind, const QString& tmp, const QString& ziel)
{
    // Items first: that file takes the lower of the pass's two numbers.
    const QString kopf = kind == 2 ? StringsToStringSep({QStringLiteral("OP"), einzeilig(fParent->KtonrBeiBank, u'\t'), QString::number(fAnzahlOP),
                                                         Betrag(FKontrollsumme), QStringLiteral("EUR"),
                                                         QStringLiteral("%1").arg(fParent->UniqueID(), 8, 16, QLatin1Char('0')).toUpper(), QString()},
                                                        u'\t')
                                   : StringsToStringSep({QStringLiteral("DE"), einzeilig(fParent->KtonrBeiBank, u'\t'), QString::number(FAnzahlKunden),
                                                         QStringLiteral("%1").arg(fParent->UniqueID(), 8, 16, QLatin1Char('0')).toUpper()},
                                                        u'\t');
    QFile quelle(tmp);
    if (!quelle.open(QIODevice::ReadOnly))
        throw EFactoringExport(zugriff(tmp));
    // QSaveFile puts the content under the final name on commit, so an error on the way leaves no
    // half-written file there.
    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly))
        throw EFactoringExport(zugriff(ziel));
    // Only the header is converted; the collected lines are copied as bytes, since converting them
    // again could change them.
    const QByteArray inhalt = StrToAnsi(kopf + QStringLiteral("\r\n")) + quelle.readAll();
    if (datei.write(inhalt) != inhalt.size() || !datei.commit())
        throw EFactoringExport(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2").arg(ziel, datei.errorString()));
    // Closed before the removal below, which Windows would refuse for an open file.
    quelle.close();
    // Reported after the commit, so that the final message lists only files that exist.
    fParent->DateiErzeugt(ziel);
    QFile::remove(tmp);
}

TIntermarktedFactoringExportToFile::TIntermarktedFactoringExportToFile(TFactoringExportMgr* parent) : TFactoringExportToFile(parent) { Oeffnen(); }

namespace {

// "." for an empty text; no separator or line end inside.
QString bereinigt(const QString& s)
{
    const QString r = einzeilig(s, u';');
    return r.isEmpty() ? QStringLiteral(".") : r;
}

} // namespace

// Fills a line of 18 columns, counted from 0 here. Name, street, nation, postcode and town get "."
// when empty, while company register number and UID may stay blank; the columns from 8 on are not
// used.
void TIntermarktedFactoringExportToFile::ExportKunde(TBaseKunde& kunde)
{
    ++fParent->FInfo_KU_Count;
    QStringList f;
    for (int i = 0; i < 18; ++i)
        f << QString();
    // The item line passes its account number through the same function. Both must stay alike, or
    // the bank could not match items to customers.
    f[0] = ExtractNumericStr(kunde.LKtonr());
    TAdresse a;
    const bool mitAdresse = LiesID(a, kunde.fAdresse_ID);
    f[1] = bereinigt(mitAdresse ? a.FirmenName() : QString());
    f[2] = bereinigt(mitAdresse ? a.LStrasse() : QString());
    TBaseNation n;
    f[3] = bereinigt(mitAdresse && LiesID(n, a.fNation_ID) ? n.LCode() : QString());
    f[4] = bereinigt(mitAdresse ? a.LPlz() : QString());
    f[5] = bereinigt(mitAdresse ? a.LOrt() : QString());
    f[6] = mitAdresse ? einzeilig(a.LFirmenbuchnummer(), u';') : QString();
    TBaseAdresseUIDNR uid;
    if (kunde.fAdresse_UIDNR_ID != 0 && LiesID(uid, kunde.fAdresse_UIDNR_ID))
        f[7] = einzeilig(uid.LUID_Nummer(), u';');
    SchreibeKonto(f);
}

// Writes the item in its own currency and with its own sign, and decides whether it counts as new.
// A cut-off date, if set, goes before the marker in Information_8.
void TIntermarktedFactoringExportToFile::ExportOPHeader(TOPHeader& op)
{
    ++fParent->FInfo_OP_Count;
    bool neu;
    TOPBewegung* entstehung = fParent->AbErfassungsDatumAlsNeu.Value() != 0 ? op.LEntstehung() : nullptr;
    TBaseKontoBewegung kb;
    TBaseJournalHeader jh;
    if (entstehung && LiesID(kb, entstehung->fKontoBew_ID)) {
        // The comparison is by day and strict: with a cut-off of 31 January an item entered on
        // that day is not new, one of 1 February is. A journal header that cannot be read means
        // not new.
        neu = LiesID(jh, kb.fJouHead_ID) && jh.LErstellungsdatum().ToDate() > fParent->AbErfassungsDatumAlsNeu.ToDate();
    } else {
        // Reached without a cut-off date, and also with one when the item's originating movement
        // cannot be found.
        neu = op.LInformation_8().trimmed() != kExportiert;
    }
    if (neu)
        ++fParent->FInfo_OPNEU_Count;
    const TbetragRec* rechnungen = op.LSummeRechnungen();
    double kurs = rechnungen->LKurs().ToDouble();
    // An item without an invoice rate takes the rate of its payments. If that is 0 too, Kurs
    // leaves the field empty.
    if (kurs == 0)
        kurs = op.LSummeZahlungen()->LKurs().ToDouble();
    const TDateTime netto = op.LFaellig_Netto();
    const TDateTime valuta = op.LValuta();
    // The net due date falls back to the item date when it is missing. The value date is written
    // only when it differs from the item date, and "XX" in the last column marks a new item.
    SchreibeBewegung({QStringLiteral("E"), ExtractNumericStr(kontoNr(op.fKonto_ID)), ExtractNumericStr(op.LOP_Nummer()), datumKompakt(op.LOP_Datum()),
                      QString(), Betrag(rechnungen->LBetragPrimaer()), Betrag(op.LSummeOffen()->LBetragPrimaer()), QString(), QString(),
                      datumKompakt(netto.Value() == 0 ? op.LOP_Datum() : netto), datumKompakt(op.LFaellig_Skonto1()), datumKompakt(op.LFaellig_Skonto2()),
                      valuta.ToDate() != op.LOP_Datum().ToDate() ? datumKompakt(valuta) : QString(), FactoringExport::Prozent(op.LMwstProzent()),
                      einzeilig(waehrungBez(op.fWaehrung_ID), u';'),
                      FactoringExport::Kurs(kurs), neu ? QStringLiteral("XX") : QString()});
}

// This format has no header line, so the temporary file becomes the final one unchanged and
// nothing is left to remove.
void TIntermarktedFactoringExportToFile::Ablegen(int, const QString& tmp, const QString& ziel)
{
    // rename(2) replaces the target in one step: the bank never sees half a file.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(ziel).constData()) != 0)
        throw EFactoringExport(zugriff(ziel));
    fParent->DateiErzeugt(ziel);
}

// ------------------------------------------------------------------ the run

TFactoringExportMgr::TFactoringExportMgr() = default;
TFactoringExportMgr::~TFactoringExportMgr() = default;

// The path depends on Format, so Format must be set before loading, saving or drawing a number.
// Without a client the code is 0 and the file "0.cfg".
QString TFactoringExportMgr::ConfigDatei() const
{
    const int code = FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0;
    return QDir(ProgImportOrdnerUSR).filePath((Format == fbexRaiffeisen ? QStringLiteral("Intermarket/Cfg/") : QStringLiteral("Intermarket2/Cfg/"))
                                              + QString::number(code) + QStringLiteral(".cfg"));
}

void TFactoringExportMgr::LoadConfig()
{
    TIniFile ini(ConfigDatei());
    // The last argument of a read is the value used when the entry is missing, so a client without
    // a configuration starts with these settings.
    StartID = ini.ReadInteger(kSektion, QStringLiteral("StartID"), -1);
    FUniqueID = ini.ReadInteger(kSektion, QStringLiteral("Unique"), 0);
    Ziel = ini.ReadString(kSektion, QStringLiteral("Ziel"), QString());
    KtonrBeiBank = ini.ReadString(kSektion, QStringLiteral("KtonrBeiBank"), QString());
    MitStammdaten = ini.ReadBool(kSektion, QStringLiteral("MitStammdaten"), true);
    FileWithDate = ini.ReadBool(kSektion, QStringLiteral("FileWithDate"), false);
    FremdwaehrungSeparat = ini.ReadBool(kSektion, QStringLiteral("FremdwaehrungSeparat"), false);
    NurMitZessionsbank = ini.ReadBool(kSektion, QStringLiteral("NurMitZessionsbank"), true);
    NurVerarbeitete = ini.ReadBool(kSektion, QStringLiteral("NurVerarbeitete"), false);
    Hausbank_Code = ini.ReadInteger(kSektion, QStringLiteral("Hausbank_Code"), 0);
    AbErfassungsDatumAlsNeu = TDateTime();
    FNotExported.clear();
    // completeBaseName drops the last extension only: "7.cfg" leads to "7.cf2" in the same folder.
    QFile cf2(QFileInfo(ConfigDatei()).path() + u'/' + QFileInfo(ConfigDatei()).completeBaseName() + QStringLiteral(".cf2"));
    if (cf2.open(QIODevice::ReadOnly)) {
        // Blank lines and repeated entries are dropped. If the file cannot be opened, the list
        // stays empty.
        for (const QString& z : AnsiToStr(cf2.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (!FNotExported.contains(z))
                FNotExported << z;
        FNotExported.sort();
    }
}

void TFactoringExportMgr::SaveConfig()
{
    QDir().mkpath(QFileInfo(ConfigDatei()).path());
    TIniFile ini(ConfigDatei());
    ini.WriteInteger(kSektion, QStringLiteral("StartID"), StartID);
    ini.WriteInteger(kSektion, QStringLiteral("Unique"), FUniqueID);
    ini.WriteString(kSektion, QStringLiteral("Ziel"), Ziel);
    ini.WriteString(kSektion, QStringLiteral("KtonrBeiBank"), KtonrBeiBank);
    ini.WriteBool(kSektion, QStringLiteral("MitStammdaten"), MitStammdaten);
    ini.WriteBool(kSektion, QStringLiteral("FileWithDate"), FileWithDate);
    ini.WriteBool(kSektion, QStringLiteral("FremdwaehrungSeparat"), FremdwaehrungSeparat);
    ini.WriteBool(kSektion, QStringLiteral("NurMitZessionsbank"), NurMitZessionsbank);
    ini.WriteBool(kSektion, QStringLiteral("NurVerarbeitete"), NurVerarbeitete);
    ini.WriteString(kSektion, QStringLiteral("AbErfassungsDatumAlsNeu"),
                    AbErfassungsDatumAlsNeu.Value() == 0 ? QString() : AbErfassungsDatumAlsNeu.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    ini.WriteInteger(kSektion, QStringLiteral("Hausbank_Code"), Hausbank_Code);
    // Replaced as a whole on commit, with the line ends LoadConfig splits at.
    QSaveFile cf2(QFileInfo(ConfigDatei()).path() + u'/' + QFileInfo(ConfigDatei()).completeBaseName() + QStringLiteral(".cf2"));
    if (cf2.open(QIODevice::WriteOnly)) {
        for (const QString& z : FNotExported)
            cf2.write(StrToAnsi(z + QStringLiteral("\r\n")));
        cf2.commit();
    }
}

// Counts up before it returns, so a fresh configuration with 0 hands out 1 first.
int TFactoringExportMgr::UniqueID()
{
    ++FUniqueID;
    // The folder may not exist yet on a client's first run, and this write comes before
    // SaveConfig.
    QDir().mkpath(QFileInfo(ConfigDatei()).path());
    TIniFile ini(ConfigDatei());
    ini.WriteInteger(kSektion, QStringLiteral("Unique"), FUniqueID);
    return FUniqueID;
}

void TFactoringExportMgr::DateiErzeugt(const QString& datei) { FInfo_Dateinamen = ConcatWithCRLF(FInfo_Dateinamen, QDir::toNativeSeparators(datei)); }

QString TFactoringExportMgr::Info_Result() const
{
    return QStringLiteral("Folgende Dateien wurden erzeugt:\r\n%1\r\n\r\nEs wurden %2 Offene-Posten, davon %3 neue Offene-Posten\r\nsowie %4 Kunden exportiert.")
        .arg(FInfo_Dateinamen)
        .arg(FInfo_OP_Count)
        .arg(FInfo_OPNEU_Count)
        .arg(FInfo_KU_Count);
}

// Tests the cheap conditions on the item itself first and reads further records only if the
// cession-bank filter is on.
bool TFactoringExportMgr::Passt(const TOPHeader& op)
{
    if (op.LKontoart_Nr() != kaKundenkonto)
        return false;
    // The pass with AktWaehrungEUR keeps items in home currency, the other pass all the rest, so
    // an item falls into exactly one of the two.
    if (FremdwaehrungSeparat && ((op.fWaehrung_ID == heimwaehrungID()) != AktWaehrungEUR))
        return false;
    // With this filter off, Hausbank_Code has no effect.
    if (!NurMitZessionsbank)
        return true;
    // The bank is found step by step: account, customer, the customer's Bereich, and its Hausbank.
    // A gap anywhere on the way excludes the item.
    TBaseKonto konto;
    if (!liesKonto(konto, op.fKonto_ID))
        return false;
    TBaseKunde* kunde = konto.LKunde();
    if (!kunde)
        return false;
    TBaseBereich bereich;
    if (!LiesID(bereich, kunde->fBereich_ID) || bereich.fHausbank_ID == 0)
        return false;
    // Code 0 means any bank will do, as long as one is assigned.
    if (Hausbank_Code == 0)
        return true;
    TBaseHausbank hb;
    return LiesID(hb, bereich.fHausbank_ID) && hb.fCode == Hausbank_Code;
}

// Runs one complete pass, from opening the temporary files to marking the items. The customers
// come after the items because the list of accounts only arises while items are written.
void TFactoringExportMgr::Durchgang()
{
    if (Format == fbexRaiffeisen)
        FExportFile = std::make_unique<TRaiffeisenFactoringExportToFile>(this);
    else
        FExportFile = std::make_unique<TIntermarktedFactoringExportToFile>(this);
    // Freed on every way out: a pass ended by an error leaves no temporary and no new file.
    struct TFrei {
        std::unique_ptr<TFactoringExportToFile>& w;
        // Resetting the writer runs its destructor, which removes the temporary files unless the
        // pass was finished.
        ~TFrei() { w.reset(); }
    } frei {FExportFile};
    FKontoIDListe.clear();
    fGeschrieben.clear();
    FNotExported.clear();
    // The ids first: reading an item's sums moves the cursor of the index being walked.
    std::vector<int32_t> ids;
    {
        TBaseOPHeader walk;
        walk.GetPB()->SetStatusFilter({4, 9});
        walk.SetKeyOP_Journal_offen_nach_Datum(TKontoart(0), false, TDateTime(), QString(), 0);
        for (walk.GetPB()->First(); walk.GetPB()->status() == 0; walk.GetPB()->Next())
            ids.push_back(walk.fID);
    }
    for (int32_t id : ids) {
        TOPHeader op;
        // The item is read again in full here. One that can no longer be read, is paid or fails
        // the filters is passed over.
        if (!OPLiesID(op, id) || op.fBezahlt || !Passt(op))
            continue;
        // A set, so a customer with many items gets one master-data line.
        FKontoIDListe.insert(QString::number(op.fKonto_ID));
        FExportFile->ExportOPHeader(op);
        // Noted after the line was written; MarkExportiert works from this list alone.
        fGeschrieben.push_back(id);
    }
    for (const QString& id : FKontoIDListe) {
        TBaseKonto konto;
        if (!liesKonto(konto, id.toInt()))
            continue;
        if (TBaseKunde* kunde = konto.LKunde())
            FExportFile->ExportKunde(*kunde);
    }
    FExportFile->Fertigstellen();
    // Marking comes after the files are in place. If a pass fails earlier, its items stay unmarked
    // and count as new in the next run.
    if (Format == fbexIntermarket)
        MarkExportiert();
}

void TFactoringExportMgr::MarkExportiert()
{
    // All marks of the pass share one transaction, so an error does not leave some items marked
    // and others not.
    RunInTransaction([this] {
        for (int32_t id : fGeschrieben) {
            TBaseOPHeader op;
            // Items already marked are left alone, which spares an update for those exported in an
            // earlier run.
            if (!LiesID(op, id) || op.LInformation_8().trimmed() == kExportiert)
                continue;
            op.SInformation_8(kExportiert);
            op.GetPB()->Update();
        }
    });
}

void TFactoringExportMgr::Start()
{
    // A run repeated after an error in the same window reports its own files and counts only.
    FInfo_OP_Count = FInfo_KU_Count = FInfo_OPNEU_Count = 0;
    FInfo_Dateinamen.clear();
    if (FremdwaehrungSeparat) {
        // Home currency first, then the rest. Each pass finishes its own files and marks, so an
        // error in the second leaves the results of the first in place.
        for (bool eur : {true, false}) {
            AktWaehrungEUR = eur;
            Durchgang();
        }
    } else {
        // Without the split, neither Passt nor Suffix looks at the currency, and one pass takes
        // all items.
        AktWaehrungEUR = true;
        Durchgang();
    }
    // Not reached after an error. File numbers drawn by then are stored all the same, since
    // UniqueID writes them itself.
    SaveConfig();
}
