/*
 * Converts bank connections of customers and vendors from bank code and account number to IBAN and
 * BIC. One way goes through the house bank in three steps: fill in missing BICs, export the
 * connections to a file and mail it, read the returned file back. The other computes the IBANs
 * here and is open in the window only with InternerAdmin set. The window collects roles, house
 * bank and file name and calls free functions, which do the work and throw on failure. The
 * computation collects record IDs in a walk first, then re-reads and changes each record in its
 * own transaction.
 */
#include "app/masterdata/FKtonrAufIBAn.h"

#include "app/masterdata/FBank.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "report/forms/StandardForms.h"
#include "app/services/FProtokollD.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"
#include "base/utils/LogUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace {

QPointer<TfmKtonrAufIBAn>& offenerIbanDialog()
{
    static QPointer<TfmKtonrAufIBAn> offen;
    return offen;
}

// Steps 2 and 3 take a connection only for a chosen role of its address.
bool passtRolle(TAdresseBank& ab, TIbanAuswahl a)
{
    // A connection whose address isn't found fits no role. An address that is both customer and
    // vendor fits if either role is chosen.
    TBaseAdresse* adresse = ab.LAdresse();
    return adresse && ((a.kunden && bool(adresse->fIst_Kunde)) || (a.lieferanten && bool(adresse->fIst_Lieferant)));
}

// The computation with both roles chosen takes every connection, also one without address.
bool passtBerechnung(TAdresseBank& ab, TIbanAuswahl a) { return (a.kunden && a.lieferanten) || passtRolle(ab, a); }

// Four letters of the bank, two of the country, two of the place, optionally three of the branch.
bool bicGueltig(const QString& bic)
{
    // Upper case only, so callers convert first. "ABCDATWW" and "ABCDATWWXXX" match; nine or ten
    // characters don't.
    static const QRegularExpression muster(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    return muster.match(bic).hasMatch();
}

// Reads a text file of the installation line by line; the files come from Windows, so neither a
// carriage return nor the encoding's upper half is trusted to be UTF-8.
QStringList zeilenLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" kann nicht gelesen werden!"));
    const QByteArray inhalt = f.readAll();
    // fromUtf8 puts the replacement character in place of bytes that aren't valid UTF-8. One such
    // character anywhere makes the whole file be read again as Latin-1, where each byte is one
    // character; a lone byte FC then becomes "ü".
    QString text = QString::fromUtf8(inhalt);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(inhalt);
    // Only the pair is replaced. "a\r\nb\r\n" gives "a", "b" and an empty last entry, which the
    // callers pass over.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

// The bank or connection with that ID, read for a change.
template <class R>
bool lesen(R& r, int32_t id)
{
    // The status filter stays set on the record after the read, so a caller that goes on to Update
    // sets its own filter first.
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Expects a record just read with lesen inside a running transaction. Input type, kind of
// connection and number change in one update, so no connection is marked as IBAN while it still
// holds the old number.
void aufIbanUmstellen(TAdresseBank& ab, const QString& iban)
{
    ab.GetPB()->SetStatusFilter({});
    ab.SBankkontoeingabeart_Nr(beIBAN);
    ab.SKontoverbindung_Nr(kvSwift);
    ab.SBankkonto(iban);
    ab.GetPB()->Update();
}

// Stores the BIC without checking it; both callers test it with bicGueltig beforehand. A bank that
// can't be read any more is passed over silently.
void bicSpeichern(int32_t bankID, const QString& bic)
{
    RunInTransaction([&] {
        TBank b;
        if (!lesen(b, bankID))
            return;
        b.GetPB()->SetStatusFilter({});
        b.SSwiftcode(bic);
        b.GetPB()->Update();
    });
}

void logNachricht(const QString& text) { ProtokollLogMeldung(text, 7); }

// The page of the Austrian payment-standards body that describes the conversion service.
const QString kKonvertierungsServiceSeite = QStringLiteral("www.stuzza.at");

} // namespace

// Replaces bank codes above 99999 by smaller ones. The IDs are collected first and the record of
// the walk goes out of scope before the changes begin, so the walk doesn't meet records it has
// just altered.
void BankCodesBereinigen()
{
    std::vector<int32_t> ids;
    {
        TBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fCode > 99999)
                ids.push_back(b.fID);
    }
    for (int32_t id : ids) {
        RunInTransaction([&] {
            TBank b;
            if (!lesen(b, id))
                return;
            // A taken code answers status 5: the next lower one from 95000 is tried then.
            b.GetPB()->SetStatusFilter({5});
            bool zahl = false;
            const int32_t blz = b.LBlz().trimmed().toInt(&zahl);
            // A bank code that fits becomes the code itself: "12345" gives 12345. An eight-digit
            // "12345678", an empty text or letters give 95000 instead; for the last two toInt
            // leaves zahl false.
            b.fCode = zahl && blz >= 0 && blz <= 99999 ? blz : 95000;
            b.GetPB()->Update();
            // Runs only while the last update failed. If 12345 is taken, 95000 is tried next, then
            // 94999 and so on down to 1.
            for (int32_t code = 95000; b.GetPB()->status() != 0 && code >= 1; --code) {
                b.fCode = code;
                b.GetPB()->Update();
            }
            if (b.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Kein freier Code für Bank ") + b.LBlz().trimmed() + QStringLiteral("!"));
        });
    }
}

// Fills in BICs from a tab-separated file for the country, and only for banks that have none. A
// missing file is no error and gives 0. The result counts banks, not lines: one bank code shared
// by three banks without a BIC adds 3.
int BicErgaenzen(const QString& isoCode, const std::function<void(const QString&, const QString&)>& fortschritt)
{
    const QString datei =
        QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdDAT/Bank-") + isoCode + QStringLiteral("-BIC.TXT"));
    if (!QFileInfo::exists(datei))
        return 0;
    // The nation key is the first letter of the ISO code: "AT" gives "A", "DE" gives "D". Another
    // country fits only if its nation code is formed the same way.
    const QString nation = isoCode.left(1);
    int ergaenzt = 0;
    const QStringList zeilen = zeilenLesen(datei);
    for (int i = 1; i < zeilen.size(); ++i) {
        const int tab = zeilen[i].indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString blz = zeilen[i].left(tab).trimmed();
        const QString bic = zeilen[i].mid(tab + 1).trimmed().toUpper();
        if (fortschritt)
            fortschritt(blz, bic);
        // A line without a valid BIC would overwrite nothing useful; it is passed over.
        if (blz.isEmpty() || !bicGueltig(bic))
            continue;
        // IDs are gathered before saving, so the walk along the key is finished when the banks
        // change.
        std::vector<int32_t> ohneBic;
        TBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBankleitzahl(nation, blz, QString(), QString(), 0);
        // Get can land on a record with a different key, so bank code and nation are compared at
        // each step; the first that differs ends the walk.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.LBlz().trimmed() == blz && b.LNation_Code().trimmed() == nation;
             b.GetPB()->Next())
            if (b.LSwiftcode().trimmed().isEmpty())
                ohneBic.push_back(b.fID);
        for (int32_t id : ohneBic) {
            bicSpeichern(id, bic);
            ++ergaenzt;
        }
    }
    return ergaenzt;
}

// Each line holds bank code, old account number, BIC and IBAN, in that order, and can convert
// several connections, namely those sharing number and bank code. Lines with an invalid IBAN or
// BIC and replaced BICs go into log; the result is the number of converted connections.
int IbanRueckdateiImportieren(const QString& datei, TIbanAuswahl auswahl, TLogHeader& log,
                              const std::function<void(int)>& fortschritt)
{
    const QString basis = systemInfo ? systemInfo->Basisordner() : QString();
    // A relative name is resolved against the program's base folder, or against the working
    // directory if there is none; absoluteFilePath leaves an absolute name as it is.
    const QString pfad = basis.isEmpty() ? QFileInfo(datei).absoluteFilePath() : QDir(basis).absoluteFilePath(datei);
    if (datei.trimmed().isEmpty() || !QFileInfo(pfad).isFile())
        throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" existiert nicht!"));
    const QStringList zeilen = zeilenLesen(pfad);
    // The heading also names the separator in its fifth character, so "RTRN;" gives a semicolon
    // and "RTRN" followed by a tab gives a tab. The check has to come before that character is
    // read.
    if (!zeilen.value(0).startsWith(QStringLiteral("RTRN")))
        throw Exception(QStringLiteral("Falsches Dateiformat! Datei muss mit \"RTRN\" beginnen!"));
    // A header of only "RTRN" names no separator: the semicolon of the usual files is kept.
    const QChar trenner = zeilen[0].size() > 4 ? zeilen[0][4] : QChar(u';');
    int umgestellt = 0;
    for (int i = 1; i < zeilen.size(); ++i) {
        const int zeilenNr = i + 1;
        if (fortschritt)
            fortschritt(zeilenNr);
        if (zeilen[i].trimmed().isEmpty())
            continue;
        // value(n) answers an empty text for a missing column, so short lines are skipped by the
        // checks below instead of failing.
        const QStringList feld = zeilen[i].split(trenner);
        const QString blz = feld.value(0).trimmed();
        // Cleaned in the same way as the number in the key it is compared with.
        const QString alt = BankkontoBereinigen(beKontonummer, feld.value(1));
        const QString bic = feld.value(2).trimmed().toUpper();
        const QString iban = BankkontoBereinigen(beIBAN, feld.value(3));
        if (bic.isEmpty() || iban.isEmpty())
            continue;
        // What the bank sends back is stored as it stands, so it is checked first.
        if (ValidateIBAN(iban) != ibanOk || !bicGueltig(bic)) {
            log.AddData(TDateTime::Now(), QStringLiteral("Zeile ") + QString::number(zeilenNr) + QStringLiteral(": IBAN ") + iban
                                              + QStringLiteral(" oder BIC ") + bic + QStringLiteral(" ungültig, nicht übernommen"));
            continue;
        }
        // Without this test an empty old number would match connections that have no account
        // number.
        if (alt.isEmpty())
            continue;
        TAdresseBank ab;
        ab.GetPB()->SetStatusFilter({4, 9});
        // ID 0 puts the search at the start of the connections with this number.
        ab.SetKeyBankkontoBereinigtID(alt, 0);
        for (ab.GetPB()->Get(9); ab.GetPB()->status() == 0 && ab.LBankkontoBereinigt().trimmed() == alt;) {
            TBaseBank* bank = ab.LBank();
            // The same account number can exist at several banks, so the bank code must agree too.
            // Connections already on IBAN are left as they are.
            if (!passtRolle(ab, auswahl) || ab.LBankkontoeingabeart_Nr() != beKontonummer || !bank || bank->LBlz().trimmed() != blz) {
                ab.GetPB()->Next();
                continue;
            }
            const QString alterBic = bank->LSwiftcode().trimmed();
            // The BIC belongs to the bank, so a change affects all connections of that bank. Only
            // the replacement of an existing BIC is logged; filling an empty one isn't.
            if (alterBic != bic) {
                if (!alterBic.isEmpty()) {
                    const auto adresse = StammRecordZuID(TAdresse::StaticClass(), ab.fAdresse_ID);
                    log.AddData(TDateTime::Now(),
                                QStringLiteral("Zeile ") + QString::number(zeilenNr) + u' '
                                    + (adresse ? static_cast<TAdresse*>(adresse.get())->FirmenName().trimmed() : QString()) + u' ' + iban
                                    + QStringLiteral(" Swiftcode bei Bank ") + QString::number(bank->fCode) + u'/' + alterBic
                                    + QStringLiteral(" wurde geändert auf: ") + bic);
                }
                bicSpeichern(bank->fID, bic);
            }
            const int32_t id = ab.fID;
            RunInTransaction([&] {
                TAdresseBank u;
                if (lesen(u, id))
                    aufIbanUmstellen(u, iban);
            });
            ++umgestellt;
            // The converted connection has left the key: read again from its beginning.
            ab.SetKeyBankkontoBereinigtID(alt, 0);
            // Connections rejected earlier are met again after the restart and passed over once
            // more by Next.
            ab.GetPB()->Get(9);
        }
    }
    return umgestellt;
}

bool FuerHausbankExport(TAdresseBank& ab, TIbanAuswahl auswahl)
{
    if (!passtRolle(ab, auswahl) || ab.LBankkontoeingabeart_Nr() != beKontonummer)
        return false;
    const QString konto = BankkontoBereinigen(beKontonummer, ab.LBankkonto());
    TBaseNation* nation = ab.LNation();
    // Outside Austria, or without a nation, two characters are enough and the bank code isn't
    // looked at.
    if (!nation || nation->LInterne_Zuordnung_Nr() != lrOesterreich)
        return konto.size() > 1;
    // The conversion service takes Austrian account numbers of 2 to 11 digits and the bank codes
    // of the Austrian banks.
    const qlonglong kontoWert = konto.toLongLong();
    // toLongLong gives 0 for text that isn't a number, so letters fail the lower limit.
    // "0000000005" has ten digits but the value 5 and is refused too; "0000123456" passes.
    if (konto.size() < 2 || konto.size() > 11 || kontoWert < 10 || kontoWert > 99999999999LL)
        return false;
    TBaseBank* bank = ab.LBank();
    // A missing bank counts as 0 and so fails the range below: 99 and 99000 are out, 100 and 98999
    // are in.
    const qlonglong blz = bank ? BankkontoBereinigen(beKontonummer, bank->LBlz()).toLongLong() : 0;
    return blz >= 100 && blz <= 98999;
}

// Offers the columns as pairs of name and reader, so that headings and values of the export come
// from one list and can't get out of step.
std::vector<std::pair<QString, std::function<QVariant(TRecord&)>>> BankverbindungFelder()
{
    // Wraps a reader for bank connections into one that takes any record. A record of another
    // class gives an invalid QVariant instead of a bad cast, and texts come back trimmed. wert is
    // captured by value since the returned function outlives this call.
    const auto verbindung = [](const std::function<QString(TAdresseBank&)>& wert) {
        return [wert](TRecord& r) -> QVariant {
            auto* ab = dynamic_cast<TAdresseBank*>(&r);
            return ab ? QVariant(wert(*ab).trimmed()) : QVariant();
        };
    };
    return {
        {QStringLiteral("Blz"), verbindung([](TAdresseBank& ab) { return ab.LBank() ? ab.LBank()->LBlz() : QString(); })},
        {QStringLiteral("Kontonummer"), verbindung([](TAdresseBank& ab) { return ab.LBankkontoBereinigt(); })},
        {QStringLiteral("Name"), verbindung([](TAdresseBank& ab) {
             const auto adresse = StammRecordZuID(TAdresse::StaticClass(), ab.fAdresse_ID);
             return adresse ? static_cast<TAdresse*>(adresse.get())->FirmenName() : QString();
         })},
        {QStringLiteral("Swiftcode"), verbindung([](TAdresseBank& ab) { return ab.LBank() ? ab.LBank()->LSwiftcode() : QString(); })},
        {QStringLiteral("Land"), verbindung([](TAdresseBank& ab) { return ab.LNation() ? ab.LNation()->LISO_Code() : QString(); })},
    };
}

// Prints the chosen connections through the list printing into a text file and returns the number
// of rows. Throws if there is no form, no matching connection or no file.
int BankverbindungenExportieren(TIbanAuswahl auswahl, const QString& datei)
{
    constexpr int32_t kExportCode = 513;
    std::unique_ptr<TFormular> formular = ListenDruck::SucheFormular(ListenDruck::kUebersichtsliste, 0, kExportCode);
    if (!formular) {
        // Without a form of the client the program's own export form prints.
        const TStandardForm* std = FindStandardForm(ListenDruck::kUebersichtsliste, kExportCode);
        if (!std)
            throw Exception(QStringLiteral("Druckformular für die Bankverbindungen (Code 513) nicht gefunden!"));
        formular = std::make_unique<TFormular>();
        formular->Init();
        formular->fListen_ID = ListenDruck::kUebersichtsliste;
        formular->fCode = kExportCode;
        formular->SHerkunft_Nr(fhSpezifisch);
        formular->SKategorie_Nr(fkUEL);
        formular->SVariante(ReadFormFile(std->file).variante);
    }
    ListenDruck::TUebersichtsDaten daten;
    const auto felder = BankverbindungFelder();
    // "Bankkonto" goes before the fields from BankverbindungFelder, and each row below starts with
    // the account as stored, only trimmed. A row therefore has six values: Bankkonto, Blz,
    // Kontonummer, Name, Swiftcode, Land.
    daten.felder = {QStringLiteral("Bankkonto")};
    for (const auto& [name, feld] : felder)
        daten.felder << name;
    // The rows stand for the connections the export takes, so a form over the connection records
    // prints them as well.
    daten.markiert = true;
    // The printing gets a record of its own, separate from ab, which does the walk here; daten
    // takes ownership of it below.
    auto leser = std::make_unique<TAdresseBank>();
    leser->GetPB()->SetStatusFilter({4, 9, 43});
    TAdresseBank ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    for (ab.GetPB()->First(); ab.GetPB()->status() == 0; ab.GetPB()->Next()) {
        if (!FuerHausbankExport(ab, auswahl))
            continue;
        // positionen and zeilen grow together, so entry n of both belongs to the same connection.
        daten.positionen.push_back(ab.GetPB()->GetPosition());
        QVariantList zeile {ab.LBankkonto().trimmed()};
        for (const auto& [name, feld] : felder)
            zeile << feld(ab);
        daten.zeilen.push_back(std::move(zeile));
    }
    daten.leser = std::move(leser);
    const int zeilen = int(daten.zeilen.size());
    // An empty file would only confuse the bank's service.
    if (zeilen == 0)
        throw Exception(QStringLiteral("Keine Bankverbindungen für den Export gefunden!"));
    ListenDruck::TStapelDruckMgr stapel;
    // Only a pointer is handed over: daten must live until Ausfuehren is done.
    stapel.customPrintOptions = &daten;
    stapel.VorbereitenOhneDlg(formular.get(), ListenDruck::kUebersichtsliste, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = datei;
    if (!stapel.Ausfuehren(nullptr, nullptr, 1))
        throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" wurde nicht erstellt!"));
    return zeilen;
}

// For Austria the letter gets a paragraph about the conversion service with the rules for handling
// the file; otherwise it has only greeting and thanks.
QString HausbankBriefText(bool oesterreich)
{
    QString text = QStringLiteral("Sehr geehrte Damen und Herren!\r\n");
    if (oesterreich)
        text += QStringLiteral("\r\nWir würden gerne das von Ihnen angebotene Konvertierungs-Service für österreichische "
                               "Kontoverbindungen nutzen. Dazu übersenden wir im Anhang den lt. den Vorgaben der STUZZA "
                               "erstellten Datenträger mit den österreichischen Kontoverbindungen")
              + QStringLiteral(" unserer Kunden/Lieferanten (siehe ") + kKonvertierungsServiceSeite + QStringLiteral(").")
              + QStringLiteral("\r\nBitte beachten Sie:\r\n")
              + QStringLiteral("Um eine korrekte Weiterverarbeitung zu garantieren, muss diese Datei unverändert weitergegeben "
                               "werden und darf keinesfalls mit anderen Programmen (Microsoft EXCEL, Editoren, etc.) geöffnet "
                               "oder gar abgeändert werden!\r\n")
              + QStringLiteral("Auch der um IBAN/BIC ergänzte Retourdatenträger muss exakt einem genormten Aufbau entsprechen "
                               "und darf daher weder geöffnet noch ergänzt werden. Jegliche unsachgemäße Änderung führt zu "
                               "einem Fehler beim Reimport in eine Buchhaltungssoftware.\r\n");
    text += QStringLiteral("\r\n\r\nVielen dank im Voraus.\r\n");
    return text;
}

// BICs are filled in first, since a connection whose bank has none is skipped below. Each
// connection has its own transaction, so one that can't be converted leaves the others untouched.
// Returns the number converted.
int IbanBerechnen(const QString& isoCode, TIbanAuswahl auswahl)
{
    WaitInfo(0, QStringLiteral("Banken Update..."));
    BicErgaenzen(isoCode, [](const QString& blz, const QString& bic) { WaitInfoLazy(0, blz + u' ' + bic); });
    // Any code other than "AT" is treated as Germany; the nation check below then lets only
    // connections with the German rule through.
    const TLandesregel regel = isoCode == QLatin1String("AT") ? lrOesterreich : lrDeutschland;
    std::vector<int32_t> ids;
    {
        TAdresseBank ab;
        ab.GetPB()->SetStatusFilter({4, 9});
        WaitInit(0, ab.GetPB()->GetRecCount(), QStringLiteral("Berechne..."));
        for (ab.GetPB()->First(); ab.GetPB()->status() == 0; ab.GetPB()->Next()) {
            WaitInfoLazy(int32_t(ids.size()), QStringLiteral("Berechne..."));
            TBaseNation* nation = ab.LNation();
            // passtBerechnung and not passtRolle: with both roles chosen, a connection without
            // address is converted too.
            if (ab.LBankkontoeingabeart_Nr() == beKontonummer && passtBerechnung(ab, auswahl) && nation
                && nation->LInterne_Zuordnung_Nr() == regel)
                ids.push_back(ab.fID);
        }
    }
    int umgestellt = 0;
    for (int32_t id : ids) {
        RunInTransaction([&] {
            TAdresseBank ab;
            if (!lesen(ab, id))
                return;
            TBaseBank* bank = ab.LBank();
            if (!bank || bank->LSwiftcode().trimmed().isEmpty()) {
                // return leaves only the lambda for this connection; the loop goes on to the next.
                // The message names the bank, or the connection if there is no bank.
                logNachricht(QStringLiteral("BIC Code fehlt bei ") + (bank ? bank->IdText() : ab.IdText()));
                return;
            }
            if (bank->LBlz().trimmed().isEmpty()) {
                logNachricht(QStringLiteral("Bankleitzahl fehlt bei ") + bank->IdText());
                return;
            }
            QString grund;
            const QString iban = CalcIban(isoCode, bank->LBlz().trimmed(), ab.LBankkonto().trimmed(), &grund);
            // An account number the rule cannot turn into a valid IBAN keeps its old form.
            if (ValidateIBAN(iban) != ibanOk) {
                logNachricht(QStringLiteral("IBAN nicht berechenbar bei ") + ab.IdText() + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund));
                return;
            }
            aufIbanUmstellen(ab, iban);
            ++umgestellt;
        });
    }
    return umgestellt;
}

TfmKtonrAufIBAn::TfmKtonrAufIBAn(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmKtonrAufIBAn"));
    setWindowTitle(QStringLiteral("BLZ/Kontonummer auf IBAN"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Bankverbindungen in Österreich auf IBAN umstellen:"), this));
    auto* rollen = new QHBoxLayout;
    cbKunden = new QCheckBox(QStringLiteral("Kunden"), this);
    cbKunden->setObjectName(QStringLiteral("cbKunden"));
    cbLieferanten = new QCheckBox(QStringLiteral("Lieferanten"), this);
    cbLieferanten->setObjectName(QStringLiteral("cbLieferanten"));
    cbKunden->setChecked(true);
    cbLieferanten->setChecked(true);
    rollen->addWidget(cbKunden);
    rollen->addWidget(cbLieferanten);
    rollen->addStretch(1);
    v->addLayout(rollen);
    // One role stays chosen: unchecking the last one checks the other.
    for (auto [box, andere] : {std::pair {cbKunden, cbLieferanten}, std::pair {cbLieferanten, cbKunden}})
        connect(box, &QCheckBox::toggled, this, [box, andere](bool an) {
            // Unticking customers while vendors is off ticks vendors. That setChecked sends
            // toggled(true) to the other handler, which does nothing, so the two can't call each
            // other endlessly.
            if (!an && !andere->isChecked())
                andere->setChecked(true);
        });

    auto gruppe = [&](const QString& titel, const QString& text) {
        auto* g = new QGroupBox(titel, this);
        auto* gv = new QVBoxLayout(g);
        if (!text.isEmpty())
            gv->addWidget(new QLabel(text, g));
        auto* zeile = new QHBoxLayout;
        gv->addLayout(zeile);
        v->addWidget(g);
        return zeile;
    };
    auto knopf = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The steps report errors by throwing, and an exception mustn't leave a Qt slot, so the slots
    // run them through Guard. this and f are captured by value because the connection outlives the
    // constructor.
    auto geschuetzt = [this](auto f) { return [this, f] { TApplication::Instance().Guard(this, f); }; };

    QHBoxLayout* z1 = gruppe(QStringLiteral("Schritt 1:"), QString());
    z1->addWidget(new QLabel(QStringLiteral("BIC aller österr. Banken aktualisieren"), this), 1);
    nbSchritt1 = knopf("nbSchritt1", QStringLiteral("Start"));
    z1->addWidget(nbSchritt1);
    miDeutscheBanken = NewAction(QStringLiteral("miDeutscheBanken"), QStringLiteral("für deutsche Banken"));
    // A left click runs step 1 for Austrian banks; the German variant is offered only in the
    // button's context menu.
    nbSchritt1->setContextMenuPolicy(Qt::ActionsContextMenu);
    nbSchritt1->addAction(miDeutscheBanken);
    connect(nbSchritt1, &QPushButton::clicked, this, geschuetzt([this] { schritt1(false); }));
    connect(miDeutscheBanken, &QAction::triggered, this, geschuetzt([this] { schritt1(true); }));

    QHBoxLayout* z2 = gruppe(QStringLiteral("Schritt 2:"),
                             QStringLiteral("Export aller Bankverbindungen mit BLZ und Bank-Kontonummer\r\nzur Übermittlung an die Hausbank."));
    edHausbank = new TMkSpeedEdit(this);
    edHausbank->setObjectName(QStringLiteral("edHausbank"));
    edHausbank->setMaxLength(3);
    edHausbankBez = new QLineEdit(this);
    edHausbankBez->setObjectName(QStringLiteral("edHausbankBez"));
    edHausbankBez->setReadOnly(true);
    edHausbankBez->setFocusPolicy(Qt::NoFocus);
    nbSchritt2 = knopf("nbSchritt2", QStringLiteral("Start"));
    z2->addWidget(edHausbank);
    z2->addWidget(edHausbankBez, 1);
    z2->addWidget(nbSchritt2);
    edHausbank->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = THausbank::StaticClass(); };
    edHausbank->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TBaseHausbank::MakeKeyMatchcode(k, key, edHausbank->text().trimmed().toUpper(), 0);
    };
    edHausbank->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmHausbankB>(); };
    edHausbank->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { hausbankAufloesen(); });
    });
    edHausbank->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (edHausbank->SelectRecord(srSelectCombo))
                if (auto* h = dynamic_cast<TBaseHausbank*>(edHausbank->SelectedRecord()))
                    edHausbank->setText(h->LMatchcode().trimmed());
            hausbankAufloesen();
        });
    });
    connect(nbSchritt2, &QPushButton::clicked, this, geschuetzt([this] { schritt2(); }));

    QHBoxLayout* z3 = gruppe(QStringLiteral("Schritt 3:"),
                             QStringLiteral("Import der Bankverbindungen mit IBAN und BIC mit der Datei,\r\ndie Sie von Ihrer Hausbank zurück erhalten haben."));
    edDatei = new QLineEdit(this);
    edDatei->setObjectName(QStringLiteral("edDatei"));
    nbDatei = knopf("nbDatei", QStringLiteral("..."));
    nbSchritt3 = knopf("nbSchritt3", QStringLiteral("Start"));
    z3->addWidget(edDatei, 1);
    z3->addWidget(nbDatei);
    z3->addWidget(nbSchritt3);
    connect(nbDatei, &QPushButton::clicked, this, geschuetzt([this] { dateiWaehlen(); }));
    connect(nbSchritt3, &QPushButton::clicked, this, geschuetzt([this] { schritt3(); }));

    auto* unten = new QHBoxLayout;
    nbStartAT = knopf("nbStartAT", QStringLiteral("Start AT (intern)"));
    nbStartDE = knopf("nbStartDE", QStringLiteral("Start DE (intern)"));
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    unten->addWidget(nbStartAT);
    unten->addWidget(nbStartDE);
    unten->addStretch(1);
    unten->addWidget(nbSchliessen);
    v->addLayout(unten);
    connect(nbStartAT, &QPushButton::clicked, this, geschuetzt([this] { berechnen(QStringLiteral("AT")); }));
    connect(nbStartDE, &QPushButton::clicked, this, geschuetzt([this] { berechnen(QStringLiteral("DE")); }));
    connect(nbSchliessen, &QPushButton::clicked, this, &QWidget::close);
    // A shortcut works only for an action that has been added to a widget, hence addAction below;
    // Escape then closes the window like the button.
    QAction* miSchliessen = NewAction(QStringLiteral("miSchliessen"), QStringLiteral("&Schließen"));
    miSchliessen->setShortcut(Qt::Key_Escape);
    addAction(miSchliessen);
    connect(miSchliessen, &QAction::triggered, this, &QWidget::close);
    resize(560, 420);
}

TfmKtonrAufIBAn::~TfmKtonrAufIBAn()
{
    // Clears the shared pointer only if it refers to this window. QPointer would turn null by
    // itself, but not before the QObject destructor, when the derived part is already gone.
    if (offenerIbanDialog() == this)
        offenerIbanDialog() = nullptr;
}

void TfmKtonrAufIBAn::FormShow()
{
    TFormBaseDetail::FormShow();
    // The tool's caption carries no editing mode.
    setWindowTitle(QStringLiteral("BLZ/Kontonummer auf IBAN"));
    nbStartAT->setVisible(InternerAdmin);
    nbStartDE->setVisible(InternerAdmin);
    edDatei->setText(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("BankVerb.csv")));
    THausbank h;
    h.GetPB()->SetStatusFilter({4, 9});
    // Searching from code 0 proposes the first house bank by code. If there is none, the field
    // stays empty and step 2 refuses to run until one is entered.
    h.SetKeyCode(0);
    h.GetPB()->Get(9);
    edHausbank->setText(h.GetPB()->status() == 0 ? h.LMatchcode().trimmed() : QString());
    hausbankAufloesen();
}

TIbanAuswahl TfmKtonrAufIBAn::auswahl() const { return {cbKunden->isChecked(), cbLieferanten->isChecked()}; }

// Turns the typed match code into fHausbankID and shows the bank's name. Both are emptied first,
// so each early return leaves "no house bank", the state schritt2 tests for.
void TfmKtonrAufIBAn::hausbankAufloesen()
{
    fHausbankID = 0;
    edHausbankBez->clear();
    const QString text = edHausbank->text().trimmed().toUpper();
    if (text.isEmpty())
        return;
    THausbank h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyMatchcode(text, 0);
    h.GetPB()->Get(9);
    // Get can answer the next higher match code. Typing "HB" with only "HB1" stored finds "HB1",
    // which isn't taken.
    if (h.GetPB()->status() != 0 || h.LMatchcode().trimmed().toUpper() != text)
        return;
    fHausbankID = h.fID;
    TBank b;
    if (lesen(b, h.fBank_ID))
        edHausbankBez->setText(b.LBezeichnung_1().trimmed());
}

// WaitStop must run on both ways out, so an exception is caught, the waiting display ended and the
// exception passed on. schritt2 and schritt3 do the same.
void TfmKtonrAufIBAn::schritt1(bool deutsch)
{
    StdLog().Clear();
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("Import..."));
        if (!deutsch)
            BankCodesBereinigen();
        BicErgaenzen(deutsch ? QStringLiteral("DE") : QStringLiteral("AT"),
                     [](const QString& blz, const QString& bic) { WaitInfoLazy(0, blz + u' ' + bic); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    UiServices().MessageDlg(deutsch ? QStringLiteral("Swift/BIC der deutschen Banken wurden aktualisiert!")
                                    : QStringLiteral("Swift/BIC der österreichischen Banken wurden aktualisiert!"),
                            mtInformation, mbOKOnly, 0);
}

void TfmKtonrAufIBAn::schritt2()
{
    // The text may have changed since the field was last left, so it is resolved again before the
    // export.
    hausbankAufloesen();
    if (fHausbankID == 0) {
        edHausbank->setFocus(Qt::OtherFocusReason);
        throw Exception(QStringLiteral("Hausbank darf nicht leer sein!"));
    }
    // The client number keeps the files of several clients apart: client 3 writes BankVerb_3.csv.
    // Without the hook it is 0.
    const int32_t mandant = MandantEinstMandantNummer ? MandantEinstMandantNummer() : 0;
    const QString datei = QDir(ProgExportOrdner).filePath(QStringLiteral("BankVerb_") + QString::number(mandant) + QStringLiteral(".csv"));
    QDir().mkpath(QFileInfo(datei).absolutePath());
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("Export..."));
        BankverbindungenExportieren(auswahl(), datei);
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    UiServices().MessageDlg(QStringLiteral("Datei wurde erstellt:\r\n") + datei + QStringLiteral("\r\n")
                                + QStringLiteral("Es wird nun eine E-Mail generiert. Ergänzen Sie dort die fehlenden Daten:")
                                + QStringLiteral("\r\n") + QStringLiteral("Empfänger E-Mail-Adresse, Ansprechpartner bei ihrer Hausbank usw."),
                            mtInformation, mbOKOnly, 0);
    // Stays false if the house bank or its nation can't be read; the letter is then the short one.
    bool oesterreich = false;
    THausbank h;
    TBaseNation n;
    if (lesen(h, fHausbankID) && lesen(n, h.fNation_ID))
        oesterreich = n.LInterne_Zuordnung_Nr() == lrOesterreich;
    const QStringList dateien {datei};
    const QStringList namen {QFileInfo(datei).fileName()};
    EmailTo(QString(), QStringLiteral("IBAN-/BIC-Konvertierungsservice"), HausbankBriefText(oesterreich), &dateien, &namen, true, true);
}

void TfmKtonrAufIBAn::dateiWaehlen()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Importdatei");
    r.filter = QStringLiteral("Alle Dateien (*.*)|*.*|Textdateien (*.csv)|*.csv");
    // An empty field opens the dialog in the import folder, a filled one in the folder of the file
    // it names. Cancelling leaves the field unchanged.
    const QString jetzt = edDatei->text().trimmed();
    r.initialDir = jetzt.isEmpty() ? ProgImportOrdnerUSR : QFileInfo(jetzt).absolutePath();
    r.fileName = jetzt;
    if (UiServices().FileDialog(r))
        edDatei->setText(r.fileName);
}

void TfmKtonrAufIBAn::schritt3()
{
    const QString datei = edDatei->text().trimmed();
    // Clearing the log first means that what is shown at the end comes from this run alone.
    StdLog().Clear();
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("Import..."));
        IbanRueckdateiImportieren(datei, auswahl(), StdLog(), [](int nr) { WaitInfoLazy(nr, QString::number(nr)); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    FProtokollD::ProtokollAnzeigenWennNichtLeer(StdLog());
}

void TfmKtonrAufIBAn::berechnen(const QString& isoCode)
{
    // Tested here as well, since FormShow merely hides the two buttons.
    if (!InternerAdmin)
        throw Exception(QStringLiteral("Automatische Umrechnung ist leider (noch) nicht möglich!\r\n"
                                       "Für Details wenden Sie sich bitte an Ihren Softwarehersteller."));
    // Any answer but Yes ends here by exception, before a record is touched.
    if (VtlMessageDlg(QStringLiteral("Die umgewandelten BIC- bzw. IBAN-Nummern müssen unbedingt auf Ihre Richtigkeit überprüft werden!\r\n"
                                     "Soll die BLZ/Ktonr auf BIC/IBAN umgewandelt werden?"),
                      mtError, mbYesNo, 0)
        != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch"));
    if (!cbKunden->isChecked() && !cbLieferanten->isChecked())
        throw Exception(QStringLiteral("Kunden und/oder Lieferanten auswählen!"));
    const TIbanAuswahl a = auswahl();
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Umrechnung..."), [&] { IbanBerechnen(isoCode, a); });
}

void KtonrAufIBAnZeigen()
{
    if (auto* d = EinzelfensterAnlegen(offenerIbanDialog()))
        d->ShowData(dmChange);
}
