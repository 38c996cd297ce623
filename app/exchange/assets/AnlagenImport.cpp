#include "app/exchange/assets/AnlagenImport.h"

#include "app/assets/AfaManager.h"
#include "app/exchange/assets/AfaImpExporter.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/services/HBBase.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <memory>
#include <vector>

namespace {

struct TSatzart {
    const char* kennung;
    const char* tabelle;
    int level;
};

const std::vector<TSatzart>& Stammdaten()
{
    static const std::vector<TSatzart> s {{"Sachkonto", "afa_Sachkonto", 1},     {"Kostenstelle", "afa_Kostenstelle", 1},
                                          {"Kostentraeger", "afa_Kostentraeger", 1}, {"Kostenart", "afa_Kostenart", 1},
                                          {"AnlageFirma", "afa_Firmenstamm", 1},   {"Anlagengruppe", "afa_Gruppe1", 1},
                                          {"Brandabschnitt", "afa_Gruppe2", 1}};
    return s;
}

const std::vector<TSatzart>& Anlagen()
{
    static const std::vector<TSatzart> s {{"Anlagegut", "afa_Bewegung", 1}, {"AnlageKst", "afa_Kore", 2},
                                          {"StilleRuecklage", "afa_StilleRueck", 1}, {"Teilwertabgang", "afa_Teilwertabgang", 1},
                                          {"Subvention", "afa_Subvention", 1}};
    return s;
}

const QString formatFamilie = QStringLiteral("STD_Format");

// The reader takes the kinds of its reading with their formats; the lines of the other reading's
// kinds are passed over (they are read in the other one).
void SatzartenRegistrieren(TImpExporterReadFromFile& r, const std::vector<TSatzart>& lesen, const std::vector<TSatzart>& uebergehen)
{
    for (const TSatzart& s : lesen) {
        TBaseImpExpFormat* f = FindImpExpFormat(QString::fromLatin1(s.tabelle), formatFamilie);
        if (!f)
            throw EImpExpException(QStringLiteral("Format %1 für %2 nicht gefunden!").arg(formatFamilie, QString::fromLatin1(s.tabelle)));
        r.AddImpExpFormat(QString::fromLatin1(s.kennung), s.level, f);
    }
    for (const TSatzart& s : uebergehen)
        r.AddImpExpFormat(QString::fromLatin1(s.kennung), s.level, nullptr);
}

// Counts the run's errors (levels 7 and 8) and user aborts and passes every message on: to the
// sink before it, else to the log, where the protocol window of the menu's run shows it with the
// file's name before the warnings and errors (the reader's own name only the line).
class TMeldungsZaehler {
public:
    explicit TMeldungsZaehler(const QString& datei) : fDatei(datei)
    {
        fVorher = SetIEMsgSink([this](const TIEMsg& m) {
            if (dynamic_cast<const TIEMsgUserAbort*>(&m))
                ++abbrueche;
            else if (m.Level() >= 7)
                ++fehler;
            if (fVorher)
                fVorher(m);
            else
                TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, m.Level() >= 7 ? 8 : m.Level(),
                                             m.Level() >= 6 ? fDatei + QStringLiteral(": ") + m.Text() : m.Text());
        });
    }
    ~TMeldungsZaehler() { SetIEMsgSink(std::move(fVorher)); }
    TMeldungsZaehler(const TMeldungsZaehler&) = delete;
    TMeldungsZaehler& operator=(const TMeldungsZaehler&) = delete;
    int fehler = 0;
    int abbrueche = 0;

private:
    QString fDatei;
    TIEMsgSink fVorher;
};

// The format of a line by its record kind (none for a kind the file does not know).
const TBaseImpExpFormat* FormatDerZeile(const QString& zeile)
{
    for (const auto* liste : {&Stammdaten(), &Anlagen()})
        for (const TSatzart& s : *liste) {
            const TBaseImpExpFormat* format = FindImpExpFormat(QString::fromLatin1(s.tabelle), formatFamilie);
            if (format && zeile.section(format->FieldDelimiter, 0, 0).trimmed().compare(QLatin1String(s.kennung), Qt::CaseInsensitive) == 0)
                return format;
        }
    return nullptr;
}

QString Text(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

QByteArray Lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void JournalKlammer(const std::function<void()>& f, const char* was)
{
    if (f)
        f();
    else
        // Asset lines post no vouchers: the run goes on, and its log says what it went without.
        ImpExpMsg(5, QStringLiteral("%1 des Journalimports ist noch nicht verfügbar.").arg(QString::fromLatin1(was)));
}

// The asset with the greatest code not above bis on the account; none when the account has none.
std::unique_ptr<TAnlagegut> HoechsteBis(const QString& ktonr, int32_t bis)
{
    auto a = std::make_unique<TAnlagegut>();
    a->GetPB()->SetStatusFilter({4, 9});
    a->SetKeyCode(ktonr, bis, false);
    a->GetPB()->Get(11);
    if (a->GetPB()->status() != 0 || a->LSachkonto_Ktonr().trimmed() != ktonr.trimmed())
        return nullptr;
    return a;
}

void CodeSetzen(int32_t id, int32_t code)
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(id);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return;
    a.fCode = code;
    a.GetPB()->Update();
}

} // namespace

TAnlagenImportKlammer& AnlagenImportKlammer()
{
    static TAnlagenImportKlammer k;
    return k;
}

void NummeriereAnlagenNeu()
{
    std::vector<QString> konten;
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(QString());
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            konten.push_back(s.LKtonr());
    }
    BeginTransaction();
    try {
        for (const QString& ktonr : konten) {
            while (std::unique_ptr<TAnlagegut> v = HoechsteBis(ktonr, ErsterVorlaeufigerAnlagenCode)) {
                if (v->fCode <= HoechsterRegulaererAnlagenCode)
                    break;
                const std::unique_ptr<TAnlagegut> regulaer = HoechsteBis(ktonr, HoechsterRegulaererAnlagenCode);
                const int32_t neu = regulaer ? regulaer->fCode + 1 : 1;
                // An additional investment carries its main asset's code: the main asset and all
                // of its additional investments move together.
                const int32_t haupt = v->fZusatzinvestition && v->fHauptanlagegut_ID ? v->fHauptanlagegut_ID : v->fID;
                std::vector<int32_t> ids {haupt};
                TAnlagegut z;
                z.GetPB()->SetStatusFilter({4, 9});
                for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                    if (z.fZusatzinvestition && z.fHauptanlagegut_ID == haupt)
                        ids.push_back(z.fID);
                if (haupt != v->fID && std::find(ids.begin(), ids.end(), v->fID) == ids.end())
                    ids.push_back(v->fID);
                for (const int32_t id : ids)
                    CodeSetzen(id, neu);
            }
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

TAnlagenUmbuchungsLauf::TAnlagenUmbuchungsLauf() { VorlaeufigerAnlagenCode() = ErsterVorlaeufigerAnlagenCode; }

void TAnlagenUmbuchungsLauf::Abschliessen() { NummeriereAnlagenNeu(); }

int ImportiereAnlagendaten(const QString& datei, bool loeschenWennFehlerfrei)
{
    // The run's records each get a transaction of their own; inside a caller's they would all
    // stand or fall with it.
    if (TransactionActive())
        throw EImpExpException(QStringLiteral("Der Anlagenimport kann nicht in einer offenen Transaktion beginnen."));
    int ergebnis = -1;
    TMeldungsZaehler zaehler(QFileInfo(datei).fileName());
    const TAfaTabellenKlassen klassen;
    std::unique_ptr<TImpExporterFormatList> formate = LadeImpExpFormatierung();
    const auto freigeben = qScopeGuard([&formate] { GibImpExpKonfigurationFrei(std::move(formate)); });
    // A damaged file is refused whole and stays where it is: an asset's lines and their master
    // data belong together.
    if (const QString fehler = TextdateiFehler(datei, FormatDerZeile); !fehler.isEmpty()) {
        ImpExpMsg(7, fehler);
        return 1;
    }
    const QFileInfo fi(datei);
    const QString fehlerDatei = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".ERR");

    int abgelehnt = 0;
    {
        std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(datei);
        SatzartenRegistrieren(*r, Stammdaten(), Anlagen());
        r->RenameErrorFileToTextFile = false;
        ImpExpMsg(5, QStringLiteral("Starte: Import"));
        try {
            r->StartReading();
        } catch (const std::exception& e) {
            ImpExpMsg(8, QStringLiteral("Import: ") + Text(e));
            ImpExpMsg(5, QStringLiteral("Beendet: Import"));
            throw;
        }
        ImpExpMsg(5, QStringLiteral("Beendet: Import"));
        abgelehnt = r->ErrFileCount;
    }
    if (zaehler.abbrueche == 0)
        ergebnis = zaehler.fehler;
    // The second reading settles its own error file; the first one's lines are kept apart and put
    // in front, so neither reading's rejects are lost.
    QByteArray ersteFehler;
    if (abgelehnt > 0 && QFileInfo::exists(fehlerDatei)) {
        ersteFehler = Lesen(fehlerDatei);
        QFile::remove(fehlerDatei);
    }

    {
        std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(datei);
        SatzartenRegistrieren(*r, Anlagen(), Stammdaten());
        r->RenameErrorFileToTextFile = false;
        ImpExpMsg(5, QStringLiteral("Starte: Import"));
        // A bracket that cannot begin (another journal import runs) ends the reading like any of
        // its errors: announced and counted, the first reading's rejects kept.
        bool klammer = false;
        try {
            JournalKlammer(AnlagenImportKlammer().InitForImport, "InitForImport");
            klammer = true;
            TAfaAbschlussFreigabe freigabe;
            TAnlagenUmbuchungsLauf lauf;
            r->StartReading();
            lauf.Abschliessen();
        } catch (const std::exception& e) {
            ImpExpMsg(8, QStringLiteral("Import: ") + Text(e));
        }
        if (klammer)
            JournalKlammer(AnlagenImportKlammer().UnInitForImport, "UnInitForImport");
        ImpExpMsg(5, QStringLiteral("Beendet: Import"));
    }
    if (!ersteFehler.isEmpty()) {
        const QByteArray zweite = QFileInfo::exists(fehlerDatei) ? Lesen(fehlerDatei) : QByteArray();
        QFile f(fehlerDatei);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(ersteFehler);
            f.write(zweite);
        } else {
            ImpExpMsg(7, QStringLiteral("Fehlerdatei %1 kann nicht geschrieben werden: %2").arg(fehlerDatei, f.errorString()));
        }
    }
    if (zaehler.abbrueche == 0)
        ergebnis = zaehler.fehler;
    if (loeschenWennFehlerfrei && ergebnis == 0)
        QFile::remove(datei);
    return ergebnis;
}
