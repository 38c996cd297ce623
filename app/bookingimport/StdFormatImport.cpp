#include "app/bookingimport/StdFormatImport.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/engine/ImpExpBase.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/records/LiesID.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include <array>
#include <deque>
#include <optional>
#include <map>

bool JournalLeer()
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    return h.GetPB()->status() != 0;
}

TStandardImportRahmen::TStandardImportRahmen(std::function<void(int, const QString&)> melden)
    : fMelden(std::move(melden))
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Der Import kann nicht innerhalb einer offenen Transaktion starten."));
    QString grund;
    bool darf = true, schliessen = false;
    TfmBuchenD::DarfIchBuchen(false, grund, darf, schliessen);
    if (!darf)
        throw Exception(grund.isEmpty() ? QStringLiteral("Buchen ist nicht erlaubt!") : grund);
    // A first import keeps the year balances (and with them the opening balances typed by hand):
    // only the upkeep pauses, and the end counts every movement once.
    fErsterImport = JournalLeer();
    if (fErsterImport)
        SaldenDatenLoeschen = true;
    fVorherMwstAus = MwstPruefungAusschalten;
    MwstPruefungAusschalten = true;
}

TStandardImportRahmen::~TStandardImportRahmen()
{
    if (fAbgeschlossen)
        return;
    try {
        Abschliessen();
    } catch (const std::exception& e) {
        if (fMelden)
            fMelden(8, QStringLiteral("Import: ") + QString::fromUtf8(e.what()));
    }
}

void TStandardImportRahmen::Abschliessen()
{
    if (fAbgeschlossen)
        return;
    fAbgeschlossen = true;
    MwstPruefungAusschalten = fVorherMwstAus;
    if (fErsterImport) {
        SaldenDatenLoeschen = false;
        SaldenNeuBerechnen(true);
    }
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Journalüberprüfung..."));
    TJournalKorrektur2 pruefung;
    pruefung.Start();
    if (fMelden)
        for (const auto& f : pruefung.Errors())
            for (const auto& m : f->Messages())
                fMelden(6, m->Text());
    // The selection after imports: the paid flags of the open items and the cost lines of the
    // movements, repaired where they differ; what it finds goes into the import's messages.
    TEventBroadcastRecv befunde(TJHMsg::Klasse, 7, [this](const TBroadcastNachricht& n) {
        if (fMelden)
            fMelden(6, n.text);
    });
    TJournalKorrektur nachImport;
    nachImport.SetOldDBVersion(0);
    nachImport.StarteKorrektur();
}

int LoescheImportierteBuchungen(const std::vector<int32_t>& journalHeader, const QString& importDatei)
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Die Buchungen können nicht innerhalb einer offenen Transaktion gelöscht werden."));
    int entfernt = 0;
    {
        TWaitScope warten;
        WaitIndicator().Init(0, int64_t(journalHeader.size()) - 1, QStringLiteral("Buchungen löschen."));
        BeginTransaction();
        try {
            int64_t schritt = 0;
            for (int32_t id : journalHeader) {
                WaitIndicator().Info(schritt++, QString());
                TJournalHeader h;
                if (!LiesID(h, id))
                    continue;
                h.GetPB()->Remove();
                if (h.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Beleg %1 konnte nicht gelöscht werden (Status %2)").arg(id).arg(h.GetPB()->status()));
                ++entfernt;
            }
            EndTransaction();
        } catch (...) {
            if (TransactionActive())
                AbortTransaction();
            throw;
        }
    }
    if (!importDatei.isEmpty()) {
        const QFileInfo fi(importDatei);
        const QString stamm = fi.absolutePath() + u'/' + fi.completeBaseName();
        if (fi.exists()) {
            QString err = stamm + QStringLiteral(".err");
            for (int n = 1; QFileInfo::exists(err); ++n)
                err = stamm + QStringLiteral(".%1.err").arg(n);
            if (!QFile::rename(importDatei, err))
                throw EInOutError(QStringLiteral("Die Datei %1 konnte nicht umbenannt werden.").arg(importDatei));
        }
        const QString bak = stamm + QStringLiteral(".bak");
        if (QFileInfo::exists(bak) && !QFile::rename(bak, importDatei))
            throw EInOutError(QStringLiteral("Die Datei %1 konnte nicht umbenannt werden.").arg(bak));
    }
    return entfernt;
}

namespace {

// The columns of a format as fields of the intermediate booking line (0: a column passed over).
std::vector<int> spaltenFelder(const TBaseImpExpFormat& format)
{
    std::map<QString, int> felder;
    for (int f = 1; f <= TVtlBewImpLine::AnzahlFelder; ++f)
        felder[TVtlBewImpLine::FeldName(TVtlBewImpLine::Feld(f)).toUpper()] = f;
    std::vector<int> r;
    for (const auto& c : format.FormatFieldInfoList) {
        if (c->DummyField) {
            r.push_back(0);
            continue;
        }
        // A column named "_..." is the run's own (the merchandise system's cost split).
        if (c->FieldName.trimmed().startsWith(u'_')) {
            r.push_back(0);
            continue;
        }
        const auto it = felder.find(c->FieldName.trimmed().toUpper());
        if (it == felder.end())
            throw Exception(QStringLiteral("Feld %1 des Formats %2 ist kein Feld der Buchungszeile!").arg(c->FieldName, format.FormatName));
        r.push_back(it->second);
    }
    return r;
}

// One line of the file split into the format's columns.
QStringList spalten(const TBaseImpExpFormat& format, const QString& zeile)
{
    QStringList r;
    if (format.FixeFeldlaenge) {
        int pos = 0;
        for (const auto& c : format.FormatFieldInfoList) {
            r << zeile.mid(pos, c->FeldLaenge);
            pos += c->FeldLaenge;
        }
        return r;
    }
    return zeile.split(format.FieldDelimiter);
}

// The last line of a file without its line end and with fewer columns than its format: the file
// was cut off in it.
bool abgeschnitten(const TBaseImpExpFormat& format, const QString& zeile, bool ohneZeilenende)
{
    return ohneZeilenende && ZeileUnvollstaendig(format, zeile);
}

// A cut line goes to the booking stream cut as well, with its voucher data and no more: the
// stream refuses it with the voucher it belongs to.
QByteArray abgeschnitteneZeile(const TVtlBewImpLine& j)
{
    QStringList f;
    for (int i = TVtlBewImpLine::Satzart; i <= TVtlBewImpLine::Beleg_ID; ++i)
        f << j.Wert(TVtlBewImpLine::Feld(i));
    return StrToAnsi(f.join(u'\t') + u'\t');
}

// The fields of a cost line's text form by name, in their order (KoreImportZeile::Feld - 1).
constexpr const auto& koreFeldNamen = KoreImportZeile::FeldNamen;

// The values of a line by the upper-cased names of its format's columns; the first value that is
// no record type (the sub-record mark "F" of a level-2 line) under an empty name.
std::map<QString, QString> werteNachName(const TBaseImpExpFormat& format, const QString& zeile, QString& erster)
{
    std::map<QString, QString> r;
    const QStringList werte = spalten(format, zeile);
    bool ersterGesetzt = false;
    for (size_t i = 0; i < format.FormatFieldInfoList.size() && i < size_t(werte.size()); ++i) {
        const auto& c = format.FormatFieldInfoList[i];
        if (c->DummyField)
            continue;
        const QString wert = c->ConvertToInternal(werte[int(i)]);
        if (!ersterGesetzt) {
            erster = wert.trimmed().toUpper();
            ersterGesetzt = true;
        }
        r[c->FieldName.trimmed().toUpper()] = wert;
    }
    return r;
}

// The original lines behind each line handed to the booking stream (several for a journal line
// that took open-item lines), so that a refused voucher goes back as the file had it.
using THerkunft = std::deque<std::pair<QByteArray, QByteArray>>;

// Posts the stream voucher by voucher; returns the refused lines as the file had them.
QByteArray strom(QByteArray& jStrom, TBuchungsImportLauf& lauf, THerkunft& herkunft)
{
    QBuffer quelle(&jStrom);
    quelle.open(QIODevice::ReadOnly);
    QByteArray abgelehnt;
    QBuffer fehler(&abgelehnt);
    fehler.open(QIODevice::WriteOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, &fehler, lauf);
    QByteArray r;
    for (const QByteArray& z : abgelehnt.split('\n')) {
        const QByteArray j = z.endsWith('\r') ? z.chopped(1) : z;
        if (j.isEmpty())
            continue;
        auto it = std::find_if(herkunft.begin(), herkunft.end(), [&](const auto& h) { return h.first == j; });
        r += (it != herkunft.end() ? it->second : j) + "\r\n";
        if (it != herkunft.end())
            herkunft.erase(it);
    }
    return r;
}

// The refused lines into "<file>.ERR" beside the file (none: no file).
void ablehnungenSchreiben(const QString& datei, const QByteArray& abgelehnt)
{
    if (abgelehnt.isEmpty())
        return;
    const QString errDatei = QFileInfo(datei).absolutePath() + u'/' + QFileInfo(datei).completeBaseName() + QStringLiteral(".ERR");
    QSaveFile err(errDatei);
    if (!err.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht angelegt werden.").arg(errDatei));
    err.write(abgelehnt);
    if (!err.commit())
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht geschrieben werden.").arg(errDatei));
}

} // namespace

int ImportiereFremdformat(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, const QString& familie,
                          TBuchungsImportLauf& lauf)
{
    const QString liste = ImpExpFormatDatei();
    if (!QFileInfo::exists(liste))
        throw Exception(QStringLiteral("Datei %1 nicht gefunden!").arg(liste));
    std::unique_ptr<TImpExporterFormatList> formate = LoadImpExpObject<TImpExporterFormatList>(liste);
    TBaseImpExpFormat* format = nullptr;
    if (formate)
        for (const auto& f : formate->FormatList)
            if (f->ImpExporterName == QLatin1String("Buchungsjournal_Zeile") && f->FormatName.compare(familie, Qt::CaseInsensitive) == 0)
                format = f.get();
    if (!format)
        throw Exception(QStringLiteral("Format Buchungsjournal_Zeile der Formatgruppe %1 nicht gefunden!").arg(familie));
    // The merchandise system follows a journal line whose "_Koreaufteilung" is 2 with cost lines
    // of the standard format's "Kore_DOS", each followed by another while its "Koreaufteilung" is 8.
    const bool vozi = familie.compare(QLatin1String("VOZI_Imp"), Qt::CaseInsensitive) == 0;
    TBaseImpExpFormat* koreFormat = nullptr;
    if (vozi)
        for (const auto& f : formate->FormatList)
            if (f->ImpExporterName == QLatin1String("Kore_DOS") && f->FormatName == QLatin1String("STD_Format"))
                koreFormat = f.get();
    int aufteilungSpalte = -1;
    for (size_t i = 0; i < format->FormatFieldInfoList.size(); ++i)
        if (format->FormatFieldInfoList[i]->FieldName.trimmed().compare(QLatin1String("_Koreaufteilung"), Qt::CaseInsensitive) == 0)
            aufteilungSpalte = int(i);
    // The converters' value tables come from the run's settings file, never from a process-wide one.
    const QString vorherKonverter = ConverterFileName();
    ConverterFileName() = konverterIni;
    struct Zurueck {
        QString wert;
        ~Zurueck() { ConverterFileName() = wert; }
    } zurueck {vorherKonverter};
    if (!konverterIni.isEmpty())
        for (TBaseImpExpFormat* f : {format, koreFormat})
            if (f)
                for (const auto& c : f->FormatFieldInfoList)
                    c->ReadConverterStrings();
    const std::vector<int> felder = spaltenFelder(*format);
    bool koreFolgen = false;

    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    QStringDecoder ansi("Windows-1252");
    QByteArray jStrom;
    std::deque<std::pair<QByteArray, QByteArray>> herkunft;
    while (!ein.atEnd()) {
        QByteArray roh = ein.readLine();
        const bool ohneEnde = !roh.endsWith('\n') && ein.atEnd();
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        const QString zeile = ansi(roh);
        if (zeile.trimmed().isEmpty()) {
            jStrom += "\r\n";
            continue;
        }
        if (koreFolgen) {
            if (!koreFormat)
                throw Exception(QStringLiteral("Format Kore_DOS der Formatgruppe STD_Format nicht gefunden!"));
            QString erster;
            const std::map<QString, QString> k = werteNachName(*koreFormat, zeile, erster);
            QStringList felderK;
            for (const char* name : koreFeldNamen) {
                const auto it = k.find(QString::fromLatin1(name).toUpper());
                felderK << (it != k.end() ? it->second : QString());
            }
            felderK[0] = QStringLiteral("K");
            const auto aufteilung = k.find(QStringLiteral("KOREAUFTEILUNG"));
            bool zahl = false;
            const int wert = aufteilung != k.end() ? aufteilung->second.trimmed().toInt(&zahl) : 0;
            koreFolgen = zahl && wert == 8;
            const QByteArray text = StrToAnsi(felderK.join(u'\t') + u'\t');
            herkunft.emplace_back(text, roh);
            jStrom += text + "\r\n";
            continue;
        }
        const bool schnitt = abgeschnitten(*format, zeile, ohneEnde);
        QStringList werte = spalten(*format, zeile);
        // The last column of a cut line is cut too.
        if (schnitt && !werte.isEmpty())
            werte.removeLast();
        TVtlBewImpLine j;
        j.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
        for (size_t i = 0; i < felder.size() && i < size_t(werte.size()); ++i)
            if (felder[i] != 0 && felder[i] != TVtlBewImpLine::Satzart)
                j.Setze(TVtlBewImpLine::Feld(felder[i]), format->FormatFieldInfoList[i]->ConvertToInternal(werte[int(i)]));
        if (vozi && aufteilungSpalte >= 0) {
            bool zahl = false;
            const int wert = format->FormatFieldInfoList[size_t(aufteilungSpalte)]->ConvertToInternal(werte.value(aufteilungSpalte)).trimmed().toInt(&zahl);
            koreFolgen = zahl && wert == 2;
            if (koreFolgen)
                j.Setze(TVtlBewImpLine::Kore_Zeilen, QStringLiteral("J"));
        }
        // Payroll lines carry no document type: they are the payroll's ("LV").
        if (j.Wert(TVtlBewImpLine::Belegart).trimmed().isEmpty() && familie.compare(QLatin1String("DPW-LOHN"), Qt::CaseInsensitive) == 0)
            j.Setze(TVtlBewImpLine::Belegart, QStringLiteral("LV"));
        const QByteArray text = schnitt ? abgeschnitteneZeile(j) : StrToAnsi(j.AsString());
        herkunft.emplace_back(text, roh);
        jStrom += text + "\r\n";
    }
    ein.close();

    lauf.DateiName = QFileInfo(datei).fileName();
    lauf.QuellOrdner = QFileInfo(datei).absolutePath();
    BuchungsImport::LeereDateiMelden(datei, lauf);
    // A payroll file's empty accounts are the payroll clearing account of its document type.
    const bool lohn = familie.compare(QLatin1String("DPW-LOHN"), Qt::CaseInsensitive) == 0;
    struct Lohnlauf {
        TBuchungsImportLauf& lauf;
        bool vorher, global;
        Lohnlauf(TBuchungsImportLauf& l, bool an) : lauf(l), vorher(l.Lohn), global(BuchungsImport::LohnImportAktiv())
        {
            lauf.Lohn = an;
            BuchungsImport::LohnImportAktiv() = an;
        }
        ~Lohnlauf()
        {
            lauf.Lohn = vorher;
            BuchungsImport::LohnImportAktiv() = global;
        }
    } lohnlauf(lauf, lohn);
    ablehnungenSchreiben(datei, strom(jStrom, lauf, herkunft));
    if (lauf.Abgebrochen)
        return -1;
    const int ergebnis = lauf.Fehler + lauf.Warnungen;
    if (ergebnis == 0 && loeschenWennSauber)
        QFile::remove(datei);
    return ergebnis;
}

int ImportiereVoziDatei(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, TBuchungsImportLauf& lauf)
{
    return ImportiereFremdformat(datei, konverterIni, loeschenWennSauber, QStringLiteral("VOZI_Imp"), lauf);
}

std::function<int(const QString& datei)>& StandardAnlagenImport()
{
    static std::function<int(const QString&)> f;
    return f;
}

namespace {

enum class TStdWeg { Journal, Kore, OP, Tabelle, Anlage };
struct TStdSatzart {
    const char* name;
    const char* tabelle;
    int level;
    TStdWeg weg;
};

// The record types of the standard format in the order they are tried.
constexpr std::array<TStdSatzart, 13> stdSatzarten {{
    {"Journal", "Buchungsjournal_Zeile", 1, TStdWeg::Journal},
    {"Kore-Journal", "Buchungsjournal_Kore_Zeilen", 2, TStdWeg::Kore},
    {"OP-Journal", "Journal_OP_Bewegung", 2, TStdWeg::OP},
    {"Uva", "UVA", 1, TStdWeg::Tabelle},
    {"Kore-Budget", "Budget_Kore", 1, TStdWeg::Tabelle},
    {"Konto-Budget", "Budget_Sachkonto", 1, TStdWeg::Tabelle},
    {"EB-Buchung", "EB", 1, TStdWeg::Tabelle},
    {"Umlage", "Umlegen_Von", 1, TStdWeg::Tabelle},
    {"Anlagegut", "AFA_Bewegung", 1, TStdWeg::Anlage},
    {"AnlageKst", "AFA_Kore", 2, TStdWeg::Anlage},
    {"StilleRuecklage", "AFA_StilleRueck", 1, TStdWeg::Anlage},
    {"Teilwertabgang", "AFA_Teilwertabgang", 1, TStdWeg::Anlage},
    {"Subvention", "AFA_Subvention", 1, TStdWeg::Anlage},
}};

const QString stdFamilie = QStringLiteral("STD_Format");

// A line is of the first type whose name starts it, followed by its end, a blank or the delimiter.
const TStdSatzart* satzartVon(const QString& zeile)
{
    for (const TStdSatzart& s : stdSatzarten) {
        const QString name = QString::fromLatin1(s.name);
        if (!zeile.startsWith(name, Qt::CaseInsensitive))
            continue;
        const QString rest = zeile.mid(name.size());
        const TBaseImpExpFormat* f = FindImpExpFormat(QString::fromLatin1(s.tabelle), stdFamilie);
        const QString trenner = f && !f->FieldDelimiter.isEmpty() ? f->FieldDelimiter : QStringLiteral(";");
        if (rest.isEmpty() || rest.startsWith(u' ') || rest.startsWith(trenner))
            return &s;
    }
    return nullptr;
}

// Counts the messages of the engine's readings (errors from level 7, user aborts) and keeps them
// in the run's log; the sink before it still gets them.
class TStdMeldungen {
public:
    explicit TStdMeldungen(TBuchungsImportLauf& lauf) : fLauf(lauf)
    {
        fVorher = SetIEMsgSink([this](const TIEMsg& m) {
            if (dynamic_cast<const TIEMsgUserAbort*>(&m))
                ++abbrueche;
            else if (m.Level() >= 7)
                ++fehler;
            // Into the run's log and, like the run's own messages, the program's log panel: a
            // batch or menu run has no other place that names a refused line.
            if (m.Level() >= 6) {
                const QString zeile = fLauf.DateiName + QStringLiteral(": ") + m.Text();
                fLauf.Protokoll.append(zeile);
                ProtokollLogMeldung(zeile, ProtokollStufeHoeher);
            }
            if (fVorher)
                fVorher(m);
        });
    }
    ~TStdMeldungen() { SetIEMsgSink(std::move(fVorher)); }
    TStdMeldungen(const TStdMeldungen&) = delete;
    TStdMeldungen& operator=(const TStdMeldungen&) = delete;
    int fehler = 0;
    int abbrueche = 0;

private:
    TBuchungsImportLauf& fLauf;
    TIEMsgSink fVorher;
};

QString ausnahmeText(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

// One line of the file as the booking stream gets it: a journal line (with the open-item lines
// laid onto it), a cost line, or nothing (the line is read elsewhere or was refused).
struct TStromZeile {
    std::optional<TVtlBewImpLine> j;
    bool abgeschnitten = false;
    QString kore;
    QByteArray roh;
};

} // namespace

int ImportiereStandardformat(const QString& datei, bool loeschenWennSauber, TBuchungsImportLauf& lauf)
{
    std::unique_ptr<TImpExporterFormatList> formate = LadeImpExpFormatierung();
    struct Freigabe {
        std::unique_ptr<TImpExporterFormatList>& f;
        ~Freigabe() { GibImpExpKonfigurationFrei(std::move(f)); }
    } freigabe {formate};
    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    lauf.DateiName = QFileInfo(datei).fileName();
    lauf.QuellOrdner = QFileInfo(datei).absolutePath();
    TStdMeldungen meldungen(lauf);
    QByteArray abgelehnt;
    auto ablehnen = [&](int32_t nr, const QByteArray& roh, const QString& text) {
        lauf.ZeilenNr = nr;
        lauf.Melden(7, text);
        lauf.ZeilenNr = 0;
        ++lauf.Fehler;
        abgelehnt += roh + "\r\n";
    };

    std::optional<TStandardImportRahmen> rahmen;
    try {
        rahmen.emplace([&lauf](int stufe, const QString& text) { lauf.Melden(stufe, text); });
    } catch (const std::exception& e) {
        // No booking right: nothing is read, the file stays.
        lauf.Melden(8, QStringLiteral("Import: ") + ausnahmeText(e));
        ++lauf.Fehler;
        return lauf.Fehler + lauf.Warnungen;
    }
    lauf.Melden(5, QStringLiteral("Starte: Import"));

    // Every line sorted to its reading; line numbers stay those of the file.
    QStringDecoder ansi("Windows-1252");
    std::vector<TStromZeile> zeilen;
    QByteArray tabellenStrom, anlagenStrom;
    int tabellenZeilen = 0;
    std::optional<size_t> offeneJ;
    const std::vector<int> jFelder = [] {
        const TBaseImpExpFormat* f = FindImpExpFormat(stdSatzarten[0].tabelle, stdFamilie);
        return f ? spaltenFelder(*f) : std::vector<int> {};
    }();
    BuchungsImport::LeereDateiMelden(datei, lauf);
    for (int32_t nr = 1; !ein.atEnd(); ++nr) {
        QByteArray roh = ein.readLine();
        const bool ohneEnde = !roh.endsWith('\n') && ein.atEnd();
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        zeilen.emplace_back();
        zeilen.back().roh = roh;
        QByteArray tabelle, anlage;
        bool ebene2 = false;
        const QString zeile = ansi(roh);
        if (zeile.trimmed().isEmpty()) {
            tabellenStrom += "\r\n";
            continue;
        }
        const TStdSatzart* art = satzartVon(zeile);
        const TBaseImpExpFormat* format = art ? FindImpExpFormat(QString::fromLatin1(art->tabelle), stdFamilie) : nullptr;
        if (!art)
            ablehnen(nr, roh, QStringLiteral("Keine bekannte Datenidentifikation"));
        else if (art->weg == TStdWeg::Tabelle) {
            tabelle = roh;
            ++tabellenZeilen;
        } else if (art->weg == TStdWeg::Anlage)
            anlage = roh;
        else if (!format)
            ablehnen(nr, roh, QStringLiteral("Format %1 der Formatgruppe %2 nicht gefunden!").arg(QString::fromLatin1(art->tabelle), stdFamilie));
        else if (art->weg == TStdWeg::Journal) {
            TVtlBewImpLine j;
            j.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
            zeilen.back().abgeschnitten = abgeschnitten(*format, zeile, ohneEnde);
            QStringList werte = spalten(*format, zeile);
            if (zeilen.back().abgeschnitten && !werte.isEmpty())
                werte.removeLast();
            for (size_t i = 0; i < jFelder.size() && i < size_t(werte.size()); ++i)
                if (jFelder[i] != 0 && jFelder[i] != TVtlBewImpLine::Satzart)
                    j.Setze(TVtlBewImpLine::Feld(jFelder[i]), format->FormatFieldInfoList[i]->ConvertToInternal(werte[int(i)]));
            j.Setze(TVtlBewImpLine::Kore_Zeilen, QString());
            zeilen.back().j = std::move(j);
            offeneJ = zeilen.size() - 1;
        } else {
            // A level-2 line belongs to the journal line before it only when marked "F"; else
            // it stands alone.
            QString erster;
            const std::map<QString, QString> werte = werteNachName(*format, zeile, erster);
            const bool unter = erster == QLatin1String("F");
            ebene2 = unter;
            if (art->weg == TStdWeg::Kore) {
                if (unter && !offeneJ) {
                    ablehnen(nr, roh, QStringLiteral("Kostenrechnungszeile ohne vorangehende Buchungszeile"));
                } else {
                    QStringList k;
                    for (int f = 1; f <= KoreImportZeile::AnzahlFelder; ++f) {
                        const auto it = werte.find(QString::fromLatin1(koreFeldNamen[size_t(f) - 1]).toUpper());
                        k << (it != werte.end() ? it->second : QString());
                    }
                    k[0] = unter ? QStringLiteral("K") : QStringLiteral("X");
                    zeilen.back().kore = k.join(u'\t') + u'\t';
                    if (unter)
                        zeilen[*offeneJ].j->Setze(TVtlBewImpLine::Kore_Zeilen, QStringLiteral("J"));
                }
            } else if (!unter) {
                ablehnen(nr, roh, QStringLiteral("Eine Offene-Posten-Zeile ohne Buchungszeile kann nicht importiert werden."));
            } else if (!offeneJ) {
                ablehnen(nr, roh, QStringLiteral("Offene-Posten-Zeile ohne vorangehende Buchungszeile"));
            } else {
                // The open-item data of the journal line before it.
                TStromZeile& jz = zeilen[*offeneJ];
                for (int f = 1; f <= TVtlBewImpLine::AnzahlFelder; ++f) {
                    const auto it = werte.find(TVtlBewImpLine::FeldName(TVtlBewImpLine::Feld(f)).toUpper());
                    if (it != werte.end() && !it->second.trimmed().isEmpty())
                        jz.j->Setze(TVtlBewImpLine::Feld(f), it->second);
                }
                jz.roh += "\r\n" + roh;
            }
        }
        if (!ebene2 && !zeilen.back().j)
            offeneJ.reset();
        tabellenStrom += tabelle + "\r\n";
        if (!anlage.isEmpty())
            anlagenStrom += anlage + "\r\n";
    }
    ein.close();

    bool abgebrochen = false;
    try {
        // The opening balances and the other tables through the engine's reader and their
        // configured classes; the other lines stay blank, so its messages name the file's lines.
        if (tabellenZeilen > 0) {
            QBuffer quelle(&tabellenStrom);
            quelle.open(QIODevice::ReadOnly);
            QByteArray fehler;
            QBuffer fehlerPuffer(&fehler);
            fehlerPuffer.open(QIODevice::WriteOnly);
            {
                TImpExporterReadFromStream r(&quelle, &fehlerPuffer);
                for (const TStdSatzart& s : stdSatzarten)
                    r.AddImpExpFormat(QString::fromLatin1(s.name), s.level,
                                      s.weg == TStdWeg::Tabelle ? FindImpExpFormat(QString::fromLatin1(s.tabelle), stdFamilie) : nullptr);
                r.StartReading();
            }
            abgelehnt += fehler;
        }
        // The configuration is the table reading's; the asset import loads its own.
        GibImpExpKonfigurationFrei(std::move(formate));
        // The fixed-asset lines are the asset import's, with its two passes.
        if (!anlagenStrom.isEmpty()) {
            if (!StandardAnlagenImport()) {
                lauf.Melden(7, QStringLiteral("Der Anlagenimport ist noch nicht verfügbar."));
                ++lauf.Fehler;
                abgelehnt += anlagenStrom;
            } else {
                const QFileInfo fi(datei);
                const QString teil = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("_Anlagen.txt");
                const QString teilErr = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("_Anlagen.ERR");
                {
                    QSaveFile t(teil);
                    if (!t.open(QIODevice::WriteOnly) || t.write(anlagenStrom) < 0 || !t.commit())
                        throw EFCreateError(QStringLiteral("Datei %1 kann nicht angelegt werden.").arg(teil));
                }
                struct Weg {
                    QString a, b;
                    ~Weg()
                    {
                        QFile::remove(a);
                        QFile::remove(b);
                    }
                } weg {teil, teilErr};
                if (StandardAnlagenImport()(teil) < 0)
                    abgebrochen = true;
                QFile err(teilErr);
                if (err.open(QIODevice::ReadOnly))
                    abgelehnt += err.readAll();
            }
        }
        // The journal lines voucher by voucher through the booking stream.
        QByteArray jStrom;
        THerkunft herkunft;
        for (const TStromZeile& z : zeilen) {
            QByteArray text;
            if (z.j)
                text = z.abgeschnitten ? abgeschnitteneZeile(*z.j) : StrToAnsi(z.j->AsString());
            else if (!z.kore.isEmpty())
                text = StrToAnsi(z.kore);
            if (!text.isEmpty())
                herkunft.emplace_back(text, z.roh);
            jStrom += text + "\r\n";
        }
        if (!herkunft.empty() && !abgebrochen)
            abgelehnt += strom(jStrom, lauf, herkunft);
        else if (abgebrochen)
            for (const auto& h : herkunft)
                abgelehnt += h.second + "\r\n";
    } catch (const std::exception& e) {
        lauf.Melden(8, QStringLiteral("Import: ") + ausnahmeText(e));
        ++lauf.Fehler;
    }
    try {
        rahmen->Abschliessen();
    } catch (const std::exception& e) {
        lauf.Melden(8, QStringLiteral("Import: ") + ausnahmeText(e));
        ++lauf.Fehler;
    }
    lauf.Melden(5, QStringLiteral("Beendet: Import"));
    ablehnungenSchreiben(datei, abgelehnt);
    if (abgebrochen || meldungen.abbrueche > 0 || lauf.Abgebrochen)
        return -1;
    const int ergebnis = lauf.Fehler + lauf.Warnungen + meldungen.fehler;
    if (ergebnis == 0 && loeschenWennSauber)
        QFile::remove(datei);
    return ergebnis;
}

int ImportiereMitFormat(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, bool fremdformat, const QString& familie,
                        TBuchungsImportLauf& lauf)
{
    if (fremdformat)
        return ImportiereFremdformat(datei, konverterIni, loeschenWennSauber, familie, lauf);
    const QString vorherKonverter = ConverterFileName();
    ConverterFileName() = konverterIni;
    struct Zurueck {
        QString wert;
        ~Zurueck() { ConverterFileName() = wert; }
    } zurueck {vorherKonverter};
    return ImportiereStandardformat(datei, loeschenWennSauber, lauf);
}

int ImportiereDosBewegungen(const QString& datei, bool loeschenWennSauber, TBuchungsImportLauf& lauf)
{
    // The old program's movements: the checks that only hold for vouchers typed here are off
    // for the run, also when it raises.
    DosUebernahmeGestartet = true;
    BeginSnapshot();
    struct Ende {
        ~Ende()
        {
            EndSnapshot();
            DosUebernahmeGestartet = false;
        }
    } ende;
    return ImportiereMitFormat(datei, QString(), loeschenWennSauber, false, QString(), lauf);
}
