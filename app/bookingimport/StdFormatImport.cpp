#include "app/bookingimport/StdFormatImport.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/engine/ImpExpBase.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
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

#include <deque>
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
    // The converters' value tables come from the run's settings file, never from a process-wide one.
    const QString vorherKonverter = ConverterFileName();
    ConverterFileName() = konverterIni;
    struct Zurueck {
        QString wert;
        ~Zurueck() { ConverterFileName() = wert; }
    } zurueck {vorherKonverter};
    if (!konverterIni.isEmpty())
        for (const auto& c : format->FormatFieldInfoList)
            c->ReadConverterStrings();
    const std::vector<int> felder = spaltenFelder(*format);

    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    QStringDecoder ansi("Windows-1252");
    QByteArray jStrom;
    std::deque<std::pair<QByteArray, QByteArray>> herkunft;
    while (!ein.atEnd()) {
        QByteArray roh = ein.readLine();
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        const QString zeile = ansi(roh);
        if (zeile.trimmed().isEmpty()) {
            jStrom += "\r\n";
            continue;
        }
        const QStringList werte = spalten(*format, zeile);
        TVtlBewImpLine j;
        j.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
        for (size_t i = 0; i < felder.size() && i < size_t(werte.size()); ++i)
            if (felder[i] != 0 && felder[i] != TVtlBewImpLine::Satzart)
                j.Setze(TVtlBewImpLine::Feld(felder[i]), format->FormatFieldInfoList[i]->ConvertToInternal(werte[int(i)]));
        // Payroll lines carry no document type: they are the payroll's ("LV").
        if (j.Wert(TVtlBewImpLine::Belegart).trimmed().isEmpty() && familie.compare(QLatin1String("DPW-LOHN"), Qt::CaseInsensitive) == 0)
            j.Setze(TVtlBewImpLine::Belegart, QStringLiteral("LV"));
        const QByteArray text = StrToAnsi(j.AsString());
        herkunft.emplace_back(text, roh);
        jStrom += text + "\r\n";
    }
    ein.close();

    QBuffer quelle(&jStrom);
    quelle.open(QIODevice::ReadOnly);
    QByteArray abgelehnt;
    QBuffer fehler(&abgelehnt);
    fehler.open(QIODevice::WriteOnly);
    lauf.DateiName = QFileInfo(datei).fileName();
    lauf.QuellOrdner = QFileInfo(datei).absolutePath();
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
    BuchungsImport::ImportiereBuchungsStream(quelle, &fehler, lauf);

    // The refused lines as the file had them.
    const QString errDatei = QFileInfo(datei).absolutePath() + u'/' + QFileInfo(datei).completeBaseName() + QStringLiteral(".ERR");
    if (!abgelehnt.isEmpty()) {
        QSaveFile err(errDatei);
        if (!err.open(QIODevice::WriteOnly))
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht angelegt werden.").arg(errDatei));
        for (const QByteArray& z : abgelehnt.split('\n')) {
            const QByteArray j = z.endsWith('\r') ? z.chopped(1) : z;
            if (j.isEmpty())
                continue;
            auto it = std::find_if(herkunft.begin(), herkunft.end(), [&](const auto& h) { return h.first == j; });
            err.write((it != herkunft.end() ? it->second : j) + "\r\n");
            if (it != herkunft.end())
                herkunft.erase(it);
        }
        if (!err.commit())
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht geschrieben werden.").arg(errDatei));
    }
    const int ergebnis = lauf.Fehler + lauf.Warnungen;
    if (ergebnis == 0 && loeschenWennSauber)
        QFile::remove(datei);
    return ergebnis;
}

int ImportiereVoziDatei(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, TBuchungsImportLauf& lauf)
{
    return ImportiereFremdformat(datei, konverterIni, loeschenWennSauber, QStringLiteral("VOZI_Imp"), lauf);
}
